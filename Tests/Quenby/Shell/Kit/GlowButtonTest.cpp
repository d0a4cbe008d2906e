/*
 * Checks that a glow button is the kit's own button in its glow style, with a smaller set of props
 * and an optional symbol. The tests compare it with a plain kit button or a glow button without
 * the symbol, by size hint and by rendered picture. The symbol is measured in an enlarged picture
 * by finding the pixels in the title's colour. The last test clicks the button and then swaps its
 * props.
 */
#include "Shell/Kit/GlowButton.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

QImage glowPicture(QWidget &button)
{
    button.resize(button.sizeHint());
    return test::picture(button);
}

// Drawn four pixels to the point, so thin strokes cover whole pixels.
QImage glowPictureFine(QWidget &button)
{
    button.resize(button.sizeHint());
    QImage image(button.size() * 4, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    // Only children are drawn besides the button itself, not the window background, so the picture
    // stays transparent where nothing is painted.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The box around the pixels drawn in `color` (within a little) at full strength.
QRect glowInkIn(const QImage &image, const QColor &color)
{
    // Starts null, and joining a null rectangle with a pixel gives that pixel. If no pixel matches
    // it stays empty, which the caller asserts against.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test::sameColor(image.pixelColor(x, y), color, 24))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class GlowButtonTest : public ::testing::Test
{
protected:
    GlowButtonTest() { WorkspaceFont::registerUnbundled(); }

    // A member, so the pin lasts for the whole test; a local in the constructor would end before
    // the test body began.
    const KitMotion::Pin still { false };
};

TEST_F(GlowButtonTest, IsTheKitGlowButtonOfItsSize)
{
    for (const bool small : { false, true }) {
        SCOPED_TRACE(small);
        GlowButton button({ .title = u"New agent"_s, .small = small });
        // GlowButton has props() of its own, which hides the base one, so the kit's props are
        // asked for by class name.
        EXPECT_EQ(button.KitButton::props().style, KitButton::Style::glow);
        EXPECT_EQ(button.KitButton::props().size, small ? KitButton::Size::sm : KitButton::Size::md);
        EXPECT_EQ(button.text(), u"New agent"_s);
        EXPECT_FALSE(button.KitButton::props().look.has_value());
    }
}

TEST_F(GlowButtonTest, WithoutASymbolItShowsOnlyItsTitle)
{
    GlowButton plain({ .title = u"New agent"_s });
    KitButton kit({ .title = u"New agent"_s, .style = KitButton::Style::glow });
    EXPECT_EQ(plain.sizeHint(), kit.sizeHint());
    // Compared pixel for pixel, so any space kept for a missing symbol would show here.
    EXPECT_EQ(glowPicture(plain), glowPicture(kit));
}

TEST_F(GlowButtonTest, ASymbolComesSevenPointsBeforeTheTitleAtElevenPointsWhenSmall)
{
    for (const bool small : { true, false }) {
        SCOPED_TRACE(small);
        const qreal side = small ? 11 : 12;
        GlowButton plain({ .title = u"New agent"_s, .small = small });
        GlowButton marked({ .title = u"New agent"_s, .symbol = u"plus"_s, .small = small });
        const KitButtonStyle style { KitButton::Style::glow, small ? KitButton::Size::sm : KitButton::Size::md };
        EXPECT_DOUBLE_EQ(KitButtonStyle::metrics(style.size).symbolSize, side);
        const QSizeF natural = style.naturalSize(u"New agent"_s, std::nullopt, u"plus"_s);
        EXPECT_DOUBLE_EQ(natural.width(), style.naturalSize(u"New agent"_s, std::nullopt).width() + side + 7);
        // The symbol adds its side and a gap of 7, so 18 when small and 19 otherwise. The
        // tolerance of 1 is for the hint being in whole points.
        EXPECT_NEAR(marked.sizeHint().width() - plain.sizeHint().width(), side + 7, 1);

        // Alone, the plus is drawn in the title's colour in a square of its side, centred.
        GlowButton alone({ .title = QString(), .symbol = u"plus"_s, .small = small });
        // With an empty title the symbol is the only thing left to be drawn in the title's colour.
        const QImage image = glowPictureFine(alone);
        const QRectF body = KitOutsetItem::body(alone);
        // Held as a QRectF, so that the centre is not cut to a whole pixel.
        const QRectF plus = QRectF(glowInkIn(image, Theme::textInverse())).adjusted(0, 0, 0, 0);
        ASSERT_FALSE(plus.isEmpty());
        // The plus spans three quarters of its square (its arms end 2 of 16 in from each side).
        EXPECT_NEAR(plus.width() / 4, side * 0.75, 0.75);
        // Pixels are divided by 4 to get points. When small the span is 11 * 0.75 = 8.25 points,
        // or 33 pixels.
        EXPECT_NEAR(plus.height() / 4, side * 0.75, 0.75);
        EXPECT_NEAR(plus.center().x() / 4, body.center().x(), 0.5);
        EXPECT_NEAR(plus.center().y() / 4, body.center().y(), 0.5);
    }
}

TEST_F(GlowButtonTest, AClickRunsTheActionAndNewPropsReplaceTheOld)
{
    int runs = 0;
    QWidget page;
    auto *button = new GlowButton({ .title = u"New agent"_s, .action = [&runs] { ++runs; } }, &page);
    button->resize(button->sizeHint());
    test::layOut(page, 200);
    QTest::mouseClick(button, Qt::LeftButton, {}, KitOutsetItem::body(*button).center());
    EXPECT_EQ(runs, 1);
    const int wide = button->sizeHint().width();
    // The new props have no action, and they replace the old ones whole, so the click below must
    // leave the count at 1.
    button->setProps({ .title = u"Go"_s, .symbol = u"mic"_s, .small = true });
    EXPECT_EQ(button->props().symbol, u"mic"_s);
    EXPECT_EQ(button->KitButton::props().symbol, u"mic"_s);
    // Narrower in spite of the added symbol, through the shorter title and the small size.
    EXPECT_LT(button->sizeHint().width(), wide);
    button->click();
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace quenby
