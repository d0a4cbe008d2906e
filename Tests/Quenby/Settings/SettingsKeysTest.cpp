/*
 * Checks the cap that shows a keyboard shortcut: its size, its colours at rest and while
 * listening, and its spoken name. Colours are compared as values first and then in a drawn
 * picture, where the dashes of the outline are counted. The colour test pins the light appearance
 * for the whole program and has to release it at the end.
 */
#include "Settings/SettingsKeys.h"

#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(SettingsKeysTest, CapIsItsTextWithSevenPointsEitherSideAndTwentyTwoTall)
{
    // The size is the same in both states, so starting to listen does not shift the row around the
    // cap.
    for (const bool listening : { false, true }) {
        SCOPED_TRACE(listening);
        SettingsKeys keys({ u"Ctrl+Alt+Space"_s, listening });
        const qreal text = QFontMetricsF(WorkspaceFont::mono(11.5)).horizontalAdvance(u"Ctrl+Alt+Space"_s);
        // The sum is rounded up to whole points so that the text is never cut: a text of 80.3
        // would give 94.3 and so a cap 95 wide.
        EXPECT_EQ(keys.sizeHint(), QSize(int(std::ceil(text + 14)), 22));
        EXPECT_EQ(keys.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(keys.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
}

TEST(SettingsKeysTest, ListeningShowsTheAccentOnTheTintWithADashedCoralOutline)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    const SettingsKeys::Colors resting = SettingsKeys::colors(false);
    EXPECT_EQ(resting.text, WorkspaceTheme::ink());
    EXPECT_EQ(resting.fill, WorkspaceTheme::surface());
    EXPECT_EQ(resting.outline, WorkspaceTheme::lineStrong());
    const SettingsKeys::Colors listening = SettingsKeys::colors(true);
    EXPECT_EQ(listening.text, WorkspaceTheme::accent());
    EXPECT_EQ(listening.fill, WorkspaceTheme::accentTint());
    EXPECT_EQ(listening.outline, WorkspaceTheme::coral());

    // Along the top edge the resting outline is unbroken; the listening one has gaps.
    const auto gapsAlongTop = [](bool listen) {
        SettingsKeys keys({ u"Ctrl+Shift+D"_s, listen });
        keys.resize(keys.sizeHint());
        const QImage image = picture(keys, WorkspaceTheme::background());
        const QColor outline = SettingsKeys::colors(listen).outline;
        int gaps = 0;
        bool inGap = false;
        // Only the middle stretch of the top pixel row is scanned, leaving out 6 pixels at each
        // end.
        for (int x = 6; x < keys.width() - 6; ++x) {
            // The expected colour is the outline laid over the background the cap was drawn on,
            // with a wide tolerance of 40 for softened pixels.
            const bool onLine = sameColor(image.pixelColor(x, 0), over(outline, WorkspaceTheme::background()), 40);
            // A gap is counted where it begins, so one that is four pixels wide adds one and not
            // four.
            if (!onLine && !inGap)
                ++gaps;
            inGap = !onLine;
        }
        return gaps;
    };
    EXPECT_EQ(gapsAlongTop(false), 0);
    // A lower bound is enough, because the number of dashes depends on how wide the font makes the
    // text.
    EXPECT_GE(gapsAlongTop(true), 3);
    // The override is shared state, and leaving it set would fix the appearance for tests that run
    // later in the same process.
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(SettingsKeysTest, ACapIsReadAloudAsTheKeysItShowsAndFollowsAChange)
{
    SettingsKeys keys({ u"Ctrl+Alt+Space"_s, false });
    EXPECT_EQ(keys.accessibleName(), u"Ctrl+Alt+Space"_s);
    keys.setProps({ u"Right Alt"_s, true });
    EXPECT_EQ(keys.accessibleName(), u"Right Alt"_s);
}
