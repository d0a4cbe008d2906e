/*
 * Checks how a focus layout is named, offered and turned into pane frames. The pane count decides
 * which layouts may be chosen, and frames() then splits an area among the panes, leaving the gap
 * between neighbours. Counts outside a layout's range still give usable frames: zero panes give
 * one, and large counts stop at four.
 */
#include "Board/FocusLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Kind = FocusLayout::Kind;

void expectFrames(const QList<CanvasRect> &got, const QList<CanvasRect> &expected)
{
    // The fatal check leaves only this helper, before at(i) could run past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("pane " + std::to_string(i));
        EXPECT_NEAR(got.at(i).x, expected.at(i).x, 1e-9);
        EXPECT_NEAR(got.at(i).y, expected.at(i).y, 1e-9);
        EXPECT_NEAR(got.at(i).w, expected.at(i).w, 1e-9);
        EXPECT_NEAR(got.at(i).h, expected.at(i).h, 1e-9);
    }
}

TEST(FocusLayoutTest, RawValuesRoundTripInTheirOrder)
{
    // Matched by index with allCases(), so both the spelling and the order are pinned.
    const QStringList raws { u"full"_s, u"sideBySide"_s, u"oneAndTwo"_s, u"grid"_s, u"oneAndThree"_s };
    const QList<FocusLayout> all = FocusLayout::allCases();
    ASSERT_EQ(all.size(), raws.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all.at(i).raw(), raws.at(i));
        EXPECT_EQ(FocusLayout::fromRaw(raws.at(i)), all.at(i));
    }
    // Matching is case-sensitive: "grid" is a layout, "Grid" is not.
    EXPECT_EQ(FocusLayout::fromRaw(u"Grid"_s), std::nullopt);
    EXPECT_EQ(FocusLayout::fromRaw(u""_s), std::nullopt);
}

TEST(FocusLayoutTest, ChoicesAndDefaultFollowThePaneCount)
{
    const QList<FocusLayout> one { { Kind::full } };
    EXPECT_EQ(FocusLayout::choices(0), one);
    EXPECT_EQ(FocusLayout::choices(1), one);
    EXPECT_EQ(FocusLayout::choices(2), (QList<FocusLayout> { { Kind::sideBySide } }));
    EXPECT_EQ(FocusLayout::choices(3), (QList<FocusLayout> { { Kind::oneAndTwo }, { Kind::grid } }));
    EXPECT_EQ(FocusLayout::choices(4), (QList<FocusLayout> { { Kind::grid }, { Kind::oneAndThree } }));
    EXPECT_EQ(FocusLayout::choices(9), FocusLayout::choices(4));
    // In both checks the default is the first entry of choices() for that count.
    EXPECT_EQ(FocusLayout::defaultFor(3), FocusLayout { Kind::oneAndTwo });
    EXPECT_EQ(FocusLayout::defaultFor(4), FocusLayout { Kind::grid });
}

TEST(FocusLayoutTest, FramesDivideTheAreaWithTheGap)
{
    const FocusLayout grid { Kind::grid };
    const FocusLayout oneAndTwo { Kind::oneAndTwo };
    const FocusLayout oneAndThree { Kind::oneAndThree };
    const FocusLayout full { Kind::full };
    const FocusLayout sideBySide { Kind::sideBySide };

    // Columns are (1000 - 20) / 2 = 490 wide and rows (600 - 20) / 2 = 290 high; an odd last pane
    // takes the whole width of its row.
    expectFrames(
        grid.frames(3, { 1000, 600 }, 20), { { 0, 0, 490, 290 }, { 510, 0, 490, 290 }, { 0, 310, 1000, 290 } });
    expectFrames(grid.frames(4, { 1000, 600 }, 20),
        { { 0, 0, 490, 290 }, { 510, 0, 490, 290 }, { 0, 310, 490, 290 }, { 510, 310, 490, 290 } });
    // The gap comes off before the split: 0.58 of 980 is 568.4, the right column keeps 411.6 and
    // starts at 568.4 + 20.
    expectFrames(oneAndTwo.frames(3, { 1000, 600 }, 20),
        { { 0, 0, 568.4, 600 }, { 588.4, 0, 411.6, 290 }, { 588.4, 310, 411.6, 290 } });
    // A fourth pane joins the right column: three rows and two gaps give (580 - 40) / 3 = 180
    // each.
    expectFrames(oneAndTwo.frames(4, { 1000, 580 }, 20),
        { { 0, 0, 568.4, 580 }, { 588.4, 0, 411.6, 180 }, { 588.4, 200, 411.6, 180 }, { 588.4, 400, 411.6, 180 } });
    // Here the large pane takes 0.55 of 980, which is 539, and a lone right pane gets the full
    // height.
    expectFrames(oneAndThree.frames(2, { 1000, 600 }, 20), { { 0, 0, 539, 600 }, { 559, 0, 441, 600 } });
    expectFrames(oneAndThree.frames(1, { 1000, 600 }, 20), { { 0, 0, 1000, 600 } });
    expectFrames(full.frames(4, { 1000, 600 }, 20), { { 0, 0, 1000, 600 } });
    expectFrames(sideBySide.frames(1, { 1000, 600 }, 20), { { 0, 0, 1000, 600 } });
    expectFrames(sideBySide.frames(0, { 1000, 600 }, 20), { { 0, 0, 1000, 600 } });
    expectFrames(sideBySide.frames(2, { 1000, 600 }, 20), { { 0, 0, 490, 600 }, { 510, 0, 490, 600 } });
    // The cap of four holds even for the layout offered for two panes.
    EXPECT_EQ(sideBySide.frames(7, { 1000, 600 }, 20).size(), 4);
    EXPECT_EQ(grid.frames(7, { 1000, 600 }, 20).size(), 4);
}

} // namespace
