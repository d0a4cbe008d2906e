#include "Shell/Teams/Lines/TeamLinesItem.h"

#include "Board/LinePermission.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Long curves crossing each other over the whole area, solid and dashed, one of them selected
// (its halo under it), so every run of lines overlaps the others.
QList<TeamLinesItem::Line> crossingLines(int count)
{
    QList<TeamLinesItem::Line> lines;
    for (int n = 0; n < count; ++n) {
        LineRoute route;
        const double y = 10 + (n * 37) % 280;
        route.start = { 8 + (n % 5) * 3.0, y };
        route.pieces = { LineRoute::Piece::cubic({ 392, 290 - y }, { 200, y }, { 200, 290 - y }) };
        const QSet<LinePermission> may
            = n % 3 == 0 ? QSet { LinePermission::delegateTask } : QSet { LinePermission::sendMessage };
        lines.append({ { u"m%1"_s.arg(n), u"m%1"_s.arg(n + 1), may, std::nullopt }, route, n == count / 2 });
    }
    return lines;
}

// The item's 400 x 300 points at ratio 2, clear.
QImage teamLinesBlank()
{
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    return image;
}

QImage drawnAlone(const QList<TeamLinesItem::Line> &lines)
{
    QImage image = teamLinesBlank();
    QPainter painter(&image);
    // Each line by an item of its own, one over the other in the lines' order.
    for (const TeamLinesItem::Line &line : lines) {
        TeamLinesItem item;
        item.setArea({ 400, 300 });
        item.setLines({ line });
        item.paint(&painter, nullptr, nullptr);
    }
    return image;
}

QImage drawnTogether(const QList<TeamLinesItem::Line> &lines)
{
    QImage image = teamLinesBlank();
    QPainter painter(&image);
    TeamLinesItem item;
    item.setArea({ 400, 300 });
    item.setLines(lines);
    item.paint(&painter, nullptr, nullptr);
    EXPECT_EQ(item.strokings(), 1);
    return image;
}

// The largest difference of one channel of one pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max(
                { largest, std::abs(qAlpha(left[x]) - qAlpha(right[x])), std::abs(qRed(left[x]) - qRed(right[x])),
                    std::abs(qGreen(left[x]) - qGreen(right[x])), std::abs(qBlue(left[x]) - qBlue(right[x])) });
        }
    }
    return largest;
}

} // namespace

TEST(TeamLinesItemTest, ManyLinesStrokedTogetherLookAsEachStrokedInTurn)
{
    // Few lines are stroked in one band of the picture; many in bands on threads, which must
    // meet without a seam.
    for (const int count : { 5, 36, 100 }) {
        SCOPED_TRACE(count);
        const QList<TeamLinesItem::Line> lines = crossingLines(count);
        const QImage together = drawnTogether(lines);
        // The lines drawn alone are each a picture laid over the last: the rounding of those
        // layers may move a channel by a few steps, never a line.
        EXPECT_LE(largestDifference(together, drawnAlone(lines)), 3);
        // A line less is seen: the comparison above tells a missing or doubled line.
        EXPECT_GT(largestDifference(together, drawnAlone(lines.mid(0, count - 1))), 20);
        QList<TeamLinesItem::Line> doubled = lines;
        doubled.append(lines.first());
        EXPECT_GT(largestDifference(together, drawnAlone(doubled)), 20);
    }
}

namespace {

// Level runs and bends from far left of the item's 400 × 300 points to far right, solid and
// dashed, one selected: the lines a close zoom shows.
QList<TeamLinesItem::Line> farLines(int count)
{
    QList<TeamLinesItem::Line> lines;
    for (int n = 0; n < count; ++n) {
        LineRoute route;
        const double y = 20 + (n * 29) % 260;
        route.start = { -2400.0 - 40 * n, y };
        route.pieces = { LineRoute::Piece::line({ 100, y }), LineRoute::Piece::cubic({ 250, 280 - y }, { 180, y }, { 170, 280 - y }),
            LineRoute::Piece::line({ 2800.0 + 40 * n, 280 - y }) };
        const QSet<LinePermission> may
            = n % 2 == 0 ? QSet { LinePermission::delegateTask } : QSet { LinePermission::sendMessage };
        lines.append({ { u"m%1"_s.arg(n), u"m%1"_s.arg(n + 1), may, std::nullopt }, route, n == 1 });
    }
    return lines;
}

// The item of 400 × 300 points at `offset`, painted at ratio 2.
QImage farPainted(TeamLinesItem &item, QPointF offset)
{
    QImage image = teamLinesBlank();
    QPainter painter(&image);
    item.setOffset(offset);
    item.paint(&painter, nullptr, nullptr);
    return image;
}

// What the whole lines show at `offset`: an item wide enough to hold every line in view,
// painted and cut to the 400 × 300 points at the same place.
QImage farWhole(const QList<TeamLinesItem::Line> &lines, QPointF offset)
{
    const QPointF shift(3200, 0);
    QImage image(2 * 7000, 600, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        TeamLinesItem item;
        item.setArea({ 7000, 300 });
        item.setLines(lines);
        item.setOffset(offset + shift);
        item.paint(&painter, nullptr, nullptr);
        EXPECT_FALSE(item.pictureCut());
    }
    QImage cut = image.copy(int(shift.x() * 2), 0, 800, 600);
    cut.setDevicePixelRatio(2);
    return cut;
}

} // namespace

TEST(TeamLinesItemTest, LinesReachingFarPastTheViewArePicturedInItAloneAndShowWhatTheWholeLinesShow)
{
    const QList<TeamLinesItem::Line> lines = farLines(24);
    TeamLinesItem item;
    item.setArea({ 400, 300 });
    item.setLines(lines);
    const QImage first = farPainted(item, { 0, 0 });
    EXPECT_GT(largestDifference(first, teamLinesBlank()), 100) << "the lines show";
    EXPECT_LE(largestDifference(first, farWhole(lines, { 0, 0 })), 3);
    EXPECT_EQ(item.strokings(), 1);
    EXPECT_TRUE(item.pictureCut());
    // The view and an eighth of it round it, not the lines' 5,000 points.
    EXPECT_LE(item.pictured().width(), 400 * 1.25 + 2);
    EXPECT_TRUE(item.pictured().contains(QRectF(0, 20, 400, 240))) << item.pictured().x() << ' ' << item.pictured().y() << ' ' << item.pictured().width() << ' ' << item.pictured().height();

    // A pan within the margin draws the same picture elsewhere; one past it strokes again.
    EXPECT_LE(largestDifference(farPainted(item, { -40, 0 }), farWhole(lines, { -40, 0 })), 3);
    EXPECT_EQ(item.strokings(), 1);
    EXPECT_LE(largestDifference(farPainted(item, { -700, 0 }), farWhole(lines, { -700, 0 })), 3);
    EXPECT_EQ(item.strokings(), 2);
    EXPECT_TRUE(item.pictured().contains(QRectF(700, 20, 400, 240))) << item.pictured().x() << ' ' << item.pictured().y() << ' ' << item.pictured().width() << ' ' << item.pictured().height();

    // Zoom steps out about the middle draw the picture smaller; one that shows past it strokes
    // what it shows.
    const auto about = [](double scale) { return QPointF(200 - 900 * scale, 150 - 150 * scale); };
    item.setScale(0.9);
    (void)farPainted(item, about(0.9));
    EXPECT_EQ(item.strokings(), 2);
    item.setScale(0.5);
    (void)farPainted(item, about(0.5));
    EXPECT_EQ(item.strokings(), 3);
    EXPECT_TRUE(item.pictured().contains(QRectF(500, 20, 800, 240))) << item.pictured().x() << ' ' << item.pictured().y() << ' ' << item.pictured().width() << ' ' << item.pictured().height();
}
