/*
 * Checks the geometry of the spotlight: which holes are cut around the highlighted views and where
 * the callout goes beside them. Holes come from groups of rectangles that are clipped, united per
 * group and then grown. The callout is tried on the right, then on the left, then below, and its
 * centre is kept inside the window's margins.
 */
#include "Onboarding/TourSpotlight.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>

using namespace quenby;

namespace {

// Gives a failed hole comparison readable numbers.
std::string described(const QRectF &rect)
{
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", " + std::to_string(rect.width())
        + " x " + std::to_string(rect.height()) + ")";
}

} // namespace

TEST(TourSpotlightTest, HolesAreGrownUnionsOfTheVisibleRectangles)
{
    struct Row
    {
        const char *name;
        QList<QList<QRectF>> groups;
        std::optional<QRectF> within;
        qreal inset;
        QList<QRectF> holes;
    };
    const QRectF window(0, 0, 800, 600);
    // The order of the steps shows in the clipped row: (-50, -50, 100, 100) is cut to (0, 0, 50,
    // 50) and only then grown by 2, so the hole may reach past the window. Empty pieces are
    // dropped before the union; otherwise the rectangle touching at x = 800 would stretch its
    // group's hole to the window's edge.
    const QList<Row> rows {
        { "one rectangle", { { QRectF(10, 20, 100, 40) } }, std::nullopt, 4, { QRectF(6, 16, 108, 48) } },
        { "a group is one hole around all its views", { { QRectF(10, 10, 20, 20), QRectF(100, 50, 10, 10) } },
            std::nullopt, 0, { QRectF(10, 10, 100, 50) } },
        { "groups keep their order", { { QRectF(300, 0, 10, 10) }, { QRectF(0, 0, 10, 10) } }, window, 0,
            { QRectF(300, 0, 10, 10), QRectF(0, 0, 10, 10) } },
        { "clipped to within first", { { QRectF(-50, -50, 100, 100) } }, window, 2, { QRectF(-2, -2, 54, 54) } },
        { "a group wholly outside leaves no hole and no gap",
            { { QRectF(10, 10, 10, 10) }, { QRectF(900, 10, 10, 10), QRectF(10, 700, 10, 10) },
                { QRectF(20, 20, 10, 10) } },
            window, 0, { QRectF(10, 10, 10, 10), QRectF(20, 20, 10, 10) } },
        { "touching within only is no area", { { QRectF(800, 10, 30, 30) }, { QRectF(100, 600, 30, 30) } }, window, 5,
            {} },
        { "the touching one is dropped, the rest of the group stays",
            { { QRectF(800, 10, 30, 30), QRectF(700, 100, 50, 20) } }, window, 0, { QRectF(700, 100, 50, 20) } },
        { "empty and null rectangles are not visible",
            { { QRectF(), QRectF(50, 50, 0, 30), QRectF(60, 60, 30, 0), QRectF(5, 5, 10, 10) } }, std::nullopt, 1,
            { QRectF(4, 4, 12, 12) } },
        { "no groups", {}, window, 4, {} },
        { "an empty group", { {} }, window, 4, {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<QRectF> holes = TourSpotlight::holes(row.groups, row.within, row.inset);
        // Dropped groups shorten the result, so a hole's index need not be its group's index; the
        // counts must agree before the loop compares them.
        ASSERT_EQ(holes.size(), row.holes.size());
        for (qsizetype index = 0; index < holes.size(); ++index)
            EXPECT_EQ(holes[index], row.holes[index]) << described(holes[index]);
    }
}

TEST(TourSpotlightTest, CalloutGoesRightThenLeftThenBelow)
{
    struct Row
    {
        const char *name;
        QRectF target;
        QSizeF window;
        bool fromTop;
        // The middle of the callout, not its top left corner.
        QPointF centre;
    };
    // A callout of 300 x 200 with a gap of 16 and a margin of 20.
    const QList<Row> rows {
        { "right, centred on the target", QRectF(100, 200, 50, 100), QSizeF(1000, 800), false, QPointF(316, 250) },
        { "right, from the target's top", QRectF(100, 200, 50, 100), QSizeF(1000, 800), true, QPointF(316, 300) },
        { "right with exactly enough room", QRectF(100, 200, 50, 100), QSizeF(486, 800), false, QPointF(316, 250) },
        { "left when the right is short by a point", QRectF(400, 200, 50, 100), QSizeF(785, 800), false,
            QPointF(234, 250) },
        { "left with exactly enough room", QRectF(336, 200, 50, 100), QSizeF(700, 800), false, QPointF(170, 250) },
        { "kept below the top margin", QRectF(100, 0, 50, 40), QSizeF(1000, 800), false, QPointF(316, 120) },
        { "kept above the bottom margin", QRectF(100, 760, 50, 40), QSizeF(1000, 800), false, QPointF(316, 680) },
        { "below, centred on the target", QRectF(200, 100, 100, 50), QSizeF(500, 800), false, QPointF(250, 266) },
        { "below at the right edge of a narrow window, clamped inside the margins", QRectF(330, 100, 170, 50),
            QSizeF(500, 800), false, QPointF(330, 266) },
        { "below at the left edge", QRectF(0, 100, 200, 50), QSizeF(500, 800), false, QPointF(170, 266) },
        { "below, then kept above the bottom margin", QRectF(200, 600, 100, 150), QSizeF(500, 800), false,
            QPointF(250, 680) },
        { "below in a window narrower than the callout: the upper bound wins", QRectF(50, 100, 100, 50),
            QSizeF(200, 800), false, QPointF(30, 266) },
        { "in a window lower than the callout: the upper bound wins", QRectF(100, 10, 50, 20), QSizeF(1000, 150), false,
            QPointF(316, 30) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QPointF centre = TourSpotlight::calloutCentre(row.target, 300, 200, row.window, 16, 20, row.fromTop);
        EXPECT_DOUBLE_EQ(centre.x(), row.centre.x());
        EXPECT_DOUBLE_EQ(centre.y(), row.centre.y());
    }
}
