/*
 * Files each client either in a table of due times or in a parked set, never in both, and runs one
 * wait for the earliest due time. `wake` files a client, `arm` turns the table into a timer wait,
 * and `fire` takes out what has come due, calls `motionDue` and arms again. A wake is spent once
 * delivered, so a client that keeps moving asks again from its callback. Presence moves clients
 * between the two: leaving parks them all, returning makes the parked ones due at once. Clients
 * are held as plain pointers, so one must be cancelled before it is destroyed.
 */
#include "Shell/Kit/KitMotionClock.h"

#include "Shell/Kit/KitPresence.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenby {

namespace {

std::unique_ptr<KitMotionClock> &sharedMotionClock()
{
    static std::unique_ptr<KitMotionClock> clock;
    return clock;
}

bool motionWindowSeen(const QWidget &top)
{
    // Renders and tests keep their windows off the screen on purpose and still want them to move.
    if (top.testAttribute(Qt::WA_DontShowOnScreen))
        return true;
    if (top.isMinimized())
        return false;
    const QWindow *handle = top.windowHandle();
    return handle && handle->isExposed();
}

} // namespace

KitMotionClock::KitMotionClock()
    : KitMotionClock(Services {})
{ }

KitMotionClock::KitMotionClock(Services services, QObject *parent)
    : QObject(parent)
    , m_clock(services.clock ? std::move(services.clock) : std::shared_ptr<const Clock>(Clock::system()))
    , m_timer(services.timer ? services.timer() : ActionTimer::eventLoop())
    , m_presence(services.presence ? services.presence : &KitPresence::shared())
{
    m_origin = m_clock->monotonic().count();
    connect(m_presence, &KitPresence::aboutChanged, this, [this](bool about) {
        if (about)
            recheck();
        else
            parkAll();
    });
    connect(m_presence, &KitPresence::looked, this, &KitMotionClock::recheck);
}

KitMotionClock::~KitMotionClock()
{
    // The pending callback captures `this`, so the wait ends before the members go.
    m_timer->stop();
}

KitMotionClock &KitMotionClock::shared()
{
    std::unique_ptr<KitMotionClock> &clock = sharedMotionClock();
    if (!clock)
        clock = std::make_unique<KitMotionClock>();
    return *clock;
}

// References handed out earlier by `shared` dangle after this, because the assignment destroys the
// clock they name.
void KitMotionClock::replaceShared(std::unique_ptr<KitMotionClock> clock)
{
    sharedMotionClock() = std::move(clock);
}

double KitMotionClock::now() const
{
    // A count 2,500,000 past the origin reads as 2.5.
    return double(m_clock->monotonic().count() - m_origin) / 1e6;
}

bool KitMotionClock::about() const
{
    return m_presence->about();
}

bool KitMotionClock::ticking() const
{
    return m_timer->isActive();
}

void KitMotionClock::wake(KitMotionClient &client, double at)
{
    m_cancelled.remove(&client);
    m_parked.remove(&client);
    if (!about()) {
        // Dropping the due entry may remove the earliest time, hence the `arm` even though nothing
        // is added.
        m_due.remove(&client);
        m_parked.insert(&client);
        arm();
        return;
    }
    m_due.insert(&client, at);
    arm();
}

void KitMotionClock::cancel(KitMotionClient &client)
{
    // During a round the client may already have left `m_due` for the local list in `fire`, where
    // erasing it here cannot reach it. The mark makes `fire` skip it, and a later `wake` or `park`
    // lifts the mark.
    if (m_firing)
        m_cancelled.insert(&client);
    m_parked.remove(&client);
    if (m_due.remove(&client))
        arm();
}

void KitMotionClock::park(KitMotionClient &client)
{
    m_cancelled.remove(&client);
    if (m_due.remove(&client))
        arm();
    m_parked.insert(&client);
}

bool KitMotionClock::parked(const KitMotionClient &client) const
{
    return m_parked.contains(const_cast<KitMotionClient *>(&client));
}

bool KitMotionClock::waiting(const KitMotionClient &client) const
{
    return m_due.contains(const_cast<KitMotionClient *>(&client));
}

void KitMotionClock::recheck()
{
    if (m_parked.isEmpty() || !about())
        return;
    const double at = now();
    // No client is called from here: all become due at the present time and the timer delivers
    // them, so `recheck` may be called from inside `motionDue`.
    const QSet<KitMotionClient *> parked = std::exchange(m_parked, {});
    for (KitMotionClient *client : parked)
        m_due.insert(client, at);
    arm();
}

void KitMotionClock::parkAll()
{
    for (auto it = m_due.cbegin(); it != m_due.cend(); ++it)
        m_parked.insert(it.key());
    m_due.clear();
    arm();
}

void KitMotionClock::arm()
{
    // Clients woken in one go ask again while it runs; the timer is set once after them.
    if (m_firing)
        return;
    if (m_due.isEmpty()) {
        m_timer->stop();
        m_armedFor = -1;
        return;
    }
    double earliest = std::numeric_limits<double>::infinity();
    for (const double at : std::as_const(m_due))
        earliest = std::min(earliest, at);
    // A wait already set for this same time is left running instead of being restarted.
    if (m_timer->isActive() && earliest == m_armedFor)
        return;
    m_armedFor = earliest;
    // Rounded up so the timer does not aim before the due time: 6.3 left waits 7. A time already
    // past waits 0, which still goes through the timer.
    const auto wait = std::chrono::milliseconds(std::max<qint64>(0, qint64(std::ceil(earliest - now()))));
    m_timer->start(wait, [this] { fire(); });
}

void KitMotionClock::fire()
{
    m_armedFor = -1;
    const double at = now();
    // Within half a millisecond counts as due: the timer runs in whole milliseconds.
    QList<KitMotionClient *> due;
    for (auto it = m_due.begin(); it != m_due.end();) {
        // At 99.6 a client due at 100 is taken, as 100 is within 100.1. Entries leave the table
        // before any callback runs, so a `wake` made in one is a fresh request that survives the
        // round.
        if (it.value() <= at + 0.5) {
            due.append(it.key());
            it = m_due.erase(it);
        } else {
            ++it;
        }
    }
    m_firing = true;
    for (KitMotionClient *client : std::as_const(due)) {
        // One woken earlier may have cancelled another (a tile deleting its page).
        if (m_cancelled.remove(client))
            continue;
        client->motionDue(at);
    }
    m_cancelled.clear();
    m_firing = false;
    arm();
}

bool KitMotionClock::seen(const QWidget &widget)
{
    if (!widget.isVisible())
        return false;
    const QWidget *top = widget.window();
    if (const QGraphicsProxyWidget *proxy = top->graphicsProxyWidget()) {
        if (!proxy->isVisible() || !proxy->scene())
            return false;
        // A proxied widget has no place on the screen of its own, so its rectangle is carried
        // through its top widget into the scene and compared with what each view shows. One view
        // is enough, and its viewport must pass the same test, which also covers views nested in
        // other proxies.
        const QRectF inTop(QPointF(widget.mapTo(top, QPoint(0, 0))), QSizeF(widget.size()));
        const QRectF inScene = proxy->mapRectToScene(inTop);
        const QList<QGraphicsView *> views = proxy->scene()->views();
        return std::any_of(views.cbegin(), views.cend(), [&inScene](const QGraphicsView *view) {
            const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
            return shown.intersects(inScene) && seen(*view->viewport());
        });
    }
    return motionWindowSeen(*top) && !widget.visibleRegion().isEmpty();
}

} // namespace quenby
