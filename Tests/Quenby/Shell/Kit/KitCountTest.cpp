#include "Shell/Kit/KitCount.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(KitCountTest, ShowsTheNumberInAtLeastAnEighteenPointBubble)
{
    const struct
    {
        int count;
        QString text;
    } cases[] = { { 0, u"0"_s }, { 1, u"1"_s }, { 42, u"42"_s }, { 12345, u"12345"_s }, { -3, u"-3"_s } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(KitCount::text(c.count), c.text);
        const QSizeF bubble = KitCount::size(c.count);
        EXPECT_EQ(bubble.height(), 18);
        EXPECT_GE(bubble.width(), 18);
    }
    // The digits with 5 points either side, or 18 when that is less.
    const QFontMetricsF digits(WorkspaceFont::mono(10.5, QFont::DemiBold));
    for (const int count : { 1, 12345 })
        EXPECT_DOUBLE_EQ(
            KitCount::size(count).width(), std::max(18.0, digits.horizontalAdvance(KitCount::text(count)) + 10));
    EXPECT_GT(KitCount::size(12345).width(), 18);
    KitCount widget({ 12345 });
    EXPECT_EQ(widget.sizeHint().width(), int(std::ceil(KitCount::size(12345).width())));
    EXPECT_EQ(widget.accessibleName(), u"12345"_s);
}

TEST(KitCountTest, BubbleIsCoralWithTheDigitsInTheOnGlowColour)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::dark);
    KitCount count({ 7 });
    count.resize(count.sizeHint());
    const QImage image = picture(count);
    // The capsule's flat middle, above the digit.
    EXPECT_TRUE(sameColor(image.pixelColor(9, 2), WorkspaceTheme::coral()));
    bool digit = false;
    for (int y = 4; y < 14 && !digit; ++y)
        for (int x = 5; x < 13 && !digit; ++x)
            digit = sameColor(image.pixelColor(x, y), WorkspaceTheme::onGlow(), 24);
    EXPECT_TRUE(digit);
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
