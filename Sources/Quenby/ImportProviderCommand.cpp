#include "ImportProviderCommand.h"

#include "Agentd/LarkwellFolder.h"
#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapterRegistry.h"
#include "Runtimes/ProviderHome.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Runtimes/ProviderImport.h"
#include "Support/Failure.h"

#include <QFile>

#include <exception>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ImportProviderCommand {

int run(const AgentAdapterRegistry &registry, const QString &runtime, const QString &reportPath, const QUrl &userHome,
    QString &message)
{
    const AgentAdapter *adapter = registry.by(runtime);
    if (!adapter)
        return run(registry, runtime, reportPath, userHome, QUrl(), message);
    return run(registry, runtime, reportPath, userHome, ProviderHome::systemDirectory(*adapter, userHome), message);
}

int run(const AgentAdapterRegistry &registry, const QString &runtime, const QString &reportPath, const QUrl &userHome,
    const QUrl &homeInUse, QString &message)
{
    message.clear();
    const AgentAdapter *adapter = registry.by(runtime);
    if (!adapter) {
        message = u"Unknown runtime \""_s + runtime + u"\"; use one of "_s + registry.ids().join(u", "_s) + u'.';
        return 2;
    }
    ProviderHome::ImportReport report;
    try {
        report = ProviderHome::walkImport(*adapter, registry.sharedNever(),
            ProviderHome::systemDirectory(*adapter, userHome), homeInUse, LarkwellFolder(userHome).url,
            ProviderHome::sharedSkillsDirectory(userHome), {});
    } catch (const std::exception &error) {
        message = Failure::sentenceOf(error);
        return 1;
    }
    const QString kept = homeInUse.toLocalFile() + u'/' + ProviderHome::ImportReport::fileName;
    // The report file is replaced through its name, which would write through a link left
    // there; the link goes first, and the report takes its place.
    struct stat present
    {
    };
    if (::lstat(QFile::encodeName(kept).constData(), &present) == 0 && S_ISLNK(present.st_mode))
        ::unlink(QFile::encodeName(kept).constData());
    for (const QString &path : { kept, reportPath }) {
        if (const std::optional<QString> failure = report.write(path)) {
            message = u"Could not write the import report to "_s + path + u": "_s + *failure;
            return 1;
        }
    }
    return 0;
}

} // namespace quenby::ImportProviderCommand
