/*
 * Pins down a layout of tabbed panes: a tree with panes as leaves and splits as inner nodes, plus
 * the id of the focused pane and a counter for new names. Panes and splits draw from that one
 * counter, so ids such as p4 and s5 depend on the order of the calls before them. The tests build
 * a small layout with split, add and select, apply an operation, and compare tree, focus or
 * counter. Comparing whole layouts shows that nothing else moved.
 */
#include "Presentation/PaneTabs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using PaneEdge = PaneTabs::Edge;
using PaneNode = PaneTabs::Node;
using TabPane = PaneTabs::Pane;

PaneNode paneNode(const QString &id, const QStringList &tabs, std::optional<QString> selected)
{
    return PaneNode::pane(TabPane { id, tabs, std::move(selected) });
}

// p1 [a] on the left; on the right p2 [b] above p4 [c]; p4 focused.
PaneTabs threePanes()
{
    // The second split divides p2, because the first one left the focus there. The calls use up
    // p2, s3, p4 and s5, so the next free number is 6.
    PaneTabs layout(u"a"_s);
    layout.split(u"b"_s, PaneEdge::right);
    layout.split(u"c"_s, PaneEdge::bottom);
    return layout;
}

QStringList paneIds(const PaneTabs &layout)
{
    QStringList ids;
    for (const TabPane &pane : layout.panes())
        ids.append(pane.id);
    return ids;
}

// Each split takes two numbers, the pane first and the split second: 2 and 3 give p2 and s3, then
// 4 and 5 give p4 and s5. Only the focused pane is divided, so s3 keeps its id.
TEST(PaneTabsTest, SplitsTakeFreshNamesAndTheFocus)
{
    PaneTabs layout(u"a"_s);
    EXPECT_EQ(layout.root, paneNode(u"p1"_s, { u"a"_s }, u"a"_s));
    EXPECT_EQ(layout.focused, u"p1"_s);
    EXPECT_EQ(layout.nextPane, 2);
    EXPECT_FALSE(layout.isSplit());

    layout.split(u"b"_s, PaneEdge::right);
    EXPECT_EQ(layout.root,
        PaneNode::split(
            u"s3"_s, true, 0.5, paneNode(u"p1"_s, { u"a"_s }, u"a"_s), paneNode(u"p2"_s, { u"b"_s }, u"b"_s)));
    EXPECT_EQ(layout.focused, u"p2"_s);
    EXPECT_EQ(layout.nextPane, 4);

    layout.split(u"c"_s, PaneEdge::top);
    EXPECT_EQ(layout.root,
        PaneNode::split(u"s3"_s, true, 0.5, paneNode(u"p1"_s, { u"a"_s }, u"a"_s),
            PaneNode::split(
                u"s5"_s, false, 0.5, paneNode(u"p4"_s, { u"c"_s }, u"c"_s), paneNode(u"p2"_s, { u"b"_s }, u"b"_s))));
    EXPECT_EQ(layout.focused, u"p4"_s);
    EXPECT_EQ(layout.nextPane, 6);
    EXPECT_EQ(layout.tabs(), (QStringList { u"a"_s, u"c"_s, u"b"_s }));
    EXPECT_EQ(layout.current(), u"c"_s);
}

// Left and right split side by side, top and bottom stack, and left and top put the new pane
// first. The center has no side of its own and acts like right.
TEST(PaneTabsTest, SplitPlacesTheNewPaneAtTheEdge)
{
    const struct
    {
        PaneEdge edge;
        bool horizontal;
        bool newFirst;
    } cases[] = {
        { PaneEdge::center, true, false },
        { PaneEdge::left, true, true },
        { PaneEdge::right, true, false },
        { PaneEdge::top, false, true },
        { PaneEdge::bottom, false, false },
    };
    const PaneNode old = paneNode(u"p1"_s, { u"a"_s }, u"a"_s);
    const PaneNode fresh = paneNode(u"p2"_s, { u"b"_s }, u"b"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(PaneTabs::edgeText(c.edge).toStdString());
        PaneTabs layout(u"a"_s);
        layout.split(u"b"_s, c.edge);
        EXPECT_EQ(layout.root,
            PaneNode::split(u"s3"_s, c.horizontal, 0.5, c.newFirst ? fresh : old, c.newFirst ? old : fresh));
    }
}

TEST(PaneTabsTest, OpenTabsAreSelectedRatherThanOpenedAgain)
{
    PaneTabs layout = threePanes();
    const PaneTabs before = layout;
    // Tab a sits in p1 while p4 has the focus. Splitting with it does not even select it, unlike
    // add further down.
    layout.split(u"a"_s, PaneEdge::left);
    EXPECT_EQ(layout, before) << "a split of an open tab changes nothing, the next name included";

    layout.add(u"d"_s);
    EXPECT_EQ(layout.focusedPane(), (TabPane { u"p4"_s, { u"c"_s, u"d"_s }, u"d"_s }));

    layout.add(u"a"_s);
    EXPECT_EQ(layout.focused, u"p1"_s);
    EXPECT_EQ(layout.current(), u"a"_s);
    EXPECT_EQ(layout.tabs().size(), 4);

    layout.select(u"c"_s);
    EXPECT_EQ(layout.focusedPane(), (TabPane { u"p4"_s, { u"c"_s, u"d"_s }, u"c"_s }));

    const PaneTabs settled = layout;
    layout.select(u"zz"_s);
    layout.focus(u"p9"_s);
    layout.resize(u"s9"_s, 0.3);
    layout.move(u"zz"_s, u"p1"_s, PaneEdge::left);
    layout.move(u"a"_s, u"p9"_s, PaneEdge::left);
    EXPECT_EQ(layout, settled) << "unknown tabs, panes and splits change nothing";

    layout.focus(u"p2"_s);
    EXPECT_EQ(layout.focused, u"p2"_s);
}

// p4 loses its only tab and vanishes, and s5, left with one child, gives way to p2. Joining an
// existing strip draws no name, so the counter stays at 6.
TEST(PaneTabsTest, MovingATabOnlyTabCollapsesItsPaneIntoTheTarget)
{
    PaneTabs layout = threePanes();
    layout.move(u"c"_s, u"p1"_s, PaneEdge::center);
    EXPECT_EQ(layout.root,
        PaneNode::split(
            u"s3"_s, true, 0.5, paneNode(u"p1"_s, { u"a"_s, u"c"_s }, u"c"_s), paneNode(u"p2"_s, { u"b"_s }, u"b"_s)));
    EXPECT_EQ(layout.focused, u"p1"_s);
    EXPECT_EQ(layout.nextPane, 6);
}

TEST(PaneTabsTest, MovingATabToAnEdgeOfItsOwnPaneMakesANewPane)
{
    PaneTabs layout(u"a"_s);
    layout.add(u"b"_s);
    layout.add(u"c"_s);
    layout.move(u"b"_s, u"p1"_s, PaneEdge::left);
    EXPECT_EQ(layout.root,
        PaneNode::split(
            u"s3"_s, true, 0.5, paneNode(u"p2"_s, { u"b"_s }, u"b"_s), paneNode(u"p1"_s, { u"a"_s, u"c"_s }, u"c"_s)));
    EXPECT_EQ(layout.focused, u"p2"_s);
    EXPECT_EQ(layout.nextPane, 4);

    // The only tab of a pane stays where it is, only selected and focused.
    const PaneTabs before = layout;
    // In the snapshot p2 has the focus, so it is moved away first: the layouts match only if the
    // move brings it back.
    layout.focus(u"p1"_s);
    layout.move(u"b"_s, u"p2"_s, PaneEdge::bottom);
    EXPECT_EQ(layout, before);
    // The centre of the own pane only selects.
    layout.move(u"a"_s, u"p1"_s, PaneEdge::center);
    EXPECT_EQ(layout.focusedPane(), (TabPane { u"p1"_s, { u"a"_s, u"c"_s }, u"a"_s }));
}

TEST(PaneTabsTest, MovingAnOnlyTabBesideItsNeighbourAnchorsOnTheTargetOrTheFirstPane)
{
    // p4's only tab to the top of p2: p4 leaves, the new pane p6 sits above p2 in s7.
    PaneTabs layout = threePanes();
    layout.move(u"c"_s, u"p2"_s, PaneEdge::top);
    EXPECT_EQ(layout.root,
        PaneNode::split(u"s3"_s, true, 0.5, paneNode(u"p1"_s, { u"a"_s }, u"a"_s),
            PaneNode::split(
                u"s7"_s, false, 0.5, paneNode(u"p6"_s, { u"c"_s }, u"c"_s), paneNode(u"p2"_s, { u"b"_s }, u"b"_s))));
    EXPECT_EQ(layout.focused, u"p6"_s);
    EXPECT_EQ(layout.nextPane, 8);
    EXPECT_EQ(paneIds(layout), (QStringList { u"p1"_s, u"p6"_s, u"p2"_s }));
}

// Closing the selected tab selects the one that slides into its place, or the new last one: in a,
// b, c closing b selects c, and closing c selects b. Closing another tab leaves the selection
// alone.
TEST(PaneTabsTest, CloseMovesTheSelectionAndKeepsTheLastTab)
{
    const struct
    {
        QString closed;
        QString selectedBefore;
        QStringList tabsAfter;
        QString selectedAfter;
    } cases[] = {
        { u"b"_s, u"b"_s, { u"a"_s, u"c"_s }, u"c"_s },
        { u"c"_s, u"c"_s, { u"a"_s, u"b"_s }, u"b"_s },
        { u"a"_s, u"c"_s, { u"b"_s, u"c"_s }, u"c"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.closed.toStdString());
        PaneTabs layout(u"a"_s);
        layout.add(u"b"_s);
        layout.add(u"c"_s);
        layout.select(c.selectedBefore);
        EXPECT_TRUE(layout.close(c.closed));
        EXPECT_EQ(layout.focusedPane(), (TabPane { u"p1"_s, c.tabsAfter, c.selectedAfter }));
    }

    PaneTabs single(u"a"_s);
    // The result tells whether the tab is gone afterwards. The last tab of the whole layout is
    // refused with false, and the layout stays unchanged.
    EXPECT_TRUE(single.close(u"zz"_s)) << "a tab that is not open counts as closed";
    EXPECT_FALSE(single.close(u"a"_s));
    EXPECT_EQ(single, PaneTabs(u"a"_s));
}

TEST(PaneTabsTest, ClosingAFocusedPaneOnlyTabPassesTheFocusToTheFirstPane)
{
    // Tab c is alone in the focused p4, so that pane goes. The focus passes to p1, first in tree
    // order, not to the neighbour p2.
    PaneTabs layout = threePanes();
    EXPECT_TRUE(layout.close(u"c"_s));
    EXPECT_EQ(layout.root,
        PaneNode::split(
            u"s3"_s, true, 0.5, paneNode(u"p1"_s, { u"a"_s }, u"a"_s), paneNode(u"p2"_s, { u"b"_s }, u"b"_s)));
    EXPECT_EQ(layout.focused, u"p1"_s);

    // A pane that was not focused leaves the focus where it was.
    layout.focus(u"p2"_s);
    EXPECT_TRUE(layout.close(u"a"_s));
    EXPECT_EQ(layout.root, paneNode(u"p2"_s, { u"b"_s }, u"b"_s));
    EXPECT_EQ(layout.focused, u"p2"_s);
}

// The new position is the old one plus the steps, wrapped into the strip. From b, -4 steps give 1
// - 4 = -3, which wraps to 0, tab a. The % operator keeps the sign, so a plain remainder would go
// negative for a and -1.
TEST(PaneTabsTest, CycleWrapsAroundTheStrip)
{
    const struct
    {
        QString from;
        qint64 steps;
        QString to;
    } cases[] = {
        { u"a"_s, -1, u"c"_s },
        { u"a"_s, 5, u"c"_s },
        { u"b"_s, 1, u"c"_s },
        { u"c"_s, 1, u"a"_s },
        { u"b"_s, -4, u"a"_s },
        { u"b"_s, 3, u"b"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " by " + std::to_string(c.steps));
        PaneTabs layout(u"a"_s);
        layout.add(u"b"_s);
        layout.add(u"c"_s);
        layout.select(c.from);
        layout.cycle(c.steps);
        EXPECT_EQ(layout.current(), c.to);
    }

    PaneTabs single(u"a"_s);
    single.cycle(1);
    EXPECT_EQ(single, PaneTabs(u"a"_s));
}

// Numbers count from 1, but 9 picks the last tab even when there are only two, and so does 42.
// With two tabs, 3 lies past the strip yet below 9 and leaves t1 selected.
TEST(PaneTabsTest, SelectNumberPicksTheKthOrLastTab)
{
    const struct
    {
        int tabs;
        qint64 number;
        QString selected;
    } cases[] = {
        { 2, 9, u"t2"_s },
        { 2, 42, u"t2"_s },
        { 2, 3, u"t1"_s },
        { 2, 0, u"t1"_s },
        { 2, -1, u"t1"_s },
        { 3, 2, u"t2"_s },
        { 9, 8, u"t8"_s },
        { 9, 9, u"t9"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.tabs) + " tabs, number " + std::to_string(c.number));
        PaneTabs layout(u"t1"_s);
        for (int i = 2; i <= c.tabs; ++i)
            layout.add(u"t"_s + QString::number(i));
        // Each add selects its tab, so t1 is selected again to give every case the same start.
        layout.select(u"t1"_s);
        layout.selectNumber(c.number);
        EXPECT_EQ(layout.current(), c.selected);
    }
}

// Fractions are held between 0.15 and 0.85. NaN compares false with every number, so the clamp has
// to be ordered such that it ends at the lower bound instead of slipping through.
TEST(PaneTabsTest, ResizeClampsTheFractionOfMatchingSplits)
{
    const struct
    {
        double given;
        double kept;
    } cases[] = {
        { 0.05, 0.15 },
        { 0.95, 0.85 },
        { 0.4, 0.4 },
        { std::numeric_limits<double>::quiet_NaN(), 0.15 },
        { -std::numeric_limits<double>::infinity(), 0.15 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        PaneTabs layout = threePanes();
        layout.resize(u"s5"_s, c.given);
        const PaneTabs::Split &outer = *layout.root.asSplit();
        EXPECT_EQ(outer.fraction, 0.5);
        EXPECT_EQ(outer.second->asSplit()->fraction, c.kept);
    }
}

// An edge counts when the point is less than 0.25 away from it: at 0.25, 0.75 both distances are
// exactly a quarter, which is still the center. The smaller distance wins, so 0.95, 0.8 is right,
// 0.05 against 0.2. On a tie, as at 0.2, 0.2, left or right beats top or bottom.
TEST(PaneTabsTest, DropEdgeIsTheNearestSideWithinAQuarter)
{
    const struct
    {
        double x;
        double y;
        PaneEdge edge;
    } cases[] = {
        { 0.1, 0.05, PaneEdge::top },
        { 0.5, 0.5, PaneEdge::center },
        { 0.2, 0.2, PaneEdge::left },
        { 0.9, 0.5, PaneEdge::right },
        { 0.5, 0.9, PaneEdge::bottom },
        { 0.95, 0.8, PaneEdge::right },
        { 0.25, 0.75, PaneEdge::center },
        { 0.8, 0.8, PaneEdge::right },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(PaneTabs::edgeAt(c.x, c.y), c.edge);
    }

    QStringList names;
    for (const PaneEdge edge : PaneTabs::allEdges()) {
        names.append(PaneTabs::edgeText(edge));
        EXPECT_EQ(PaneTabs::edgeNamed(PaneTabs::edgeText(edge)), edge);
    }
    EXPECT_EQ(names, (QStringList { u"center"_s, u"left"_s, u"right"_s, u"top"_s, u"bottom"_s }));
    EXPECT_EQ(PaneTabs::edgeNamed(u"middle"_s), std::nullopt);
}

TEST(PaneTabsTest, KeepingRemovesOtherTabsButNeverTheLast)
{
    const PaneTabs layout = threePanes();
    EXPECT_EQ(layout.keeping({}), std::nullopt);
    EXPECT_EQ(layout.keeping({ u"zz"_s }), std::nullopt);

    // The focused p4 disappears with c, so the focus moves to the pane that remains. The unknown
    // zz is ignored because b matches.
    const std::optional<PaneTabs> onlyB = layout.keeping({ u"b"_s, u"zz"_s });
    ASSERT_TRUE(onlyB);
    EXPECT_EQ(onlyB->root, paneNode(u"p2"_s, { u"b"_s }, u"b"_s));
    EXPECT_EQ(onlyB->focused, u"p2"_s);
    EXPECT_EQ(layout, threePanes()) << "keeping works on a copy";

    EXPECT_EQ(layout.keeping({ u"a"_s, u"b"_s, u"c"_s }), layout);

    // A layout that has no tabs to begin with comes back as it is, not as nullopt.
    const PaneTabs empty(paneNode(u"p1"_s, {}, std::nullopt), u"p1"_s, 2);
    EXPECT_EQ(empty.keeping({}), empty);
}

TEST(PaneTabsTest, QueriesFollowTreeOrder)
{
    const PaneTabs layout = threePanes();
    EXPECT_EQ(paneIds(layout), (QStringList { u"p1"_s, u"p2"_s, u"p4"_s }));
    EXPECT_EQ(layout.paneOf(u"b"_s)->id, u"p2"_s);
    EXPECT_EQ(layout.paneOf(u"zz"_s), std::nullopt);
    // The corner is the top right pane: the second side of a side-by-side split, the first of a
    // stacked one. Here the way leads through s3 and s5 to p2.
    EXPECT_EQ(layout.corner(), u"p2"_s);

    PaneTabs left(u"a"_s);
    left.split(u"b"_s, PaneEdge::left);
    EXPECT_EQ(left.corner(), u"p1"_s);
    PaneTabs below(u"a"_s);
    below.split(u"b"_s, PaneEdge::bottom);
    EXPECT_EQ(below.corner(), u"p1"_s);

    // A free name is returned as it is, otherwise the lowest free number from 2 up is appended.
    // With web-2 and web-4 open, the gap at web-3 is used.
    PaneTabs web(u"web"_s);
    EXPECT_EQ(web.nextName(u"other"_s), u"other"_s);
    EXPECT_EQ(web.nextName(u"web"_s), u"web-2"_s);
    web.add(u"web-2"_s);
    EXPECT_EQ(web.nextName(u"web"_s), u"web-3"_s);
    web.add(u"web-4"_s);
    EXPECT_EQ(web.nextName(u"web"_s), u"web-3"_s);

    // The focused id p7 names no pane in the tree, and the queries do not fall back to p1.
    const PaneTabs lost(paneNode(u"p1"_s, { u"a"_s }, u"a"_s), u"p7"_s, 2);
    EXPECT_EQ(lost.focusedPane(), std::nullopt);
    EXPECT_EQ(lost.current(), std::nullopt);
}

} // namespace
