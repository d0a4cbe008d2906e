#include "Shell/Teams/Lines/LineRouter.h"

#include "Shell/Teams/Lines/LineRouteCache.h"
#include "Support/NamedPool.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <atomic>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Routings started on the shared threads, so a settle can tell when no answer started more.
std::atomic<quint64> routerLaunches { 0 };

bool routerInPlace = false;

// Held by every routing of one router: a routing still running when its router goes keeps
// what it works on.
struct RouterRouting
{
    std::mutex lock;
    LineRouteCache cache;

    LineRouter::Answer route(const LineRouteAsk &ask)
    {
        const std::lock_guard held(lock);
        LineRouter::Answer answer;
        answer.generation = ask.generation;
        answer.routes = cache.routes(ask.pairs, ask.frames, ask.obstacles, ask.moving);
        answer.routings = cache.routings();
        return answer;
    }
};

} // namespace

LineRouter::Route LineRouter::pooled()
{
    auto routing = std::make_shared<RouterRouting>();
    return [routing](LineRouteAsk ask) {
        ++routerLaunches;
        return QtConcurrent::run(&LineRouter::pool(), [routing, ask = std::move(ask)] { return routing->route(ask); });
    };
}

LineRouter::Route LineRouter::inPlace()
{
    auto routing = std::make_shared<RouterRouting>();
    return [routing](LineRouteAsk ask) { return QtFuture::makeReadyFuture(routing->route(ask)); };
}

LineRouter::Route LineRouter::defaultRoute()
{
    return routerInPlace ? inPlace() : pooled();
}

void LineRouter::setRoutesInPlace(bool inPlace)
{
    routerInPlace = inPlace;
}

QThreadPool &LineRouter::pool()
{
    // Routing computes; two threads let two boards route at once without taking every core.
    static NamedPool pool(u"LineRouting"_s, 2);
    return pool;
}

void LineRouter::settleAll()
{
    for (;;) {
        const quint64 before = routerLaunches.load();
        pool().waitForDone();
        // The watchers hear of finished routings through posted events.
        QCoreApplication::sendPostedEvents();
        if (routerLaunches.load() == before)
            return;
    }
}

LineRouter::LineRouter(Route route, QObject *parent)
    : QObject(parent)
    , m_route(route ? std::move(route) : defaultRoute())
    , m_watcher(std::make_unique<QFutureWatcher<Answer>>())
{
    connect(m_watcher.get(), &QFutureWatcherBase::finished, this, [this] { answered(m_watcher->future(), true); });
}

LineRouter::~LineRouter()
{
    // A routing still running finishes on its thread; nobody hears its answer.
    m_watcher->disconnect(this);
}

bool LineRouter::ask(LineRouteAsk ask)
{
    // The same inputs at rest after asking them on the move: the stand-ins are routed afresh.
    if (m_askedAny && m_asked.sameInputs(ask) && (ask.moving || !m_asked.moving))
        return false;
    ask.generation = ++m_generation;
    m_asked = ask;
    m_askedAny = true;
    if (ask.pairs.isEmpty()) {
        // Nothing to route: answered here, and whatever is being routed is older now.
        m_next.reset();
        m_routes.clear();
        m_routedFrames = std::move(ask.frames);
        return true;
    }
    // Only the newest waits: an older waiting ask would be routed only to be dropped.
    m_next = std::move(ask);
    // Asked while working out what shows: an answer there at once is read on return.
    if (!m_flying)
        launch(false);
    return true;
}

void LineRouter::launch(bool tell)
{
    m_flying = std::move(m_next);
    m_next.reset();
    const QFuture<Answer> future = m_route(*m_flying);
    if (future.isFinished()) {
        answered(future, tell);
        return;
    }
    m_watcher->setFuture(future);
}

void LineRouter::answered(const QFuture<Answer> &future, bool tell)
{
    const std::optional<LineRouteAsk> flown = std::move(m_flying);
    m_flying.reset();
    bool applied = false;
    if (flown && !future.isCanceled() && future.resultCount() > 0) {
        try {
            Answer answer = future.result();
            m_routings = answer.routings;
            if (answer.generation == m_generation && answer.generation == flown->generation) {
                m_routes = std::move(answer.routes);
                m_routedFrames = flown->frames;
                applied = true;
            } else {
                ++m_dropped;
            }
        } catch (...) {
            // A routing that failed leaves the lines as they show; the next change asks again.
            ++m_dropped;
        }
    } else if (flown) {
        ++m_dropped;
    }
    if (m_next)
        launch(tell);
    if (applied && tell)
        Q_EMIT routed();
}

} // namespace quenby
