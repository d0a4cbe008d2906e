/*
 * Checks LineRouter both with its real thread pool and with a routing function the test controls.
 * The pooled case compares the router's routes with those a LineRouteCache works out directly from
 * the same ask. The other case keeps the promise behind each future, so the test decides whether a
 * routing fails, is abandoned or answers. Outcomes are checked only after settleAll() or
 * processEvents() has given them the chance to reach the router.
 */
#include "Shell/Teams/Lines/LineRouter.h"

#include "Shell/Teams/Lines/LineRouteCache.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kRouterLeft = u"agt-000000000001"_s;
const QString kRouterRight = u"agt-000000000002"_s;
const QString kRouterBelow = u"agt-000000000003"_s;

// The right card's frame and its obstacle both move with rightX, so another value gives a new but
// consistent ask and the same value gives an equal one.
LineRouteAsk routerAsk(double rightX = 500)
{
    LineRouteAsk ask;
    ask.pairs = { LinePair { kRouterLeft, kRouterRight, { LinePermission::sendMessage }, std::nullopt },
        LinePair { kRouterBelow, kRouterLeft, { LinePermission::sendMessage }, std::nullopt } };
    ask.frames = { { kRouterLeft, { 0, 0, 200, 120 } }, { kRouterRight, { rightX, 0, 200, 120 } },
        { kRouterBelow, { 0, 400, 200, 120 } } };
    // The last obstacle is no card: it spans x 260 to 320 and y 20 to 320, in the gap between the
    // left card's edge at 200 and the right card at 500.
    ask.obstacles = { { 0, 0, 200, 120 }, { rightX, 0, 200, 120 }, { 0, 400, 200, 120 }, { 260, 20, 60, 300 } };
    return ask;
}

} // namespace

TEST(LineRouterTest, TheRoutingThreadsAnswerWhatTheRouteCacheDoesAndTellWhenTheyDo)
{
    LineRouter router(LineRouter::pooled());
    int told = 0;
    QObject::connect(&router, &LineRouter::routed, &router, [&told] { ++told; });
    for (const double x : { 500.0, 520.0, 900.0 }) {
        SCOPED_TRACE(x);
        const LineRouteAsk ask = routerAsk(x);
        LineRouteCache cache;
        const QHash<LineKey, LineRoute> expected = cache.routes(ask.pairs, ask.frames, ask.obstacles);
        // Both routing threads held busy, so the ask cannot be answered before ask() returns
        // however fast the machine is: the answer has to come later, through the signal.
        QSemaphore release;
        QSemaphore holding;
        for (int i = 0; i < LineRouter::pool().maxThreadCount(); ++i)
            LineRouter::pool().start([&] {
                holding.release();
                release.acquire();
            });
        // Waits until a blocker runs on every thread; one still queued would leave a thread free
        // to answer the ask early.
        holding.acquire(LineRouter::pool().maxThreadCount());
        // Let go before any check: the blockers hold these semaphores by reference.
        const bool asked = router.ask(ask);
        const bool pendingWhileHeld = router.pending();
        release.release(LineRouter::pool().maxThreadCount());
        ASSERT_TRUE(asked);
        EXPECT_TRUE(pendingWhileHeld);
        LineRouter::settleAll();
        EXPECT_FALSE(router.pending());
        EXPECT_EQ(router.routes(), expected);
        EXPECT_EQ(router.routedFrames(), ask.frames);
        EXPECT_FALSE(router.ask(ask)) << "the same inputs again ask nothing";
    }
    EXPECT_EQ(told, 3);
    EXPECT_EQ(router.routings(), 3);
    EXPECT_EQ(router.dropped(), 0);
}

TEST(LineRouterTest, AFailedOrAbandonedRoutingIsDroppedAndTheNextAskStillRoutes)
{
    std::vector<std::shared_ptr<QPromise<LineRouter::Answer>>> promises;
    QList<LineRouteAsk> asks;
    // Each call appends one ask and one promise, so the same index finds both.
    LineRouter router([&](LineRouteAsk ask) {
        asks.append(ask);
        auto promise = std::make_shared<QPromise<LineRouter::Answer>>();
        promise->start();
        promises.push_back(promise);
        return promise->future();
    });
    const QHash<LineKey, LineRoute> none;

    ASSERT_TRUE(router.ask(routerAsk(500)));
    promises.at(0)->setException(std::make_exception_ptr(std::runtime_error("no route")));
    promises.at(0)->finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(router.dropped(), 1);
    EXPECT_EQ(router.routes(), none);
    EXPECT_FALSE(router.pending());

    ASSERT_TRUE(router.ask(routerAsk(520)));
    ASSERT_EQ(asks.size(), 2);
    // Given up without an answer (its promise gone).
    promises.at(1).reset();
    // The vector held the last reference, so the reset destroyed the promise, and QPromise then
    // cancels and finishes its future without a result.
    QCoreApplication::processEvents();
    EXPECT_EQ(router.dropped(), 2);
    EXPECT_FALSE(router.pending());

    ASSERT_TRUE(router.ask(routerAsk(540)));
    ASSERT_EQ(asks.size(), 3);
    LineRoute route;
    route.start = { 1, 2 };
    const QHash<LineKey, LineRoute> answered { { LineKey(kRouterLeft, kRouterRight), route } };
    // The generation is copied from the ask being answered. The 7 is arbitrary and shows that
    // routings() reports the answer's count, not the number of asks made here.
    promises.at(2)->addResult(LineRouter::Answer { asks.at(2).generation, answered, 7 });
    promises.at(2)->finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(router.routes(), answered);
    EXPECT_EQ(router.routings(), 7);
    EXPECT_EQ(router.routedFrames(), asks.at(2).frames);

    // No lines: answered at once, without a routing.
    LineRouteAsk empty = routerAsk(540);
    // Frames and obstacles equal those of the ask before, so clearing the pairs alone makes this a
    // new ask.
    empty.pairs.clear();
    ASSERT_TRUE(router.ask(empty));
    EXPECT_EQ(asks.size(), 3);
    EXPECT_EQ(router.routes(), none);
    EXPECT_FALSE(router.pending());
}
