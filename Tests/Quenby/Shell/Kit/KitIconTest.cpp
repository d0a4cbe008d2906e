/*
 * Tests how a glyph is inked, both by KitIcon::paint into an image and by the KitIcon widget,
 * which takes its colour from the palette around it. The painted helper puts one glyph on a 40
 * point canvas, and inkTotal and inkedBounds turn pictures into numbers that can be compared
 * across sizes and pixel ratios. The last test lays out a specimen row for every glyph, renders
 * the sheet in both appearances at both ratios, and holds the light picture against a stored one.
 * During those renderings TintingSheet recolours the tinted icons just before they paint.
 */
#include "Shell/Kit/KitIcon.h"

#include "Shell/Kit/KitDecoration.h"
#include "Support/RenderSheet.h"
#include "Support/SourceTree.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Adds up alpha instead of counting pixels, so a half covered pixel counts for about half: two at
// 128 weigh about as much as one solid pixel at 255. This makes the total follow the drawn area
// smoothly as sizes change.
qint64 inkTotal(const QImage &image)
{
    qint64 total = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            total += qAlpha(image.pixel(x, y));
    return total;
}

QImage painted(KitGlyph glyph, qreal size, const QColor &color, qreal ratio = 1)
{
    // At ratio 2 the image has 80 by 80 pixels. Because the ratio is set before the painter opens,
    // the painter still works in 40 by 40 points and the same rectangle serves both ratios.
    QImage image(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    KitIcon::paint(painter, glyph, QRectF(0, 0, 40, 40), size, color);
    return image;
}

// One glyph as pages show it: as an icon widget at 13, 16 and 24 points in the foreground
// around it, and at 16 in the accent and the disabled text colour.
QWidget *specimen(KitGlyph glyph)
{
    // The row is returned without a parent and the layout makes the icons its children, so placing
    // or deleting the row takes care of them too.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const qreal size : { 13.0, 16.0, 24.0 })
        layout->addWidget(new KitIcon({ glyph, size }), 0, Qt::AlignVCenter);
    for (const WorkspaceTheme::Token token : { WorkspaceTheme::Token::accent, WorkspaceTheme::Token::textOff }) {
        auto *tinted = new KitIcon({ glyph, 16 });
        // Stores the token's number and not a colour, since the colour differs between appearances
        // and is looked up at paint time.
        tinted->setProperty("tint", int(token));
        layout->addWidget(tinted, 0, Qt::AlignVCenter);
    }
    return row;
}

// Tinted specimens take their token's colour in the appearance being rendered.
class TintingSheet final : public QObject
{
public:
    // Runs before the icon handles its paint event, so that same paint already uses the new
    // palette. The cast relies on the tint property being set on KitIcon objects only, as specimen
    // does.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->property("tint").isValid()) {
            auto *icon = static_cast<KitIcon *>(watched);
            QPalette palette = icon->palette();
            palette.setColor(icon->foregroundRole(),
                WorkspaceTheme::color(WorkspaceTheme::Token(watched->property("tint").toInt())));
            icon->setPalette(palette);
        }
        // The event must go on to the icon, which otherwise would not paint at all.
        return false;
    }
};

QString golden(const QString &name)
{
    return SourceTree::root() + u"/Tests/Quenby/Shell/Kit/Goldens/"_s + name;
}

} // namespace

TEST(KitIconTest, GlyphIsOnlyAMaskFilledWithTheGivenColour)
{
    const QColor coral(0xE0, 0x70, 0x50);
    const QImage image = painted(KitGlyph::warning, 16, coral);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Reading a colour back divides the premultiplied channels by alpha, which is coarse
            // for faint pixels: at alpha 4 a channel has only five possible steps. That is why
            // faint pixels are counted but their colour is judged only above 128.
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++inked;
            // Anti-aliased edges are the same colour, fainter; nothing of the markup's black.
            if (pixel.alpha() > 128) {
                EXPECT_TRUE(sameColor(QColor(pixel.red(), pixel.green(), pixel.blue()), coral, 6)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inked, 20);
}

TEST(KitIconTest, SizesScaleTheSameDrawingWithItsStroke)
{
    const QImage base = painted(KitGlyph::plus, 16, Qt::black);
    for (const qreal size : { 13.0, 14.0, 15.0, 16.0, 32.0 }) {
        SCOPED_TRACE(size);
        const QImage image = painted(KitGlyph::plus, size, Qt::black);
        // At 32 points the scale is 2, so the width should double and the ink be 4 times the base,
        // give or take 0.48. At 13 points it is 0.8125, which leaves about 0.66 of the ink.
        const qreal scale = size / 16;
        // Partly covered end pixels add at most one pixel at either end.
        EXPECT_NEAR(test::inkedBounds(image).width(), test::inkedBounds(base).width() * scale, 2);
        EXPECT_NEAR(test::inkedBounds(image).center().x(), 20, 1);
        // Length and stroke width both scale, so the ink grows with the square of the size.
        EXPECT_NEAR(double(inkTotal(image)) / inkTotal(base), scale * scale, 0.12 * scale * scale);
    }
}

TEST(KitIconTest, DrawsAtTheDevicesPixelRatio)
{
    const QImage sharp = painted(KitGlyph::check, 16, Qt::black, 2);
    const QRect bounds = test::inkedBounds(sharp);
    // The same drawing on twice the pixels, not a one-point picture stretched.
    EXPECT_NEAR(bounds.width(), 2 * test::inkedBounds(painted(KitGlyph::check, 16, Qt::black)).width(), 2);
}

TEST(KitIconTest, WidgetTakesTheForegroundOfItsSurroundings)
{
    QWidget host;
    KitIcon *icon = new KitIcon({ KitGlyph::x, 14 }, &host);
    EXPECT_EQ(icon->sizeHint(), QSize(14, 14));
    EXPECT_TRUE(icon->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The second colour shows that the icon follows a later change of its host's palette, not just
    // the one it first met.
    for (const QColor &color : { QColor(0x20, 0x80, 0x40), QColor(0xC0, 0x30, 0x30) }) {
        QPalette palette = host.palette();
        palette.setColor(QPalette::WindowText, color);
        host.setPalette(palette);
        icon->resize(14, 14);
        const QImage image = picture(*icon);
        // The centre of the cross is fully inked.
        EXPECT_TRUE(sameColor(image.pixelColor(7, 7), color, 8));
    }
}

TEST(KitIconTest, RenderedIntoAnImageOfRatioTwoIsAsSharpAsPaintedThere)
{
    // QWidget::render hands the widget a painter on the widget itself (ratio 1); the image's
    // ratio comes only through the painter's transform.
    QWidget host;
    host.resize(40, 40);
    KitIcon *icon = new KitIcon({ KitGlyph::check, 16 }, &host);
    // Centres the icon, as (40 - 16) / 2 is 12. It then covers the same points as the directly
    // painted glyph, which the pixel by pixel comparison depends on.
    icon->setGeometry(12, 12, 16, 16);
    QPalette palette = host.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    host.setPalette(palette);

    QImage rendered(QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    rendered.setDevicePixelRatio(2);
    rendered.fill(Qt::transparent);
    // Drawing the children alone leaves out the host's background, so the image stays transparent
    // around the ink, like the painted one.
    host.render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);

    // The leading colons are needed because the variable being declared hides the helper of the
    // same name.
    const QImage painted = ::painted(KitGlyph::check, 16, Qt::black, 2);
    ASSERT_EQ(test::inkedBounds(rendered), test::inkedBounds(painted));
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            differing += sameColor(rendered.pixelColor(x, y), painted.pixelColor(x, y), 4) ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

TEST(KitIconTest, IsDecorationToAssistiveTechnology)
{
    KitIcon icon({ KitGlyph::trash, 16 });
    EXPECT_TRUE(KitDecoration::isHidden(icon));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&icon);
    // Decoration still has an interface to ask. It is set apart by having no role and by being
    // reported as invisible and not focusable.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::NoRole);
    EXPECT_TRUE(face->state().invisible);
    EXPECT_FALSE(face->state().focusable);
}

TEST(KitIconTest, EveryGlyphRendersInBothAppearancesAtBothRatios)
{
    test::RenderSheet sheet(u"kit-glyphs"_s, 5);
    TintingSheet tinting;
    for (const KitGlyph glyph : KitGlyphs::all()) {
        QWidget *row = sheet.add(KitGlyphs::rawValue(glyph), specimen(glyph));
        for (KitIcon *icon : row->findChildren<KitIcon *>())
            icon->installEventFilter(&tinting);
    }
    const QImage light = sheet.renderAll();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(int(appearance) * 10 + int(ratio));
            const QImage image = sheet.render(appearance, ratio);
            // The pin lasts only for the lambda, and the pair carries copies of the colours out of
            // it.
            const auto [ink, ground] = [appearance] {
                const ScopedAppearance pinned(appearance);
                return std::pair(WorkspaceTheme::ink(), WorkspaceTheme::background());
            }();
            // Every specimen shows its glyph: each icon's square holds strokes at least half
            // way from the ground to the ink.
            const QColor half = over(QColor(ink.red(), ink.green(), ink.blue(), 128), ground);
            // Measures distance in lightness from the ground, so it works whether the ink is
            // darker or lighter. With a grey ground of 250 and an ink of 30, half lies near 140
            // and a pixel must differ by about 110.
            const auto inkish = [&](const QColor &pixel) {
                return std::abs(pixel.lightness() - ground.lightness())
                    >= std::abs(half.lightness() - ground.lightness());
            };
            for (KitIcon *icon : sheet.page().findChildren<KitIcon *>()) {
                // Tinted icons are passed over because the threshold comes from the ink colour,
                // which an accent or disabled tint need not reach.
                if (icon->property("tint").isValid())
                    continue;
                const QRect frame = test::frameIn(sheet.page(), *icon);
                // The frame is in points and the image in pixels. At ratio 2 a 16 point icon at
                // 10, 20 is cut out as 32 by 32 pixels from 20, 40.
                const QImage square
                    = image.copy(QRectF(QRectF(frame).topLeft() * ratio, QSizeF(frame.size()) * ratio).toRect());
                int inked = 0;
                for (int y = 0; y < square.height(); ++y)
                    for (int x = 0; x < square.width(); ++x)
                        inked += inkish(square.pixelColor(x, y)) ? 1 : 0;
                EXPECT_GT(inked, 0) << KitGlyphs::rawValue(icon->props().glyph).toStdString() << " at "
                                    << icon->props().size;
            }
        }
    }
    EXPECT_LT(test::RenderSheet::goldenDifference(light, golden(u"kit-glyphs-light@1x.png"_s)), 0.01);
}
