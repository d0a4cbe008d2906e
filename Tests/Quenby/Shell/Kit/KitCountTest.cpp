/*
 * Checks a count bubble from its static text and size functions up to the drawn widget. The same
 * numbers are followed through the text, the width worked out from the digit cell, the accessible
 * name and finally the pixels.
 */
#include "Shell/Kit/KitCount.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(KitCountTest, ShowsPlainDecimalInAtLeastAnEighteenPointBubble)
{
    WorkspaceFont::registerUnbundled();
    // Never grouped, whatever the locale says.
    const QLocale previous;
    // German groups thousands with a dot, so locale-aware text for 1234 would read "1.234". The
    // default locale belongs to the whole process, so it is put back after the loop; the checks
    // between are EXPECTs, which do not leave the test early.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        qint64 count;
        QString text;
    } cases[] = { { 0, u"0"_s }, { 1, u"1"_s }, { 42, u"42"_s }, { 1234, u"1234"_s }, { 12345, u"12345"_s },
        { -3, u"-3"_s }, { 9007199254740993, u"9007199254740993"_s } };
    // The largest case is 2^53 + 1, which a double cannot hold: text made through one would end in
    // 992.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(KitCount::text(c.count), c.text);
        const QSizeF bubble = KitCount::size(c.count);
        EXPECT_EQ(bubble.height(), 18);
        EXPECT_GE(bubble.width(), 18);
        KitCount widget({ c.count });
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name), c.text);
    }
    QLocale::setDefault(previous);
    // Each digit in a cell as wide as the widest digit, 5 points either side, or 18 when that
    // is more.
    const qreal cell = KitCount::digitCell();
    const QFontMetricsF metrics(WorkspaceFont::mono(10.5, QFont::DemiBold));
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        EXPECT_GE(cell, metrics.horizontalAdvance(QChar(digit)));
    EXPECT_DOUBLE_EQ(KitCount::size(1).width(), std::max(18.0, cell + 10));
    EXPECT_DOUBLE_EQ(KitCount::size(1111).width(), 4 * cell + 10);
    EXPECT_DOUBLE_EQ(KitCount::size(1111).width(), KitCount::size(8888).width());
    // Only digits get the shared cell; the minus sign takes its own advance.
    EXPECT_DOUBLE_EQ(KitCount::size(-12).width(), 2 * cell + metrics.horizontalAdvance(u'-') + 10);
    KitCount widget({ 12345 });
    EXPECT_EQ(widget.sizeHint().width(), int(std::ceil(KitCount::size(12345).width())));
}

TEST(KitCountTest, BubbleIsCoralWithTheDigitsInTheOnGlowColour)
{
    const ScopedAppearance pinned(Appearance::dark);
    KitCount count({ 7 });
    count.resize(count.sizeHint());
    const QImage image = picture(count);
    // The capsule's flat middle, above the digit.
    EXPECT_TRUE(sameColor(image.pixelColor(9, 2), WorkspaceTheme::coral()));
    // Where a digit's strokes fall depends on the font, so the middle of the bubble is searched
    // for one pixel near the colour instead of reading a fixed point.
    bool digit = false;
    for (int y = 4; y < 14 && !digit; ++y)
        for (int x = 5; x < 13 && !digit; ++x)
            digit = sameColor(image.pixelColor(x, y), WorkspaceTheme::onGlow(), 24);
    EXPECT_TRUE(digit);
}

TEST(KitCountTest, RendersShortAndLongCounts)
{
    test::RenderSheet sheet(u"kit-count"_s, 6);
    for (const qint64 count : { 0, 1, 7, 42, 1111, 8888, 12345, -3 })
        sheet.add(QString::number(count), new KitCount({ count }));
    const QImage light = sheet.renderChecked();
    // Each count shows its own figures.
    sheet.expectCellsDiffer(light, u"1"_s, u"7"_s);
    // Both counts have bubbles of equal width, so size alone cannot make these cells differ.
    sheet.expectCellsDiffer(light, u"1111"_s, u"8888"_s);
}
