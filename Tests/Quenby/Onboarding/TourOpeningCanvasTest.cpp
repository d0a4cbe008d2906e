/*
 * Checks the painting of the opening animation pixel by pixel against the values TourOpening
 * computes. A test either takes the frame for a chosen second or builds one with the unwanted
 * parts switched off, has TourOpeningCanvas draw it, and samples points whose colour can be worked
 * out by hand. Where the number of drawing calls matters, a counting paint device takes the place
 * of the image. Positions rest on a sheet of 600 by 520, field cells of 6 points and sprite cells
 * of 7. The last test ties the widget to the same image function the others sample.
 */
#include "Onboarding/TourOpeningCanvas.h"

#include "Support/WidgetProbe.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quenby;
using namespace quenby::test;
using PixelBunny::Pose;

namespace {

const QSize kSheet(600, 520);

// The time is passed twice, once to work out the frame and once to the canvas beside it; the two
// must agree for the picture to be that of one moment.
QImage drawnAt(double t, bool reduceMotion = false)
{
    return TourOpeningCanvas::image(TourOpening::frame(t, 600, 520, reduceMotion), t, kSheet);
}

// A frame with nothing but the field's ground and dots.
TourOpening::Frame fieldOnly(double fieldOpacity)
{
    // Zero opacity leaves the figure out and a zero radius keeps the opening from uncovering any
    // ground, so a sampled pixel can hold only ground, dots or dust a test adds.
    TourOpening::Frame frame;
    frame.fieldOpacity = fieldOpacity;
    frame.bunnyOpacity = 0;
    frame.bloomRadius = 0;
    return frame;
}

QColor openingOpaque(quint32 rgb)
{
    // fromRgb ignores the alpha bits and yields a solid colour, so plain 0xRRGGBB constants can be
    // passed as they are.
    return QColor::fromRgb(rgb);
}

QColor openingTranslucent(quint32 rgb, qreal opacity)
{
    QColor colour = openingOpaque(rgb);
    colour.setAlphaF(float(opacity));
    return colour;
}

// Counts what a painter asks its device to draw, one per fill.
class CountingEngine final : public QPaintEngine
{
public:
    CountingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    int fills = 0;

    // QPainter stays inactive if begin returns false, and the count would then be 0 for the wrong
    // reason.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPath(const QPainterPath &) override { ++fills; }
    void drawRects(const QRect *, int) override { ++fills; }
    void drawRects(const QRectF *, int) override { ++fills; }
    void drawEllipse(const QRectF &) override { ++fills; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++fills; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++fills; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { ++fills; }
    [[nodiscard]] Type type() const override { return QPaintEngine::User; }
};

class CountingDevice final : public QPaintDevice
{
public:
    [[nodiscard]] QPaintEngine *paintEngine() const override { return &m_engine; }
    [[nodiscard]] int fills() const { return m_engine.fills; }

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 600;
        case PdmHeight:
            return 520;
        case PdmWidthMM:
            // 600 pixels at 96 to the inch are 600 / 96 * 25.4 = 158.75 mm, rounded to 159; the
            // height of 520 gives 137.6, rounded to 138.
            return 159;
        case PdmHeightMM:
            return 138;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as a fixed-point number and divides it by the same scale, so
            // the scale itself means a ratio of exactly 1.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine is const in QPaintDevice and yet has to hand out an engine that
    // can be changed.
    mutable CountingEngine m_engine;
};

} // namespace

TEST(TourOpeningCanvasTest, StartIsDarkEverywhere)
{
    const QImage image = drawnAt(0);
    // The colour constants carry no alpha, while QImage::pixel returns it in the top byte; the OR
    // makes the two comparable.
    const QRgb ground = 0xFF000000u | TourOpening::ground;
    // The figure stands outside on the left; its halo reaches 8 points into the area.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (x >= 8) {
                ASSERT_EQ(pixel, ground) << x << ", " << y;
                continue;
            }
            ASSERT_EQ(qAlpha(pixel), 255) << x << ", " << y;
            // In the leftmost 8 columns the halo may tint the ground, so the test bounds the
            // brightest channel instead of asking for an exact colour.
            ASSERT_LE(std::max({ qRed(pixel), qGreen(pixel), qBlue(pixel) }), 0x2B) << x << ", " << y;
        }
    }
}

TEST(TourOpeningCanvasTest, FinalFrameDrawsNothing)
{
    // With reduced motion the frame is empty at the start as well as later; with motion it is
    // empty once the opening has run, here at 3.3 s.
    for (const auto &[t, reduceMotion] :
        { std::pair { 0.0, true }, std::pair { 1.8, true }, std::pair { 3.3, false } }) {
        SCOPED_TRACE(t);
        const QImage image = drawnAt(t, reduceMotion);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << ", " << y;
        }
    }
}

TEST(TourOpeningCanvasTest, OpeningUncoversCellsWithADitheredEdge)
{
    // At 2.85 s the opening's radius is 0.216 of its full size (about 110 points), the dust has
    // settled and the figure is gone.
    const TourOpening::Frame frame = TourOpening::frame(2.85, 600, 520, false);
    // Dust or the figure could cover cells the opening has uncovered and upset the alpha checks
    // below, so their absence is asserted first.
    ASSERT_TRUE(frame.dust.isEmpty());
    ASSERT_EQ(frame.bunnyOpacity, 0);
    const QImage image = TourOpeningCanvas::image(frame, 2.85, kSheet);
    EXPECT_EQ(qAlpha(image.pixel(300, 340)), 0);

    // Cells about 80 points out lie in the dithered band: whether each is uncovered depends on
    // its matrix value, so both kinds lie side by side there.
    int uncovered = 0;
    int covered = 0;
    // 100 columns of 6 span the 600 points exactly; 87 rows reach 522, so the last row is cut off
    // by the sheet's lower edge.
    for (int r = 0; r < 87; ++r) {
        for (int q = 0; q < 100; ++q) {
            // Distance is measured from the cell's centre, 3 points in from its corner, so a cell
            // is decided as a whole.
            const double distance = std::hypot(6 * q + 3 - frame.bloomX, 6 * r + 3 - frame.bloomY);
            if (distance < 75 || distance > 85)
                continue;
            const bool open = TourOpening::uncovered(distance, frame.bloomRadius, TourOpening::bayerAt(q, r));
            SCOPED_TRACE(std::to_string(q) + ", " + std::to_string(r));
            // The whole cell, corners included, is either left empty or covered.
            for (const QPoint corner :
                { QPoint(6 * q, 6 * r), QPoint(6 * q + 5, 6 * r + 5), QPoint(6 * q + 3, 6 * r + 3) })
                EXPECT_EQ(qAlpha(image.pixel(corner)), open ? 0 : 255);
            ++(open ? uncovered : covered);
        }
    }
    // Without these two counts the loop would also pass if it met no cell in the band, or cells of
    // one kind only.
    EXPECT_GT(uncovered, 20);
    EXPECT_GT(covered, 20);
    // Far from the opening the ground is untouched.
    EXPECT_EQ(image.pixel(3, 3), 0xFF000000u | TourOpening::ground);
}

TEST(TourOpeningCanvasTest, SpriteTakesItsNightColours)
{
    struct Row
    {
        double t;
        int row;
        // Row and column count sprite cells, not points, from the figure's upper left corner.
        int column;
        quint32 colour;
    };
    // Sitting at (272, 312): row 3 column 3 is ink, row 4 column 3 the eye, row 5 column 2 belly.
    const QList<Row> rows {
        { 2.0, 3, 3, PixelBunny::night.ink },
        { 2.0, 4, 3, PixelBunny::night.eye },
        { 2.0, 5, 2, PixelBunny::night.belly },
        { 2.05, 4, 3, PixelBunny::night.ink }, // blinking
        { 2.05, 5, 3, PixelBunny::night.belly },
        { 2.2, 4, 3, PixelBunny::night.eye },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.t) + ": " + std::to_string(row.row) + ", " + std::to_string(row.column));
        const QImage image = drawnAt(row.t);
        // Samples the middle of a 7-point cell. The eye at row 4, column 3 is read at x = 272 + 21
        // + 3 = 296 and y = 312 + 28 + 3 = 343.
        EXPECT_EQ(image.pixel(272 + 7 * row.column + 3, 312 + 7 * row.row + 3), 0xFF000000u | row.colour);
    }
}

TEST(TourOpeningCanvasTest, DotsTakeTheirColourAtTheirBandsOpacity)
{
    // Phase 0: cell (0, 77) shows colour 3 in the bottom band.
    ASSERT_EQ(TourOpening::field(0, 462, 520, 0, 0, 77), 3);
    const QColor ground = openingOpaque(TourOpening::ground);
    const QImage full = TourOpeningCanvas::image(fieldOnly(1), 0, kSheet);
    EXPECT_TRUE(sameColor(full.pixelColor(3, 465), over(openingTranslucent(TourOpening::fieldColours[3], 0.8), ground)))
        << qPrintable(full.pixelColor(3, 465).name());
    // The dot is a 5-point square half a point in: the cell's corner pixel is half ground.
    EXPECT_TRUE(
        sameColor(full.pixelColor(0, 462), over(openingTranslucent(TourOpening::fieldColours[3], 0.2), ground), 3))
        << qPrintable(full.pixelColor(0, 462).name());

    const QImage half = TourOpeningCanvas::image(fieldOnly(0.5), 0, kSheet);
    // Field opacity multiplies the dots' own, 0.5 * 0.8 = 0.4, while the ground beneath stays
    // solid.
    EXPECT_TRUE(
        sameColor(half.pixelColor(3, 465), over(openingTranslucent(TourOpening::fieldColours[3], 0.4), ground)));

    // A dot in the top band, whatever its colour.
    std::optional<std::pair<int, int>> topBand;
    // Row 27 starts at 162, below the empty top part that ends at 156, and row 36 is the last of
    // band 0. Both loops stop at the first dot found.
    for (int r = 27; r <= 36 && !topBand; ++r) {
        for (int q = 0; q < 100 && !topBand; ++q) {
            // This asks whether there is a dot at all, so a dot of colour 0 counts too.
            if (TourOpening::field(6 * q, 6 * r, 520, 0, q, r))
                topBand = std::pair { q, r };
        }
    }
    ASSERT_TRUE(topBand);
    const auto [q, r] = *topBand;
    const int colour = *TourOpening::field(6 * q, 6 * r, 520, 0, q, r);
    EXPECT_TRUE(sameColor(full.pixelColor(6 * q + 3, 6 * r + 3),
        over(openingTranslucent(TourOpening::fieldColours[size_t(colour)], 0.3), ground)));

    // No dots in the top 30 %: the ground alone.
    for (int y = 0; y < 156; ++y) {
        for (int x = 0; x < 600; ++x)
            ASSERT_EQ(full.pixel(x, y), 0xFF000000u | TourOpening::ground) << x << ", " << y;
    }
}

TEST(TourOpeningCanvasTest, BandsGrowTowardsTheBottom)
{
    // The pairs sit on both sides of each change of band, at rows 37, 42 and 47 for a height of
    // 520. Rows outside the sheet, -5 and 10'000, fall into the nearest band.
    const QList<std::pair<int, int>> rows { { -5, 0 }, { 0, 0 }, { 31, 0 }, { 36, 0 }, { 37, 1 }, { 41, 1 }, { 42, 2 },
        { 46, 2 }, { 47, 3 }, { 86, 3 }, { 10'000, 3 } };
    for (const auto &[row, band] : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(TourOpeningCanvas::band(row, 520), band);
    }
}

TEST(TourOpeningCanvasTest, DustIsASquareAtItsRoundedCorner)
{
    TourOpening::Frame frame = fieldOnly(0);
    // A particle is given as x, y, side and opacity. The first has its corner rounded from (100.4,
    // 400.6) to (100, 401), so its 8 points cover 100 to 107 across and 401 to 408 down; the
    // points tested outside lie one pixel beyond each side.
    frame.dust = { { 100.4, 400.6, 8, 1 }, { 200, 420, 4, 0.5 } };
    const QImage image = TourOpeningCanvas::image(frame, 0, kSheet);
    const QRgb dust = 0xFF000000u | PixelBunny::night.dust;
    EXPECT_EQ(image.pixel(100, 401), dust);
    EXPECT_EQ(image.pixel(107, 408), dust);
    for (const QPoint outside : { QPoint(99, 405), QPoint(108, 405), QPoint(104, 400), QPoint(104, 409) })
        EXPECT_EQ(image.pixel(outside), 0xFF000000u | TourOpening::ground) << outside.x() << ", " << outside.y();
    EXPECT_TRUE(sameColor(image.pixelColor(201, 421),
        over(openingTranslucent(PixelBunny::night.dust, 0.5), openingOpaque(TourOpening::ground))));
}

TEST(TourOpeningCanvasTest, RedrawIssuesAFixedNumberOfFills)
{
    // Landing: field, dots, six dust particles and the figure.
    const TourOpening::Frame landing = TourOpening::frame(1.75, 600, 520, false);
    // The limits below count six particles, so a frame with another number would make them
    // meaningless.
    ASSERT_EQ(landing.dust.size(), 6);
    CountingDevice device;
    {
        // The inner block ends the painter before the count is read and before the device goes.
        QPainter painter(&device);
        TourOpeningCanvas::paint(painter, landing, 1.75, QSizeF(600, 520));
    }
    // Ground, at most twenty dot batches, the dust, the halo and at most three sprite colours.
    EXPECT_LE(device.fills(), 1 + 20 + 6 + 1 + 3);
    // The lower limit, 11, leaves out the dots, whose number of batches varies; the upper one
    // comes to 31. Together they show that the other parts were drawn.
    EXPECT_GE(device.fills(), 1 + 6 + 1 + 3);

    // An area of no size has no cells and shows nothing.
    CountingDevice empty;
    {
        QPainter painter(&empty);
        TourOpeningCanvas::paint(painter, landing, 1.75, QSizeF(0, 520));
        TourOpeningCanvas::paint(painter, landing, 1.75, QSizeF(600, -1));
    }
    EXPECT_EQ(empty.fills(), 0);
}

TEST(TourOpeningCanvasTest, WidgetDrawsItsFrameAndStaysOutOfTheWay)
{
    const double t = 2.7;
    TourOpeningCanvas canvas;
    canvas.resize(kSheet);
    EXPECT_EQ(canvas.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(canvas.testAttribute(Qt::WA_TransparentForMouseEvents));

    canvas.setProps({ TourOpening::frame(t, 600, 520, false), t });
    // The widget must paint exactly what the image function gives for the frame it holds.
    EXPECT_EQ(picture(canvas), TourOpeningCanvas::image(canvas.props().frame, t, kSheet));

    canvas.setProps({ TourOpening::frame(0, 600, 520, true), 0 });
    const QImage finished = picture(canvas);
    // A finished frame leaves the widget transparent, so whatever lies beneath it shows through.
    EXPECT_EQ(qAlpha(finished.pixel(300, 100)), 0);
}
