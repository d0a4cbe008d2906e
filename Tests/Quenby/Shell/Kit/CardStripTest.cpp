/*
 * Draws card strips off screen and checks their colours, words, meter and spacing. The colour test
 * reads single pixels of a picture, while the layout tests lay a strip out at a fixed width and
 * compare the frames of the pieces found by identifier. The last test renders a sheet of sample
 * strips at two widths and compares one of its images with a stored picture. Theme colours depend
 * on the appearance in force, so the colour test pins that before it reads any.
 */
#include "Shell/Kit/CardStrip.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLayout>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

namespace Theme = WorkspaceTheme;
using Tone = CardStrip::Tone;

// Scales the alpha the colour already has instead of replacing it: 0.5 on an opaque colour gives
// 0.5, on a half transparent one 0.25.
QColor withOpacity(QColor color, float opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

TEST(CardStripTest, EachToneFillsAndBordersAsItsTableSays)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Must come before the table below, whose colours are read from the theme for the pinned
        // appearance.
        const ScopedAppearance pinned(appearance);
        const QColor ground = Theme::background();
        const struct
        {
            Tone tone;
            // Translucent colours are blended with what lies under them first, because a picture
            // holds only the mixed result.
            QColor fill; // as seen on the ground
            QColor border; // as seen on the fill
            bool dashed;
        } cases[] = {
            { Tone::asleep, ground, over(Theme::lineStrong(), ground), true },
            { Tone::moving, Theme::accentTint(),
                over(appearance == Appearance::dark ? withOpacity(Theme::coral(), 0.5f) : Theme::coral(),
                    Theme::accentTint()),
                true },
            { Tone::warn, Theme::warnBG(), over(Theme::warnLine(), Theme::warnBG()), false },
            { Tone::bad, Theme::badBG(), over(Theme::badLine(), Theme::badBG()), false },
        };
        for (const auto &c : cases) {
            // The trace shows the tone's number, with 10 added in the dark appearance.
            SCOPED_TRACE(int(c.tone) + (appearance == Appearance::dark ? 10 : 0));
            CardStrip strip({ .tone = c.tone, .text = u"Asleep"_s });
            layOut(strip, 300);
            const QImage image = picture(strip, ground);
            // Samples the fill near the trailing end at mid height, clear of the short word at the
            // other end and of the border.
            EXPECT_TRUE(sameColor(image.pixelColor(280, strip.height() / 2), c.fill));
            // Along the top edge, away from the corners: border ink, and gaps in a dashed one.
            int inked = 0;
            int gaps = 0;
            // Covers 272 pixels, from 14 to 285. A pixel blended at a dash's edge may match
            // neither colour and is then left out of both counts.
            for (int x = 14; x < 286; ++x) {
                const QColor seen = image.pixelColor(x, 0);
                inked += sameColor(seen, c.border, 3) ? 1 : 0;
                gaps += sameColor(seen, c.fill, 3) ? 1 : 0;
            }
            // A dashed edge inks about 4 in 7 of the 272 pixels, some 155, and a solid one nearly
            // all, so 100 leaves room for blended pixels in either case.
            EXPECT_GT(inked, 100);
            if (c.dashed) {
                // 4 on, 3 off.
                EXPECT_NEAR(double(gaps) / (inked + gaps), 3.0 / 7, 0.06);
            } else {
                EXPECT_EQ(gaps, 0);
            }
        }
    }
}

// The lead and the text are two runs of one wrapping text, so they flow together as a sentence.
// The space between them belongs to the bold run.
TEST(CardStripTest, WordsAreTheBoldLeadThenTheTextInTheTonesColour)
{
    const struct
    {
        Tone tone;
        Theme::Token color;
    } cases[] = {
        { Tone::asleep, Theme::Token::secondary },
        { Tone::moving, Theme::Token::ink },
        { Tone::warn, Theme::Token::ink },
        { Tone::bad, Theme::Token::ink },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tone));
        CardStrip strip({ .tone = c.tone, .lead = u"Paused"_s, .text = u"Out of credits"_s });
        auto *words = byIdentifier<KitWrapText>(strip, u"strip-text"_s);
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text(), u"Paused Out of credits"_s);
        EXPECT_EQ(words->props().color, c.color);
        ASSERT_EQ(words->props().runs.size(), 2);
        EXPECT_EQ(words->props().runs[0].text, u"Paused "_s);
        EXPECT_EQ(words->props().runs[0].font, WorkspaceFont::font(12, QFont::Bold));
        EXPECT_EQ(words->props().runs[1].font, WorkspaceFont::font(12));
    }
    CardStrip plain({ .tone = Tone::warn, .text = u"Out of credits"_s });
    // Without a lead there is no empty bold run in front, just the text.
    EXPECT_EQ(byIdentifier<KitWrapText>(plain, u"strip-text"_s)->props().runs.size(), 1);
}

TEST(CardStripTest, ShowsANinetyPointMeterWhileWorkingOrWithProgress)
{
    // Motion is pinned on for the whole test, because the sweep checked at the end is an
    // animation.
    const KitMotion::Pin moving(true);
    const struct
    {
        std::optional<double> progress;
        bool working;
        bool meter;
    } cases[] = {
        { std::nullopt, false, false },
        { std::nullopt, true, true },
        { 0.6, false, true },
        { 0.6, true, true },
    };
    for (const auto &c : cases) {
        // Adds 10 when there is a progress and 1 when working, so 11 means both.
        SCOPED_TRACE(int(c.working) + (c.progress ? 10 : 0));
        CardStrip strip(
            { .tone = Tone::moving, .text = u"Moving to the cloud"_s, .progress = c.progress, .working = c.working });
        layOut(strip, 360);
        auto *meter = byIdentifier<KitMeter>(strip, u"strip-meter"_s);
        ASSERT_NE(meter, nullptr);
        // The meter widget exists in each case and is merely hidden when not needed, whereas
        // strip.meter() is null then.
        EXPECT_EQ(shownIn(strip, meter), c.meter);
        EXPECT_EQ(strip.meter() != nullptr, c.meter);
        if (!c.meter)
            continue;
        EXPECT_EQ(meter->width(), 90);
        EXPECT_EQ(meter->props().fraction, c.progress);
        EXPECT_FALSE(meter->props().outlined);
        EXPECT_EQ(meter->props().fill, KitMeter::Fill::glow);
        // At the trailing edge, inside the 10-point padding, and sweeping without a progress.
        EXPECT_EQ(strip.width() - frameIn(strip, *meter).right() - 1, 10);
        // A known progress wins over working: with 0.6 and working both set, the meter shows the
        // fraction and does not sweep.
        EXPECT_EQ(meter->sweepAnimation() != nullptr, !c.progress);
    }
}

// Measures the padding around the pieces, then takes the button and the glyph away to see that
// their space is given back.
TEST(CardStripTest, PadsItsRowAndEndsWithTheTrailingPiece)
{
    int starts = 0;
    auto *start = new KitButton(
        { .title = u"Start"_s, .style = KitButton::Style::outline, .size = KitButton::Size::sm, .action = [&starts] {
             ++starts;
         } });
    KitIdentity::setIdentifier(*start, u"strip-start"_s);
    CardStrip strip({ .tone = Tone::asleep, .glyph = KitGlyph::moon, .text = u"Start it to begin"_s }, start);
    layOut(strip, 360);
    ASSERT_EQ(byIdentifier<KitButton>(strip, u"strip-start"_s), start);
    ASSERT_EQ(strip.trailing(), start);
    const QRect button = frameIn(strip, *start);
    // QRect's right() is the last pixel inside, hence the extra 1: in a strip 360 wide the
    // button's last pixel is 349, and 360 - 349 - 1 = 10.
    EXPECT_EQ(strip.width() - button.right() - 1, 10);
    EXPECT_NEAR(button.center().y(), strip.height() / 2.0, 1);
    // The button is the tallest piece, so it sets the height, with 7 points above it and 7 below.
    EXPECT_EQ(strip.height(), button.height() + 14);
    // The glyph takes 13 points and 8 of spacing before the words.
    const QRect words = frameIn(strip, *byIdentifier<QWidget>(strip, u"strip-text"_s));
    EXPECT_EQ(words.left(), 10 + 13 + 8);
    start->click();
    EXPECT_EQ(starts, 1);

    // Replacing the trailing piece deletes the old one.
    QPointer<KitButton> old(start);
    // The pointer is checked with no event loop in between, so the old piece has to be deleted at
    // once, not later.
    strip.setTrailing(nullptr);
    EXPECT_TRUE(old.isNull());
    // The new props replace the whole set: leaving the glyph out removes it, and the words move
    // from 31 back to the padding at 10.
    strip.setProps({ .tone = Tone::asleep, .text = u"Start it to begin"_s });
    // A window keeps the smallest size its layout last asked for until the layout runs again.
    strip.layout()->activate();
    layOut(strip, 360);
    EXPECT_EQ(frameIn(strip, *byIdentifier<QWidget>(strip, u"strip-text"_s)).left(), 10);
    // With the button gone the words set the height, under the same 14 points of padding.
    EXPECT_EQ(strip.height(), byIdentifier<QWidget>(strip, u"strip-text"_s)->height() + 14);
}

// Shows each tone with short and long words, to see how they wrap beside a button or a meter.
TEST(CardStripTest, RendersEveryToneNarrowAndWide)
{
    for (const int width : { 240, 420 }) {
        RenderSheet sheet(u"kit-card-strip-%1"_s.arg(width));
        const struct
        {
            const char *caption;
            CardStrip::Props props;
            bool button;
        } pieces[] = {
            { "asleep, button", { .tone = Tone::asleep, .glyph = KitGlyph::moon, .text = u"Start it to begin"_s },
                true },
            { "moving, working",
                { .tone = Tone::moving, .lead = u"Moving"_s, .text = u"to the cloud"_s, .working = true }, false },
            { "moving, progress", { .tone = Tone::moving, .text = u"Copying files"_s, .progress = 0.35 }, false },
            { "warn",
                { .tone = Tone::warn, .glyph = KitGlyph::warning, .lead = u"Paused"_s, .text = u"Out of credits"_s },
                true },
            { "bad, long",
                { .tone = Tone::bad,
                    .glyph = KitGlyph::x,
                    .lead = u"Failed"_s,
                    .text = u"The runtime stopped while it was starting; its log has the details."_s },
                true },
        };
        for (const auto &piece : pieces) {
            QWidget *trailing = piece.button
                ? new KitButton(
                    { .title = u"Start"_s, .style = KitButton::Style::outline, .size = KitButton::Size::sm })
                : nullptr;
            auto *strip = new CardStrip(piece.props, trailing);
            // Leaves 32 points of the sheet's width free, so the strips are 208 and 388 wide.
            strip->setFixedWidth(width - 32);
            sheet.add(QString::fromUtf8(piece.caption), strip);
        }
        const QImage light = sheet.renderAll(width);
        // Only the wide light sheet is compared with a stored picture; the narrow one is rendered
        // without a comparison.
        if (width == 420) {
            EXPECT_LT(RenderSheet::goldenDifference(
                          light, RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-card-strip-light.png"_s)),
                0.01);
        }
    }
}
