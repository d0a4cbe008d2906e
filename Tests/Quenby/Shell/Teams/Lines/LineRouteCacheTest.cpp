/*
 * Tells a cached answer from a new run of the line router by the count that routings() returns.
 * Tests ask for routes twice, with equal or changed pairs, frames and obstacles, and compare the
 * count and the results. RouteCacheBoard supplies one set of these inputs that a test can alter
 * between the calls.
 */
#include "Shell/Teams/Lines/LineRouteCache.h"

#include "Board/LineRouting.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kCacheLeft = u"agt-000000000001"_s;
const QString kCacheRight = u"agt-000000000002"_s;
const QString kCacheBelow = u"agt-000000000003"_s;

// A one-way pair with a single permission; the missing back set means that there is no line the
// other way.
LinePair cachePair(const QString &from, const QString &to)
{
    return LinePair { from, to, { LinePermission::sendMessage }, std::nullopt };
}

// Three cards and two lines that share the left card. The fourth obstacle belongs to no card: it
// spans x 260 to 320 and y 20 to 320, in the gap between the left card, ending at x 200, and the
// right one, starting at 500.
struct RouteCacheBoard
{
    QList<LinePair> pairs { cachePair(kCacheLeft, kCacheRight), cachePair(kCacheBelow, kCacheLeft) };
    QHash<QString, CanvasRect> frames {
        { kCacheLeft, { 0, 0, 200, 120 } },
        { kCacheRight, { 500, 0, 200, 120 } },
        { kCacheBelow, { 0, 400, 200, 120 } },
    };
    QList<CanvasRect> obstacles { { 0, 0, 200, 120 }, { 500, 0, 200, 120 }, { 0, 400, 200, 120 },
        { 260, 20, 60, 300 } };
};

} // namespace

TEST(LineRouteCacheTest, EqualInputsRouteOnceAndAnswerTheFirstResult)
{
    LineRouteCache cache;
    RouteCacheBoard board;
    const QHash<LineKey, LineRoute> first = cache.routes(board.pairs, board.frames, board.obstacles);
    EXPECT_EQ(cache.routings(), 1);
    ASSERT_EQ(first.size(), 2);
    // The routes are the router's own, under each pair's key.
    const QHash<QString, LineRoute> direct = LineRouting::routes(
        { { u"x"_s, kCacheLeft, kCacheRight }, { u"y"_s, kCacheBelow, kCacheLeft } }, board.frames, board.obstacles);
    EXPECT_EQ(first.value(LineKey(kCacheLeft, kCacheRight)), direct.value(u"x"_s));
    // The pair runs from the lower card to the left one but is looked up the other way round,
    // since a LineKey names the two cards without a direction.
    EXPECT_EQ(first.value(LineKey(kCacheLeft, kCacheBelow)), direct.value(u"y"_s));

    EXPECT_EQ(cache.routes(board.pairs, board.frames, board.obstacles), first);
    // Permissions alone do not route again.
    board.pairs[0].forward = { LinePermission::delegateTask };
    board.pairs[0].back = QSet<LinePermission> { LinePermission::sendMessage };
    EXPECT_EQ(cache.routes(board.pairs, board.frames, board.obstacles), first);
    // Still one after three calls: the repeat and the one with changed permissions were both
    // answered from the first run.
    EXPECT_EQ(cache.routings(), 1);
}

TEST(LineRouteCacheTest, WhatTheRouterReadsRoutesAgainAndFrameOrderDoesNot)
{
    // `routes` says whether the change must cause a second run. The comparison is strict: a shift
    // of 0.25 counts, and so does -0.0 for 0, though the two are equal under ==. The order of
    // pairs and obstacles counts as well, and so does a pair's direction, even though its key
    // stays the same. Frames are looked up by card, so their order does not.
    const struct
    {
        const char *name;
        void (*change)(RouteCacheBoard &);
        bool routes;
    } cases[] = {
        { "nothing", [](RouteCacheBoard &) {}, false },
        { "the same frames in another order",
            [](RouteCacheBoard &board) {
                // Filling a new hash gives the same entries a storage of their own, so the cache
                // has to compare contents to see that nothing changed.
                QHash<QString, CanvasRect> again;
                for (auto it = board.frames.keyValueBegin(); it != board.frames.keyValueEnd(); ++it)
                    again.insert(it->first, it->second);
                board.frames = again;
            },
            false },
        { "a card moved by a fraction", [](RouteCacheBoard &board) { board.frames[kCacheRight].x += 0.25; }, true },
        { "obstacles in another order",
            [](RouteCacheBoard &board) { std::swap(board.obstacles[0], board.obstacles[3]); }, true },
        { "an obstacle moved", [](RouteCacheBoard &board) { board.obstacles[3].y += 1; }, true },
        { "a frame at -0 for 0", [](RouteCacheBoard &board) { board.frames[kCacheLeft].x = -0.0; }, true },
        { "a frame written anew with the same numbers",
            [](RouteCacheBoard &board) {
                board.frames[kCacheRight] = CanvasRect { 500, 0, 200, 120 };
            },
            false },
        { "pairs in another order", [](RouteCacheBoard &board) { std::swap(board.pairs[0], board.pairs[1]); }, true },
        { "a pair turned round", [](RouteCacheBoard &board) { std::swap(board.pairs[0].from, board.pairs[0].to); },
            true },
        { "a pair gone", [](RouteCacheBoard &board) { board.pairs.removeLast(); }, true },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // A fresh cache and board for each case keep the count simple: the first call makes it 1,
        // and only a change that matters makes it 2.
        LineRouteCache cache;
        RouteCacheBoard board;
        (void)cache.routes(board.pairs, board.frames, board.obstacles);
        each.change(board);
        (void)cache.routes(board.pairs, board.frames, board.obstacles);
        EXPECT_EQ(cache.routings(), each.routes ? 2 : 1);
    }
}

TEST(LineRouteCacheTest, NothingAskedIsNoRoutingAndAPairWithoutBothCardsGetsNoRoute)
{
    LineRouteCache cache;
    // With no pairs the answer is empty and the router is not run at all, so the count stays at 0.
    EXPECT_TRUE(cache.routes({}, {}, {}).isEmpty());
    EXPECT_EQ(cache.routings(), 0);

    RouteCacheBoard board;
    // This id has no entry in the frames, so the pair has only one known card. It is left out of
    // the result, and the other two pairs still get their routes.
    board.pairs.append(cachePair(kCacheRight, u"agt-00000000000f"_s));
    const QHash<LineKey, LineRoute> routes = cache.routes(board.pairs, board.frames, board.obstacles);
    EXPECT_EQ(routes.size(), 2);
    EXPECT_FALSE(routes.contains(LineKey(kCacheRight, u"agt-00000000000f"_s)));
}

TEST(LineRouteCacheTest, KeysWhoseJoinedIdsAgreeStayApart)
{
    // Both keys join to "abc", so the text has to mark where the first id ends. Swapping the two
    // ids, in contrast, must give the same text.
    EXPECT_NE(LineRouteCache::keyText(LineKey(u"ab"_s, u"c"_s)), LineRouteCache::keyText(LineKey(u"a"_s, u"bc"_s)));
    EXPECT_EQ(LineRouteCache::keyText(LineKey(u"b"_s, u"a"_s)), LineRouteCache::keyText(LineKey(u"a"_s, u"b"_s)));

    // Two pairs whose ids run together the same way are still two routes.
    LineRouteCache cache;
    const QHash<QString, CanvasRect> frames {
        { u"ab"_s, { 0, 0, 100, 60 } },
        { u"c"_s, { 300, 0, 100, 60 } },
        { u"a"_s, { 0, 300, 100, 60 } },
        { u"bc"_s, { 300, 300, 100, 60 } },
    };
    const QHash<LineKey, LineRoute> routes
        = cache.routes({ cachePair(u"ab"_s, u"c"_s), cachePair(u"a"_s, u"bc"_s) }, frames, frames.values());
    // One pair lies at y 0 and the other at y 300, so their routes differ. If the keys ran
    // together, one route would replace the other and only one would be left.
    ASSERT_EQ(routes.size(), 2);
    EXPECT_NE(routes.value(LineKey(u"ab"_s, u"c"_s)), routes.value(LineKey(u"a"_s, u"bc"_s)));
}
