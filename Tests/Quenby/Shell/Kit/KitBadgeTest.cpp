/*
 * Checks a badge's words, size, tone colours and drawing. Expected colours come from
 * WorkspaceTheme under a pinned appearance, and since a fill or border may be translucent, they
 * are blended over what lies beneath before being compared with pixels. KitBadge::tones sets the
 * order that the colour table and the caption list must follow, as both are matched to it by
 * index. Widths are worked out from the 11.5-point medium workspace font.
 */
#include "Shell/Kit/KitBadge.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(KitBadgeTest, ShowsAndReadsTheLandedWords)
{
    KitBadge badge({ u"RUNNING"_s, KitBadge::Tone::ok });
    // A word all in capitals keeps just the first one, while mixed case keeps its later capitals:
    // macOS becomes MacOS below.
    EXPECT_EQ(badge.shownText(), u"Running"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&badge)->text(QAccessible::Name), u"Running"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&badge)->role(), QAccessible::StaticText);
    badge.setProps({ u"macOS"_s, KitBadge::Tone::tag });
    EXPECT_EQ(badge.accessibleName(), u"MacOS"_s);
}

TEST(KitBadgeTest, KeepsItsOwnSizeTwentyOnePointsHighWithRoomForAGlyph)
{
    WorkspaceFont::registerUnbundled();
    KitBadge badge({ u"Ready"_s, KitBadge::Tone::tag });
    EXPECT_EQ(badge.sizeHint().height(), 21);
    EXPECT_EQ(badge.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(badge.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    const QFontMetricsF words(WorkspaceFont::font(11.5, QFont::Medium));
    EXPECT_EQ(badge.sizeHint().width(), int(std::ceil(words.horizontalAdvance(u"Ready"_s) + 16)));
    KitBadge glyph({ u"Ready"_s, KitBadge::Tone::tag, KitGlyph::check });
    // The glyph adds 17 before rounding up: words 31.4 wide give ceil(47.4) = 48 without it and
    // ceil(64.4) = 65 with it.
    EXPECT_EQ(glyph.sizeHint().width(), int(std::ceil(words.horizontalAdvance(u"Ready"_s) + 16 + 12 + 5)));
}

TEST(KitBadgeTest, EachToneHasItsColours)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        // Pinned before the table is built, because the Theme calls in it return the colours of
        // the appearance in force.
        const ScopedAppearance pinned(appearance);
        namespace Theme = WorkspaceTheme;
        using Tone = KitBadge::Tone;
        const QColor clear(Qt::transparent);
        const struct
        {
            Tone tone;
            QColor text;
            QColor fill;
            QColor border;
            bool dashed;
        } cases[] = {
            { Tone::plain, Theme::secondary(), Theme::well(), clear, false },
            { Tone::ok, Theme::ok(), Theme::okBG(), Theme::okLine(), false },
            { Tone::warn, Theme::warn(), Theme::warnBG(), Theme::warnLine(), false },
            { Tone::bad, Theme::bad(), Theme::badBG(), Theme::badLine(), false },
            { Tone::info, Theme::info(), Theme::infoBG(), Theme::infoLine(), false },
            { Tone::soft, Theme::secondary(), Theme::surface(), Theme::line(), true },
            { Tone::moving, Theme::accent(), Theme::surface(), Theme::coral(), true },
            { Tone::cloud, Theme::textInverse(), Theme::outline(), Theme::outline(), false },
            { Tone::local, Theme::secondary(), Theme::well(), clear, false },
            { Tone::tag, Theme::onGlow(), Theme::coral(), clear, false },
            { Tone::strike, Theme::text3(), Theme::well(), clear, false },
        };
        // This assert and the one on the order below guard the index: a tone added or moved in
        // KitBadge::tones without a matching row ends the test.
        ASSERT_EQ(std::size(cases), KitBadge::tones.size());
        const QColor ground = Theme::background();
        for (size_t i = 0; i < KitBadge::tones.size(); ++i) {
            const auto &c = cases[i];
            SCOPED_TRACE(int(c.tone));
            ASSERT_EQ(KitBadge::tones.at(i), c.tone);
            const KitBadge::Colors colors = KitBadge::colors(c.tone);
            EXPECT_EQ(colors.text, c.text);
            EXPECT_EQ(colors.fill, c.fill);
            // QColor's own equality also compares how a colour is specified, so the rgba values
            // are compared instead.
            EXPECT_EQ(colors.border.rgba(), c.border.rgba());
            EXPECT_EQ(colors.dashed, c.dashed);

            KitBadge badge({ u"Ready"_s, c.tone });
            badge.resize(badge.sizeHint());
            const QImage image = picture(badge, ground);
            // In the capsule's round end, clear of the label and the border; and on the
            // border at the middle of the top edge.
            const QColor fill = over(c.fill, ground);
            EXPECT_TRUE(sameColor(image.pixelColor(4, 10), fill)) << image.pixelColor(4, 10).name().toStdString();
            // Along the straight top edge: the border all the way, or for a dashed one the
            // border and the fill in turn.
            const QColor border = over(c.border, fill);
            int onBorder = 0;
            int onFill = 0;
            // Skips 11 columns at each end, just over half the height of 21, where the capsule
            // curves; that leaves the width less 22.
            for (int x = 11; x < badge.width() - 11; ++x) {
                const QColor pixel = image.pixelColor(x, 0);
                onBorder += sameColor(pixel, border, 3) ? 1 : 0;
                // A pixel close to both colours counts as border alone, so a dashed edge passes on
                // fill pixels that are clearly distinct.
                onFill += sameColor(pixel, fill, 3) && !sameColor(pixel, border, 3) ? 1 : 0;
            }
            if (c.dashed) {
                EXPECT_GT(onBorder, 0);
                EXPECT_GT(onFill, 0);
            } else {
                // A clear border blended over the fill is the fill itself, so this also holds for
                // tones that have no border of their own.
                EXPECT_EQ(onBorder, badge.width() - 22);
            }
        }
    }
}

TEST(KitBadgeTest, StrikeIsStruckThroughInTheThirdTextColourAndLocalLooksLikePlain)
{
    const ScopedAppearance pinned(Appearance::light);
    WorkspaceFont::registerUnbundled();
    KitBadge plain({ u"Local"_s, KitBadge::Tone::plain });
    KitBadge local({ u"Local"_s, KitBadge::Tone::local });
    for (KitBadge *badge : { &plain, &local })
        badge->resize(badge->sizeHint());
    EXPECT_EQ(picture(plain), picture(local));

    KitBadge struck({ u"Archived"_s, KitBadge::Tone::strike });
    KitBadge unstruck({ u"Archived"_s, KitBadge::Tone::plain });
    for (KitBadge *badge : { &struck, &unstruck })
        badge->resize(badge->sizeHint());
    const QImage image = picture(struck, WorkspaceTheme::background());
    // The strike runs through the middle of the words, in the text colour, where the plain
    // badge has the gap between letters' strokes more often than not: count the row's ink.
    const auto ink = [](const QImage &picture, int row, const QColor &color) {
        // Counts the pixels in one row near the given colour, leaving out the 8 points of padding
        // at each end. The wide tolerance of 40 takes in antialiased pixels.
        int count = 0;
        for (int x = 8; x < picture.width() - 8; ++x)
            count += sameColor(picture.pixelColor(x, row), color, 40) ? 1 : 0;
        return count;
    };
    const QColor text = over(WorkspaceTheme::text3(), over(WorkspaceTheme::well(), WorkspaceTheme::background()));
    int best = 0;
    // The row of the strike depends on the font's metrics, so the fullest row near the middle is
    // taken.
    for (int row = 6; row < 15; ++row)
        best = std::max(best, ink(image, row, text));
    // The row must be more than eight tenths full: a badge 70 wide has 54 columns, 54 * 8 / 10 is
    // 43, so it needs at least 44.
    EXPECT_GT(best, (struck.width() - 16) * 8 / 10);
}

TEST(KitBadgeTest, RendersEveryTone)
{
    test::RenderSheet sheet(u"kit-badge"_s, 4);
    // Listed in the order of KitBadge::tones, as the loop pairs them by index.
    const QString names[] = { u"plain"_s, u"ok"_s, u"warn"_s, u"bad"_s, u"info"_s, u"soft"_s, u"moving"_s, u"cloud"_s,
        u"local"_s, u"tag"_s, u"strike"_s };
    for (size_t i = 0; i < KitBadge::tones.size(); ++i)
        sheet.add(names[i], new KitBadge({ u"RUNNING"_s, KitBadge::tones.at(i) }));
    sheet.add(u"glyph, cloud"_s, new KitBadge({ u"Cloud"_s, KitBadge::Tone::cloud, KitGlyph::cloud }));
    sheet.add(u"glyph, moving"_s, new KitBadge({ u"Moving"_s, KitBadge::Tone::moving, KitGlyph::arrow }));
    sheet.add(u"glyph, warn"_s, new KitBadge({ u"Needs a key"_s, KitBadge::Tone::warn, KitGlyph::warning }));
    const QImage light = sheet.renderChecked();
    // One word in every tone: each tone its own colours.
    // (The local tone wears the plain one's colours.)
    for (size_t i = 1; i < KitBadge::tones.size(); ++i) {
        if (names[i] != u"local"_s)
            sheet.expectCellsDiffer(light, names[0], names[i]);
    }
}
