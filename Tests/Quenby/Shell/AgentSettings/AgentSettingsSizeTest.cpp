/*
 * Checks the editor height and sheet width worked out from a given space, at and around their
 * limits.
 */
#include "Shell/AgentSettings/AgentSettingsSize.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(AgentSettingsSizeTest, TheEditorAndTheSheetFollowTheSpaceGiven)
{
    struct Case
    {
        QSize available;
        int editor;
        int width;
    };
    // Width is the space less 32, kept within 0 and 880: 911 gives 879. Height is the space less
    // 330, kept within 160 and 560: 491 gives 161.
    const Case cases[] {
        { { 700, 400 }, 160, 668 },
        { { 1200, 600 }, 270, 880 },
        { { 1200, 1000 }, 560, 880 },
        { { 912, 490 }, 160, 880 },
        { { 911, 491 }, 161, 879 },
        // A page narrower than the margins gets no width, never a negative one.
        { { 20, 0 }, 160, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.available.width());
        EXPECT_EQ(AgentSettingsSize::of(c.available), (AgentSettingsSize { c.editor, c.width }));
    }
}
