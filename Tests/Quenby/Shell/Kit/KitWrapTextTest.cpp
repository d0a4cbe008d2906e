/*
 * Checks how a text made of font runs is measured, wrapped, read out and painted. Expected widths
 * come from QFontMetricsF on the same fonts, with a small tolerance where rounding may differ,
 * while heights are compared with the text's own one-line height. The equal-digit mode is tested
 * apart, because there the text keeps a fixed width and does not wrap. The paint test looks for
 * one pixel of the right colour in each appearance.
 */
#include "Shell/Kit/KitWrapText.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Builds the props for a single run at size 13, the size the wrapping test measures with. A test
// that needs several runs, another size or a colour writes its props out in full.
KitWrapText::Props words(const QString &text, bool equalDigits = false)
{
    return { .runs = { { text, WorkspaceFont::font(13) } }, .equalDigits = equalDigits };
}

} // namespace

TEST(KitWrapTextTest, AsksForOneLineAtItsNaturalWidthAndWrapsToTheWidthGiven)
{
    WorkspaceFont::registerUnbundled();
    KitWrapText text(words(u"Finish in the browser window that opened."_s));
    const QFontMetricsF metrics(WorkspaceFont::font(13));
    EXPECT_NEAR(text.sizeHint().width(), metrics.horizontalAdvance(u"Finish in the browser window that opened."_s), 1);
    const int oneLine = text.sizeHint().height();
    EXPECT_EQ(text.heightForWidth(1000), oneLine);
    // The sentence needs at least three lines at 120 wide. The 1 taken off leaves room for
    // rounding when line heights are fractions: three lines of 15.6 make 47 rounded up, while 3 ×
    // 16 is 48.
    EXPECT_GE(text.heightForWidth(120), 3 * oneLine - 1);
    // Given the width and the height that belongs to it, so that the lines are counted at 120 and
    // not at the natural width.
    text.resize(120, text.heightForWidth(120));
    EXPECT_GE(text.lineCount(), 3);
    // A line feed starts a new line.
    KitWrapText twoLines(words(u"One\nTwo"_s));
    EXPECT_EQ(twoLines.heightForWidth(1000), 2 * oneLine);
}

TEST(KitWrapTextTest, ShowsMarkupAsWrittenAndReadsAsStaticText)
{
    const QString markup = u"<b>bold</b> &amp; <a href=\"x\">link</a>"_s;
    KitWrapText text(
        { .runs = { { u"Lead "_s, WorkspaceFont::font(13, QFont::DemiBold) }, { markup, WorkspaceFont::font(13) } } });
    EXPECT_EQ(text.text(), u"Lead "_s + markup);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&text);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), text.text());
    // Wider than the same characters read as markup would draw.
    const QFontMetricsF metrics(WorkspaceFont::font(13));
    // The 40 is a margin well above what the heavier weight of the first run could add, so only
    // the tags and the entity drawn as plain characters can make up the difference.
    EXPECT_GT(text.sizeHint().width(), metrics.horizontalAdvance(u"Lead bold & link"_s) + 40);
}

TEST(KitWrapTextTest, EqualDigitsTakeTheSameWidthWhateverTheDigits)
{
    WorkspaceFont::registerUnbundled();
    const QFont font = WorkspaceFont::font(12);
    const QFontMetricsF metrics(font);
    // The face's own digits differ in width, so the cells are what makes them equal.
    ASSERT_NE(metrics.horizontalAdvance(u"1111"_s), metrics.horizontalAdvance(u"0000"_s));
    // Both texts have the same shape, one colon and three digits, so their sizes can be equal only
    // if a 1 takes as much room as an 8.
    KitWrapText ones(words(u"1:11"_s, true));
    KitWrapText eights(words(u"8:88"_s, true));
    EXPECT_EQ(ones.sizeHint(), eights.sizeHint());
    EXPECT_FALSE(ones.hasHeightForWidth());
    EXPECT_EQ(ones.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Other characters keep their own width.
    KitWrapText digit(words(u"4"_s, true));
    KitWrapText minutes(words(u"4mm"_s, true));
    // Taking away the width of the lone digit leaves what the letters add, which must be their
    // plain advance. The tolerance of 2 covers the rounding of the two hints.
    EXPECT_NEAR(minutes.sizeHint().width() - digit.sizeHint().width(), metrics.horizontalAdvance(u"mm"_s), 2);
}

TEST(KitWrapTextTest, PaintsInItsTokenForTheAppearanceInForce)
{
    WorkspaceFont::registerUnbundled();
    // Built once, outside the loop, so the same widget has to follow the change of appearance; a
    // colour resolved at construction would fail in one of the two passes. The block characters
    // give wide solid areas with fully opaque pixels.
    KitWrapText text({ .runs = { { u"■■■■"_s, WorkspaceFont::font(20) } }, .color = WorkspaceTheme::Token::bad });
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        layOut(text, 200);
        const QImage image = picture(text);
        bool found = false;
        // Both loop conditions test the flag, so the first match ends the whole search and a later
        // pixel cannot overwrite it.
        for (int y = 0; y < image.height() && !found; ++y)
            for (int x = 0; x < image.width() && !found; ++x)
                found
                    = image.pixelColor(x, y).alpha() == 255 && sameColor(image.pixelColor(x, y), WorkspaceTheme::bad());
        EXPECT_TRUE(found);
    }
}
