/*
 * Holds a shell badge against a plain KitBadge given the same text and the expected tone. Its
 * filled flag should do no more than choose between the cloud and plain tones, so size and picture
 * must match exactly, both appearances included.
 */
#include "Shell/ShellBadge.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ShellBadgeTest, FilledIsTheCloudToneAndPlainOtherwiseWithoutGlyph)
{
    // Comes before any badge is made, because size hints depend on the font in use.
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        for (const bool filled : { false, true }) {
            // Filled is the lowest bit, so an appearance of value 1 with filled set traces as 3.
            SCOPED_TRACE(int(appearance) * 2 + int(filled));
            ShellBadge badge({ .text = u"Cloud"_s, .filled = filled });
            const KitBadge::Tone tone = filled ? KitBadge::Tone::cloud : KitBadge::Tone::plain;
            // The qualified call reaches the base's props, where the tone is; the badge's own
            // props() hides them.
            EXPECT_EQ(badge.KitBadge::props().tone, tone);
            EXPECT_FALSE(badge.KitBadge::props().glyph.has_value());
            KitBadge same({ .text = u"Cloud"_s, .tone = tone });
            EXPECT_EQ(badge.sizeHint(), same.sizeHint());
            // Neither badge is in a layout, so both are sized by hand before they are drawn.
            badge.resize(badge.sizeHint());
            same.resize(same.sizeHint());
            const QImage image = test::picture(badge, WorkspaceTheme::background());
            EXPECT_EQ(image, test::picture(same, WorkspaceTheme::background()));
            // The middle of the left end shows the tone's fill.
            const QColor seen = image.pixelColor(4, int(KitBadge::height / 2));
            EXPECT_TRUE(test::sameColor(seen, test::over(KitBadge::colors(tone).fill, WorkspaceTheme::background())))
                << qPrintable(seen.name(QColor::HexArgb));
        }
    }
}

TEST(ShellBadgeTest, NewPropsChangeWordsAndTone)
{
    ShellBadge badge({ .text = u"Local"_s });
    // One call has to update both sets of props, the shell's and the base's, as well as the text
    // shown.
    badge.setProps({ .text = u"Cloud"_s, .filled = true });
    EXPECT_EQ(badge.props().text, u"Cloud"_s);
    EXPECT_EQ(badge.KitBadge::props().text, u"Cloud"_s);
    EXPECT_EQ(badge.KitBadge::props().tone, KitBadge::Tone::cloud);
    EXPECT_EQ(badge.shownText(), u"Cloud"_s);
}

} // namespace
} // namespace quenby
