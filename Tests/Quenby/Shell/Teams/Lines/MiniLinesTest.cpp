/*
 * Draws lines between two fixed cards into an off-screen image and checks the result by reading
 * pixels back. Each test passes its edges to drawnMiniLines, then measures the image:
 * inkAlongTheLine tells dashed from solid, and inkNear tells whether an arrowhead sits at a card's
 * edge. The pixel ranges in the helpers and tests depend on the default card rectangles, so moving
 * a card means changing them too.
 */
#include "Shell/Teams/Lines/MiniLines.h"

#include "Board/LinePermission.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString kMiniLeft = u"left"_s;
const QString kMiniRight = u"right"_s;
const QSet<LinePermission> kMiniMessages { LinePermission::sendMessage };
const QSet<LinePermission> kMiniBoth { LinePermission::sendMessage, LinePermission::delegateTask };

// Two cards side by side at one height, so a line between them runs straight along y = 60.
QImage drawnMiniLines(QList<BoardEdge> edges,
    QHash<QString, CanvasRect> cards = {
        { u"left"_s, { 10, 50, 60, 20 } },
        { u"right"_s, { 230, 50, 60, 20 } },
    })
{
    QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
    // A QImage built from a size starts with uninitialised pixels, so without this fill the alpha
    // readings would be meaningless.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The mapping passes points through unchanged, so card coordinates are also pixel coordinates
    // in the image.
    MiniLines { std::move(cards), std::move(edges), [](const CanvasPoint &p) { return QPointF(p.x, p.y); }, 1.25, 6 }
        .paint(painter);
    painter.end();
    return image;
}

// The faintest and the strongest column of the straight stretch between the cards: a dashed
// line's gaps (0.75 points between its round-capped dashes) fade columns a solid line fills.
std::pair<int, int> inkAlongTheLine(const QImage &image)
{
    int faintest = 255;
    int strongest = 0;
    // Columns 110 to 189 lie well inside the gap from x = 70 to x = 230, which keeps arrowheads
    // out of the measurement.
    for (int x = 110; x < 190; ++x) {
        int column = 0;
        // Taking the strongest alpha over seven rows gives the line's ink in this column even when
        // antialiasing spreads it over several rows.
        for (int y = 57; y <= 63; ++y)
            column = std::max(column, qAlpha(image.pixel(x, y)));
        faintest = std::min(faintest, column);
        strongest = std::max(strongest, column);
    }
    return { faintest, strongest };
}

// Opaque pixels in a box round a point (an arrowhead there fills several).
int inkNear(const QImage &image, QPoint at, int radius = 4)
{
    // With the default radius the box is 9 by 9, so the count runs from 0 to 81. The point must
    // lie at least the radius inside the image, as pixels are read without a bounds check.
    int count = 0;
    for (int y = at.y() - radius; y <= at.y() + radius; ++y) {
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            count += qAlpha(image.pixel(x, y)) > 160 ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(MiniLinesTest, MessagesOnlyIsDashedAndAnyTaskIsSolid)
{
    const ScopedAppearance light(Appearance::light);
    const struct
    {
        const char *name;
        QList<BoardEdge> edges;
        bool dashed;
        bool startArrow;
    } cases[] = {
        { "one way, messages", { { kMiniLeft, kMiniRight, kMiniMessages, {} } }, true, false },
        { "one way, tasks", { { kMiniLeft, kMiniRight, kMiniBoth, {} } }, false, false },
        { "two ways, one with tasks",
            { { kMiniLeft, kMiniRight, kMiniMessages, {} }, { kMiniRight, kMiniLeft, kMiniBoth, {} } }, false, true },
        { "two ways, messages only",
            { { kMiniLeft, kMiniRight, kMiniMessages, {} }, { kMiniRight, kMiniLeft, kMiniMessages, {} } }, true,
            true },
        { "two ways, the second edge first",
            { { kMiniRight, kMiniLeft, kMiniMessages, {} }, { kMiniLeft, kMiniRight, kMiniBoth, {} } }, false, true },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const QImage image = drawnMiniLines(each.edges);
        const auto [faintest, strongest] = inkAlongTheLine(image);
        EXPECT_GT(strongest, 120);
        // The limits scale with the strongest column: at 200, a dashed line needs a column below
        // 120 and a solid one must stay above 180 throughout.
        if (each.dashed)
            EXPECT_LT(faintest, strongest * 6 / 10);
        else
            EXPECT_GT(faintest, strongest * 9 / 10);
        // The line is the outline colour at full strength.
        QColor centre(Qt::transparent);
        for (int y = 57; y <= 63; ++y) {
            if (image.pixelColor(150, y).alpha() > centre.alpha())
                centre = image.pixelColor(150, y);
        }
        // Colour is compared for solid lines only, since column 150 of a dashed line may fall in a
        // gap.
        if (!each.dashed) {
            const QColor outline = WorkspaceTheme::outline();
            EXPECT_NEAR(centre.red(), outline.red(), 8);
            EXPECT_NEAR(centre.green(), outline.green(), 8);
            EXPECT_NEAR(centre.blue(), outline.blue(), 8);
        }
        // Arrowheads at the receiving ends: the first edge's target always, its source when two-way.
        const bool rightFirst = each.edges.first().from == kMiniRight;
        // Both points sit one pixel outside their card, at mid-height.
        const QPoint leftEnd(71, 60);
        const QPoint rightEnd(229, 60);
        EXPECT_GT(inkNear(image, rightFirst ? leftEnd : rightEnd), 8);
        if (each.startArrow)
            EXPECT_GT(inkNear(image, rightFirst ? rightEnd : leftEnd), 8);
        else
            EXPECT_LT(inkNear(image, leftEnd), 4);
    }
}

TEST(MiniLinesTest, NothingWithoutEdgesAndAPairWithoutBothCardsDrawsNothing)
{
    const QImage none = drawnMiniLines({});
    EXPECT_EQ(inkAlongTheLine(none).second, 0);

    const QImage partly
        = drawnMiniLines({ { kMiniLeft, u"elsewhere"_s, kMiniBoth, {} }, { kMiniLeft, kMiniRight, kMiniBoth, {} } });
    EXPECT_GT(inkAlongTheLine(partly).first, 120);
    const QImage missing = drawnMiniLines({ { kMiniLeft, u"elsewhere"_s, kMiniBoth, {} } });
    int drawn = 0;
    // The whole image is scanned, because a line to an unknown card could end up anywhere.
    for (int y = 0; y < missing.height(); ++y) {
        for (int x = 0; x < missing.width(); ++x)
            drawn += qAlpha(missing.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 0);
}
