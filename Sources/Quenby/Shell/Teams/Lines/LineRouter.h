#pragma once

#include "Board/CanvasRect.h"
#include "Board/LineKey.h"
#include "Board/LineRoute.h"
#include "Shell/Teams/Lines/LineRouteAsk.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

template<typename T> class QFuture;
template<typename T> class QFutureWatcher;
class QThreadPool;

namespace quenby {

// Routes the lines of one board away from the main thread, so a board of hundreds of lines
// never holds up input: each ask is numbered, at most one is routed at a time, and while it
// runs only the newest later ask waits; an answer to any ask but the newest is dropped. The
// routes shown stay the last ones answered until the newest arrives.
//
// Lives on the main thread; the asks and answers it hands over are plain values.
class LineRouter final : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        quint64 generation = 0;
        QHash<LineKey, LineRoute> routes;
        // Times the routing behind it ran, in all (for tests and figures).
        int routings = 0;
    };
    // Starts routing an ask and answers when it is done, on any thread.
    using Route = std::function<QFuture<Answer>(LineRouteAsk)>;

    // Empty `route`: defaultRoute().
    explicit LineRouter(Route route = {}, QObject *parent = nullptr);

    // A route cache of its own, routed on the shared routing threads.
    [[nodiscard]] static Route pooled();
    // A route cache of its own, routed in the asking thread: the answer is there before ask()
    // returns.
    [[nodiscard]] static Route inPlace();
    // pooled(), unless the process routes in place (test programs, whose checks read the
    // routes straight after a change; the threads are tried by tests of their own).
    [[nodiscard]] static Route defaultRoute();
    static void setRoutesInPlace(bool inPlace);
    ~LineRouter() override;

    // Asks for the routes of these inputs, unless they are what was last asked (asked on the
    // move, the same inputs asked at rest ask again); answers whether it asked.
    bool ask(LineRouteAsk ask);

    // The newest ask made, if any.
    [[nodiscard]] const LineRouteAsk *asked() const { return m_askedAny ? &m_asked : nullptr; }
    // The newest answer's routes and the frames they were routed for.
    [[nodiscard]] const QHash<LineKey, LineRoute> &routes() const { return m_routes; }
    [[nodiscard]] const QHash<QString, CanvasRect> &routedFrames() const { return m_routedFrames; }
    // An ask is being routed or waits: the routes shown are not the newest inputs'.
    [[nodiscard]] bool pending() const
    {
        return m_next.has_value() || (m_flying.has_value() && m_flying->generation == m_generation);
    }
    [[nodiscard]] quint64 generation() const { return m_generation; }
    [[nodiscard]] int routings() const { return m_routings; }
    // Answers dropped because a newer ask came before them.
    [[nodiscard]] int dropped() const { return m_dropped; }

    // The shared routing threads.
    [[nodiscard]] static QThreadPool &pool();
    // Waits for the shared threads' routing and applies what they answered, until none is
    // left (renders and tests, which draw only routed lines).
    static void settleAll();

Q_SIGNALS:
    // The newest ask's routes arrived.
    void routed();

private:
    void launch(bool tell);
    // `tell`: the answer came later than its ask, so whoever shows the routes hears of it.
    void answered(const QFuture<Answer> &future, bool tell);

    Route m_route;
    std::unique_ptr<QFutureWatcher<Answer>> m_watcher;
    quint64 m_generation = 0;
    // The ask being routed and the newest one waiting for it.
    std::optional<LineRouteAsk> m_flying;
    std::optional<LineRouteAsk> m_next;
    // The newest ask made: an ask with the same inputs asks nothing.
    LineRouteAsk m_asked;
    bool m_askedAny = false;
    QHash<LineKey, LineRoute> m_routes;
    QHash<QString, CanvasRect> m_routedFrames;
    int m_routings = 0;
    int m_dropped = 0;
};

} // namespace quenby
