#include "HostLookUps.h"

#include <QHostInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::Literals::StringLiterals;

namespace quenby::HostLookUps {
namespace {

QThreadPool &hostLookUpPool()
{
    struct Holder
    {
        QThreadPool pool;
        Holder()
        {
            pool.setObjectName(u"HostLookUps"_s);
            // Each asker's own budget (LookUpBudget) bounds what it holds; the pool is only
            // the process's ceiling, well above what the askers of one window share.
            pool.setMaxThreadCount(64);
        }
    };
    // Lives to the end of the process: a look-up still waiting at exit is not waited for.
    static auto *holder = new Holder;
    return holder->pool;
}

} // namespace

QFuture<QList<QHostAddress>> lookUp(const QString &name, Resolver resolve)
{
    if (!resolve)
        resolve = [](const QString &asked) { return QHostInfo::fromName(asked).addresses(); };
    return QtConcurrent::run(&hostLookUpPool(), [resolve = std::move(resolve), name] { return resolve(name); });
}

} // namespace quenby::HostLookUps
