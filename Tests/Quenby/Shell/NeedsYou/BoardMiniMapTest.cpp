#include "Shell/NeedsYou/BoardMiniMap.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/NeedsYou/NeedsYouWorld.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(BoardMiniMapTest, TheMarkedCardIsRingedAndTheNamePillSitsInTheLowerLeftCorner)
{
    const ScopedAppearance pinned(Appearance::light);
    PlatformBoard board(u"brd-1"_s, u"Ops"_s);
    board.layout.cards = { NeedsYouWorld::card(u"a"_s, 0, 0), NeedsYouWorld::card(u"b"_s, 1000, 400) };
    BoardMiniMap map({ .board = board,
        .agents = { NeedsYouWorld::agent(u"a"_s, u"Ada"_s, PlatformAgentState::waitingUser) },
        .highlight = u"a"_s });
    map.resize(400, 168);
    EXPECT_EQ(map.accessibleName(), u"The board Ops"_s);
    EXPECT_TRUE(map.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRectF pill = map.pill();
    EXPECT_EQ(pill.left(), 10);
    EXPECT_EQ(pill.bottom(), 158);
    EXPECT_EQ(pill.height(), 26);

    const QImage image = picture(map);
    // The first card's frame starts at (16, 16): its coral edge; the second card's edge is a
    // hairline, and the map's fill shows between them.
    EXPECT_TRUE(sameColor(image.pixelColor(16, 40), WorkspaceTheme::coral(), 40));
    EXPECT_FALSE(sameColor(image.pixelColor(260, 100), WorkspaceTheme::coral(), 40));
    EXPECT_TRUE(sameColor(image.pixelColor(200, 10), WorkspaceTheme::board(), 12));

    // Too small a map keeps its fill and pill and draws no card.
    map.resize(150, 100);
    EXPECT_TRUE(map.plan().cards.isEmpty());
    const QImage small = picture(map);
    EXPECT_TRUE(sameColor(small.pixelColor(75, 30), WorkspaceTheme::board(), 12));
}

TEST(BoardMiniMapTest, OverlappingCardsLieInTheBoardsLayoutOrderMarkedOrNot)
{
    // Cards stacked down a tall column map close together: the marked one, first in layout
    // order, lies under the one after it.
    const ScopedAppearance pinned(Appearance::light);
    PlatformBoard board(u"brd-1"_s, u"Ops"_s);
    board.layout.cards = { NeedsYouWorld::card(u"a"_s, 0, 0), NeedsYouWorld::card(u"b"_s, 0, 200),
        NeedsYouWorld::card(u"c"_s, 0, 1000) };
    BoardMiniMap map({ .board = board,
        .agents = { NeedsYouWorld::agent(u"a"_s, u"Ada"_s, PlatformAgentState::waitingUser),
            NeedsYouWorld::agent(u"b"_s, u"Bo"_s, PlatformAgentState::running) },
        .highlight = u"a"_s });
    map.resize(400, 168);
    const QList<MiniMapPlan::Card> &cards = map.plan().cards;
    ASSERT_EQ(cards.size(), 3);
    const CanvasRect marked = cards.at(0).frame;
    const CanvasRect below = cards.at(1).frame;
    ASSERT_TRUE(cards.at(0).hot);
    // The second card's side, below its own rounded corner, lies inside the marked one, above
    // that one's rounded lower corners.
    const int across = int(below.y) + 10;
    ASSERT_GT(below.y, marked.y);
    ASSERT_LT(across, int(marked.maxY()) - 11);

    const QImage image = picture(map);
    // The marked card's coral edge shows along its top, which nothing covers; down its side,
    // across the card after it, that card's own hairline edge shows instead.
    EXPECT_TRUE(sameColor(image.pixelColor(int(marked.x) + 30, int(marked.y)), WorkspaceTheme::coral(), 40));
    EXPECT_FALSE(sameColor(image.pixelColor(int(marked.x), across), WorkspaceTheme::coral(), 40));
}

} // namespace
} // namespace quenby::test
