#include "Shell/Agent/AgentPageLayout.h"

#include <gtest/gtest.h>

using namespace quenby;

namespace {

TEST(AgentPageLayoutTest, ThePanelCoversNarrowPagesAndTakesItsNaturalWidthOnWideOnes)
{
    struct Case
    {
        double width;
        AgentPageTab tab;
        bool panelFull;
        AgentPageLayout::Frames frames;
    };
    const Case cases[] = {
        { 800, AgentPageTab::web, false, { true, true, 800, 420, 800 } },
        { 819, AgentPageTab::web, false, { true, true, 819, 420, 819 } },
        // min(459.2, 420), raised to the least the panel takes.
        { 820, AgentPageTab::web, false, { true, false, 420, 420, 400 } },
        { 900, AgentPageTab::files, false, { true, false, 500, 500, 400 } },
        { 1000, AgentPageTab::shell, false, { true, false, 560, 560, 440 } },
        // Full width on a wide page: the panel lies over the column, which keeps its width.
        { 1000, AgentPageTab::web, true, { true, true, 1000, 560, 440 } },
        // On the chat tab nothing shows, whatever panelFull holds.
        { 1000, AgentPageTab::chat, true, { false, false, 0, 560, 1000 } },
        { 700, AgentPageTab::chat, false, { false, false, 0, 420, 700 } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.width);
        EXPECT_EQ(AgentPageLayout::of(each.width, each.tab, each.panelFull), each.frames);
    }
}

TEST(AgentPageLayoutTest, TheNaturalWidthRoundsHalvesAwayFromZero)
{
    // 0.56 × 1106.25 = 619.5.
    EXPECT_EQ(AgentPageLayout::naturalWidth(1106.25), 620);
    // 0.56 × 1105 = 618.8.
    EXPECT_EQ(AgentPageLayout::naturalWidth(1105), 619);
    // w − 400 is the smaller below 909.09…: 905 − 400.
    EXPECT_EQ(AgentPageLayout::naturalWidth(905), 505);
    EXPECT_EQ(AgentPageLayout::naturalWidth(300), 420);
}

TEST(AgentPageLayoutTest, TheCardIsTwentyFourNarrowerThanItsFrameAndNeverNegative)
{
    EXPECT_EQ(AgentPageLayout::cardWidth(560), 536);
    EXPECT_EQ(AgentPageLayout::cardWidth(24), 0);
    EXPECT_EQ(AgentPageLayout::cardWidth(10), 0);
}

} // namespace
