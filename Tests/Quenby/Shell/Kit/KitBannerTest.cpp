/*
 * Checks a banner's words, button, glyph, layout and drawing. Most tests build a KitBanner from
 * props, lay it out at a width, then read its child widgets or sample pixels of its picture.
 * Layout comes before geometry or pixels are read, and again after setProps where that changes the
 * shape. The button rules run through several tests: it needs a title and an action, an inline
 * banner never has one, and its presence decides whether the message is centred or sits at the
 * top.
 */
#include "Shell/Kit/KitBanner.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitTone.h"
#include "Support/LogCapture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Finds the message widget by its object name, and gives null when no child has that name; callers
// rely on the name staying as it is.
QWidget *messageOf(const KitBanner &banner)
{
    return banner.findChild<QWidget *>(u"banner-text"_s);
}

} // namespace

TEST(KitBannerTest, LeadGetsAFullStopUnlessItAlreadyEndsASentence)
{
    // Pairs of a lead and what becomes of it: a full stop is added unless the lead already ends in
    // one or in ? ! : or …, and an empty lead stays empty.
    const struct
    {
        QString lead;
        QString shown;
    } cases[] = {
        { u"Heads up"_s, u"Heads up."_s },
        { u"Couldn’t check for updates."_s, u"Couldn’t check for updates."_s },
        { u"Ready?"_s, u"Ready?"_s },
        { u"Done!"_s, u"Done!"_s },
        { u"Note:"_s, u"Note:"_s },
        { u"Waiting…"_s, u"Waiting…"_s },
        { u""_s, u""_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lead.toStdString());
        EXPECT_EQ(KitBanner::sentence(c.lead), c.shown);
    }
}

TEST(KitBannerTest, ShowsLeadSentenceThenMessageAndReadsThemOutTogether)
{
    KitBanner banner({ .tone = KitTone::bad, .lead = u"Couldn’t check for updates"_s, .text = u"Try again."_s });
    // The lead gains its full stop and one space before the message; with no lead, as below,
    // neither is added.
    EXPECT_EQ(banner.shownText(), u"Couldn’t check for updates. Try again."_s);
    EXPECT_EQ(banner.accessibleName(), banner.shownText());

    banner.setProps({ .tone = KitTone::bad, .text = u"Only the message."_s });
    EXPECT_EQ(banner.shownText(), u"Only the message."_s);
}

TEST(KitBannerTest, MessageIsShownAsWrittenNeverAsMarkup)
{
    // The text holds a tag and an entity, so treating it as rich text would change either the
    // shown or the spoken words.
    const QString text = u"<a href=\"https://example.com\">link</a> &amp;"_s;
    KitBanner banner({ .lead = u"<i>lead</i>"_s, .text = text });
    EXPECT_EQ(banner.shownText(), u"<i>lead</i>. "_s + text);
    EXPECT_EQ(messageOf(banner)->accessibleName(), banner.shownText());
}

TEST(KitBannerTest, InlineFormUsesTwelvePointsWhateverSizeIsGiven)
{
    KitBanner banner({ .text = u"Message"_s, .size = 15 });
    EXPECT_DOUBLE_EQ(banner.textSize(), 15);
    // Kept from the full form as the yardstick: the inline form below has the same words and given
    // size, so a lower height comes from the 12-point type.
    const int fullHeight = messageOf(banner)->sizeHint().height();
    banner.setProps({ .text = u"Message"_s, .size = 15, .isInline = true });
    EXPECT_DOUBLE_EQ(banner.textSize(), 12);
    EXPECT_LT(messageOf(banner)->sizeHint().height(), fullHeight);
}

TEST(KitBannerTest, LeadIsDrawnHeavierThanTheMessage)
{
    // The same words as lead and as message: as a lead they are semibold and so wider. The
    // workspace's own proportional face decides that; a monospaced stand-in would not.
    WorkspaceFont::registerUnbundled();
    KitBanner asLead({ .lead = u"Couldn’t check for updates."_s, .text = u""_s });
    // The trailing space here rules out that a space after the lead makes up the greater width.
    KitBanner asMessage({ .text = u"Couldn’t check for updates. "_s });
    EXPECT_GT(messageOf(asLead)->sizeHint().width(), messageOf(asMessage)->sizeHint().width());
}

TEST(KitBannerTest, SitsOnItsToneFill)
{
    // The override is not tied to a scope, so the test clears it itself at the end. The checks in
    // the loop are EXPECTs, which go on after a failure, so that line is still reached.
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    for (KitTone tone : { KitTone::ok, KitTone::warn, KitTone::bad, KitTone::info }) {
        SCOPED_TRACE(int(tone));
        KitBanner banner({ .tone = tone, .text = u"Message"_s });
        layOut(banner, 300);
        const QImage image = picture(banner);
        // Inside the border, in the right padding.
        const QColor fill = image.pixelColor(banner.width() - 6, banner.height() / 2);
        EXPECT_TRUE(sameColor(fill, toneColors(tone).fill)) << fill.name(QColor::HexArgb).toStdString();
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(KitBannerTest, LongMessageWrapsAndTheBannerGrows)
{
    KitBanner banner({ .tone = KitTone::info, .text = u"A short one."_s });
    layOut(banner, 240);
    const int oneLine = banner.height();
    banner.setProps({ .tone = KitTone::info,
        .text = u"A much longer message that cannot fit on one line of a narrow banner and so wraps."_s });
    layOut(banner, 240);
    EXPECT_GT(banner.height(), oneLine + 10);
    // 10 points of padding above and below the words.
    EXPECT_EQ(messageOf(banner)->geometry().top(), 10);
    // QRect::bottom() is top + height - 1, hence the extra 1: a message 16 high at top 10 has its
    // bottom at 25, and a banner 36 high leaves 10.
    EXPECT_EQ(banner.height() - messageOf(banner)->geometry().bottom() - 1, 10);
}

TEST(KitBannerTest, ButtonTakesItsStyleFromItsRoleAndRunsTheAction)
{
    // Each role is paired with the one button style it must lead to. The title, size and place
    // stay the same for all of them.
    const struct
    {
        KitRole role;
        KitButton::Style style;
    } cases[] = {
        { KitRole::pageAdd, KitButton::Style::glow },
        { KitRole::primary, KitButton::Style::ink },
        { KitRole::secondary, KitButton::Style::outline },
        { KitRole::danger, KitButton::Style::danger },
        { KitRole::deleteConfirm, KitButton::Style::destructive },
        { KitRole::cancel, KitButton::Style::ghost },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.role));
        int runs = 0;
        KitBanner banner({ .tone = KitTone::bad,
            .text = u"Something went wrong."_s,
            .button = u"Dismiss"_s,
            .buttonRole = c.role,
            .action = [&runs] { ++runs; } });
        layOut(banner, 400);
        KitButton *button = banner.button();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(shownIn(banner, button));
        EXPECT_EQ(button->props().title, u"Dismiss"_s);
        EXPECT_EQ(button->props().style, c.style);
        EXPECT_EQ(button->props().size, KitButton::Size::sm);
        // At the trailing edge, inside the 12-point padding.
        EXPECT_EQ(banner.width() - KitOutsetItem::frame(*button).right() - 1, 12);
        button->click();
        EXPECT_EQ(runs, 1);
    }
}

TEST(KitBannerTest, InlineBannerNeverShowsItsButton)
{
    KitBanner banner({ .text = u"Message"_s, .button = u"Dismiss"_s, .isInline = true });
    layOut(banner, 400);
    EXPECT_EQ(banner.button(), nullptr);
    EXPECT_FALSE(shownIn(banner, banner.findChild<QWidget *>(u"banner-button"_s)));
}

TEST(KitBannerTest, AShownButtonWithoutAnActionIsRefused)
{
    // Inline banners never show their button, so they may carry a title alone.
    KitBanner quiet({ .text = u"Message"_s, .button = u"Open"_s, .isInline = true });
    EXPECT_EQ(quiet.button(), nullptr);
    // In every build: the banner shows its words without the button, and the log says why.
    LogCapture log("kit.banner");
    // The title has no action, so the banner must drop it from its own props as well as leave out
    // the button.
    KitBanner made({ .text = u"Message"_s, .button = u"Allow"_s });
    layOut(made, 400);
    EXPECT_EQ(made.button(), nullptr);
    EXPECT_FALSE(made.props().button.has_value());
    EXPECT_FALSE(shownIn(made, made.findChild<QWidget *>(u"banner-button"_s)));
    EXPECT_EQ(made.shownText(), u"Message"_s);
    // Starts out valid, so the refusal is also checked when setProps takes the action away from a
    // button already shown.
    KitBanner later({ .text = u"Later"_s, .button = u"Retry"_s, .action = [] {} });
    layOut(later, 400);
    ASSERT_NE(later.button(), nullptr);
    later.setProps({ .text = u"Later"_s, .button = u"Retry"_s });
    layOut(later, 400);
    EXPECT_EQ(later.button(), nullptr);
    EXPECT_FALSE(shownIn(later, later.findChild<QWidget *>(u"banner-button"_s)));
    const QList<LogCapture::Line> lines = log.entries();
    // One line for each refused title, in the order they were set. The count is asserted because
    // at(0) and at(1) need both entries.
    ASSERT_EQ(lines.size(), 2);
    for (const LogCapture::Line &line : lines) {
        EXPECT_EQ(line.type, QtWarningMsg);
        EXPECT_TRUE(line.message.contains(u"has no action"_s)) << line.message.toStdString();
    }
    EXPECT_TRUE(lines.at(0).message.contains(u"Allow"_s));
    EXPECT_TRUE(lines.at(1).message.contains(u"Retry"_s));
}

TEST(KitBannerTest, FullBannerWithAButtonCentresItsMessageElseTopAligns)
{
    for (const bool withButton : { false, true }) {
        SCOPED_TRACE(withButton ? "button" : "no button");
        // An action goes in both times and does nothing without a title, so the button is the one
        // difference between the two passes.
        KitBanner banner({ .text = u"Short."_s,
            .button = withButton ? std::optional(u"Dismiss"_s) : std::nullopt,
            .action = [] {},
            .size = 12.5 });
        layOut(banner, 400);
        const QRect message = messageOf(banner)->geometry();
        if (withButton) {
            // QRect::center() gives whole pixels while half the height may end in .5, so one pixel
            // of difference is allowed.
            EXPECT_NEAR(message.center().y(), banner.height() / 2.0, 1);
            EXPECT_GT(message.top(), 10);
        } else {
            EXPECT_EQ(message.top(), 10);
        }
    }
}

TEST(KitBannerTest, ShowsItsToneGlyphUnlessItNamesItsOwn)
{
    // No glyph in the props means the tone picks it; the last row sets a lock on a bad tone, which
    // must win over the x.
    const struct
    {
        KitTone tone;
        std::optional<KitGlyph> glyph;
        KitGlyph shown;
    } cases[] = {
        { KitTone::ok, std::nullopt, KitGlyph::check },
        { KitTone::warn, std::nullopt, KitGlyph::warning },
        { KitTone::bad, std::nullopt, KitGlyph::x },
        { KitTone::info, std::nullopt, KitGlyph::info },
        { KitTone::bad, KitGlyph::lock, KitGlyph::lock },
    };
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    for (const auto &c : cases) {
        SCOPED_TRACE(KitGlyphs::rawValue(c.shown).toStdString());
        KitBanner banner({ .tone = c.tone, .text = u"Message"_s, .glyph = c.glyph });
        EXPECT_EQ(banner.shownGlyph(), c.shown);
        layOut(banner, 300);
        // The glyph is drawn in the tone's text colour in the leading padding.
        const QImage image = picture(banner);
        // Searches columns 12 to 25 over the full height and stops at the first match. One pixel
        // close to the tone's text colour is enough, so the glyph's exact shape does not matter.
        bool toned = false;
        for (int y = 0; y < image.height() && !toned; ++y)
            for (int x = 12; x < 26 && !toned; ++x)
                toned = sameColor(image.pixelColor(x, y), toneColors(c.tone).text, 10);
        EXPECT_TRUE(toned);
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}

TEST(KitBannerTest, EachToneDrawsItsBorderAndTheInlineFormRoundsLess)
{
    const ScopedAppearance pinned(Appearance::dark);
    for (KitTone tone : { KitTone::ok, KitTone::warn, KitTone::bad, KitTone::info }) {
        SCOPED_TRACE(int(tone));
        KitBanner banner({ .tone = tone, .text = u"Message"_s });
        layOut(banner, 300);
        const QImage image = picture(banner);
        const KitToneColors colors = toneColors(tone);
        // Column 150 is the middle of a banner 300 wide, far from the rounded corners. The border
        // is one pixel thick: row 0 shows it blended over the fill and row 1 is fill alone.
        EXPECT_TRUE(sameColor(image.pixelColor(150, 0), over(colors.border, colors.fill), 3));
        EXPECT_TRUE(sameColor(image.pixelColor(150, 1), colors.fill));
    }
    // The clear pixels in a corner: fewer with the inline form's radius 8 than with 10.
    const auto clearInCorner = [](bool isInline) {
        KitBanner banner({ .text = u"Message"_s, .isInline = isInline });
        layOut(banner, 300);
        const QImage image = picture(banner);
        int clear = 0;
        // Counts fully transparent pixels in the top left 8 by 8 square. A larger radius cuts more
        // of the corner away, so the count grows with it.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                clear += image.pixelColor(x, y).alpha() == 0 ? 1 : 0;
        return clear;
    };
    EXPECT_GT(clearInCorner(false), clearInCorner(true));
    // The inline form must still be rounded: square corners would give 0.
    EXPECT_GT(clearInCorner(true), 0);
}

TEST(KitBannerTest, RendersEveryToneAndFormNarrowAndWide)
{
    // Both widths get their own sheet, and 32 is taken off for the banners, making them 248 and
    // 488 wide.
    for (const int width : { 280, 520 }) {
        RenderSheet sheet(u"kit-banner-%1"_s.arg(width));
        const struct
        {
            const char *caption;
            KitBanner::Props props;
        } pieces[] = {
            { "ok", { .tone = KitTone::ok, .text = u"Dictation is ready."_s } },
            { "warn with lead",
                { .tone = KitTone::warn,
                    .lead = u"Accessibility is off"_s,
                    .text = u"Turn it on so dictation can type into other apps."_s } },
            { "bad with lead and button",
                { .tone = KitTone::bad,
                    .lead = u"Couldn’t check for updates"_s,
                    .text = u"The server did not answer."_s,
                    .button = u"Try Again"_s,
                    .buttonRole = KitRole::secondary,
                    .action = [] {} } },
            { "info with danger button",
                { .tone = KitTone::info,
                    .text = u"This agent keeps running in the cloud."_s,
                    .button = u"Stop"_s,
                    .buttonRole = KitRole::danger,
                    .action = [] {} } },
            { "inline warn (button never shown)",
                { .tone = KitTone::warn,
                    .text = u"Microphone access is off."_s,
                    .button = u"Open"_s,
                    .isInline = true } },
            { "own glyph, size 14",
                { .tone = KitTone::info,
                    .text = u"Signed in on this computer."_s,
                    .size = 14,
                    .glyph = KitGlyph::lock } },
        };
        for (const auto &piece : pieces) {
            auto *banner = new KitBanner(piece.props);
            banner->setFixedWidth(width - 32);
            sheet.add(QString::fromUtf8(piece.caption), banner);
        }
        const QImage light = sheet.renderAll(width);
        // The stored picture is compared at the wide width alone, with the light image that
        // renderAll returns. The difference must stay under 0.01.
        if (width == 520) {
            EXPECT_LT(RenderSheet::goldenDifference(
                          light, RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-banner-light.png"_s)),
                0.01);
        }
    }
}
