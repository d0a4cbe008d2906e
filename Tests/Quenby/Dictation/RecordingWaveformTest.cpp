/*
 * Checks the waveform in two steps: first the arithmetic that turns a level into bar heights, then
 * the pixels that paint() produces from it. The drawing tests render one row into a transparent
 * image at four pixels a point, count the inked rows of a bar and compare them with barHeight().
 * Colours are sampled from the middle of a bar.
 */
#include "Dictation/RecordingWaveform.h"

#include "Design/Palette.h"
#include "Support/WidgetProbe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quenby;

namespace {

// The inked rows of the column through the middle of bar `index`, drawn at 4 pixels a point.
qreal drawnHeight(const QImage &image, int index)
{
    const qreal left = 0 + index * (RecordingWaveform::barWidth + RecordingWaveform::barSpacing);
    // Bars and gaps are both 3 wide, so bar 4 starts at 24, has its middle at 25.5 and is sampled
    // in pixel column 102.
    const int x = int((left + RecordingWaveform::barWidth / 2) * 4);
    int inked = 0;
    // A pixel counts when it is more than half opaque, so soft edges may shift the result
    // slightly. The resting dots are translucent and must stay above that limit to be measured at
    // all.
    for (int y = 0; y < image.height(); ++y)
        inked += qAlpha(image.pixel(x, y)) > 127 ? 1 : 0;
    return inked / 4.0;
}

QImage drawnRow(float level, bool active)
{
    const QSizeF box(RecordingWaveform::rowWidth(), RecordingWaveform::rowHeight);
    QImage image((box * 4).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(4, 4);
    RecordingWaveform::paint(painter, QRectF(QPointF(0, 0), box), level, active, Appearance::light);
    painter.end();
    return image;
}

} // namespace

TEST(RecordingWaveformTest, TheLevelIsClampedAndNotANumberIsSilence)
{
    const struct
    {
        float level;
        qreal clamped;
    } cases[] = {
        { 0.f, 0 },
        { 0.5f, 0.5 },
        { 1.f, 1 },
        { 2.f, 1 },
        { -0.5f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 1 },
        { -std::numeric_limits<float>::infinity(), 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_DOUBLE_EQ(RecordingWaveform::clamped(c.level), c.clamped);
    }
}

TEST(RecordingWaveformTest, BarsRangeFromDotsToTheFullRowOnlyWhileActive)
{
    const struct
    {
        float level;
        bool active;
        int index;
        qreal height;
    } cases[] = {
        { 0.f, true, 4, 3 },
        { 1.f, true, 4, 18 },
        { 1.f, true, 0, 3 + 15 * 0.3 },
        { 0.5f, true, 2, 3 + 15 * 0.5 * 0.8 },
        { 2.f, true, 4, 18 },
        { std::numeric_limits<float>::quiet_NaN(), true, 4, 3 },
        // Preparing and finishing: a row of dots whatever the level.
        { 1.f, false, 4, 3 },
        { 0.7f, false, 2, 3 },
    };
    // A bar is a dot of 3 plus up to 15 more, scaled by the level and the bar's own factor: bar 2
    // at half level is 3 + 15 * 0.5 * 0.8 = 9, and bar 0 at full level is 7.5.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.active << " " << c.index);
        EXPECT_NEAR(RecordingWaveform::barHeight(c.level, c.active, c.index), c.height, 1e-9);
    }
    EXPECT_DOUBLE_EQ(RecordingWaveform::rowWidth(), 9 * 3 + 8 * 3);
}

TEST(RecordingWaveformTest, PaintedBarsStandAsTallAsTheirHeightsInTheirColours)
{
    const QImage full = drawnRow(1, true);
    for (int i = 0; i < int(RecordingWaveform::heights.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(drawnHeight(full, i), RecordingWaveform::barHeight(1, true, i), 0.5);
    }
    const QColor mint = full.pixelColor(int(4 * (4 * 6 + 1.5)), full.height() / 2);
    EXPECT_TRUE(test::sameColor(mint, Palette::mintColor.resolve(Appearance::light)));

    const QImage resting = drawnRow(std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_NEAR(drawnHeight(resting, 4), 3, 0.5);
    const QImage dots = drawnRow(1, false);
    EXPECT_NEAR(drawnHeight(dots, 4), 3, 0.5);
    QColor muted = Palette::mutedColor.resolve(Appearance::light);
    const QColor dot = dots.pixelColor(int(4 * (4 * 6 + 1.5)), dots.height() / 2);
    EXPECT_NEAR(dot.alphaF(), RecordingWaveform::restingOpacity, 0.02);
    // Takes over the painted opacity, which was checked on its own just above, so this comparison
    // is about the colour alone.
    muted.setAlphaF(dot.alphaF());
    EXPECT_TRUE(test::sameColor(dot, muted, 3));
}
