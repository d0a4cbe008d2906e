/*
 * Checks that each tone gives its own text, fill and border colours in both the light and the dark
 * appearance, and that the list of tones keeps its order.
 */
#include "Shell/Kit/KitTone.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(KitToneTest, EachToneHasItsTextFillAndBorder)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        namespace Theme = WorkspaceTheme;
        // Built inside the loop because the tokens answer for the pinned appearance, and listed in
        // the order of kitTones because the two are matched by index.
        const KitToneColors expected[] = {
            { Theme::ok(), Theme::okBG(), Theme::okLine() },
            { Theme::warn(), Theme::warnBG(), Theme::warnLine() },
            { Theme::bad(), Theme::badBG(), Theme::badLine() },
            { Theme::info(), Theme::infoBG(), Theme::infoLine() },
        };
        // Fatal, so that an added tone stops the test before the loop reads past `expected`.
        ASSERT_EQ(std::size(expected), kitTones.size());
        for (size_t i = 0; i < kitTones.size(); ++i) {
            SCOPED_TRACE(i);
            const KitToneColors colors = toneColors(kitTones.at(i));
            EXPECT_EQ(colors.text, expected[i].text);
            EXPECT_EQ(colors.fill, expected[i].fill);
            EXPECT_EQ(colors.border, expected[i].border);
        }
    }
    EXPECT_EQ(kitTones.front(), KitTone::ok);
    EXPECT_EQ(kitTones.back(), KitTone::info);
}
