#include "Shell/Kit/KitColumnsLayout.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Widths = KitColumnsLayout::Widths;

const Widths agentColumns { std::nullopt, 150.0, 190.0, 150.0, 98.0 };

TEST(KitColumnsLayoutTest, MinimumKeepsFixedColumnsAtTwoThirdsAndFlexibleOnesAt180)
{
    const struct
    {
        Widths widths;
        int minimum;
    } cases[] = {
        { agentColumns, 563 },
        { { 200.0, 100.0 }, 195 },
        { { std::nullopt, std::nullopt }, 360 },
        { {}, 0 },
        // 0.65 × 101 = 65.65 rounds up.
        { { 101.0 }, 66 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minimum);
        EXPECT_EQ(KitColumnsLayout::minimum(c.widths), c.minimum);
    }
}

TEST(KitColumnsLayoutTest, WidthsResolveAsTheWorkedExamplesSay)
{
    const struct
    {
        Widths widths;
        qreal available;
        QList<int> resolved;
    } cases[] = {
        { agentColumns, 900, { 312, 150, 190, 150, 98 } },
        { agentColumns, 768, { 180, 150, 190, 150, 98 } },
        { agentColumns, 700, { 180, 133, 168, 133, 87 } },
        { agentColumns, 563, { 180, 98, 124, 98, 64 } },
        // Widths where the fixed columns' scaled sum comes out a hair over its true value:
        // the flexible column still gets its 180, not 179.
        { agentColumns, 589, { 180, 104, 132, 104, 68 } },
        { agentColumns, 678, { 180, 127, 161, 127, 83 } },
        // Below the minimum fixed columns stay at 65 % and the flexible one takes the rest.
        { agentColumns, 500, { 117, 98, 124, 98, 64 } },
        { { 200.0, 100.0 }, 400, { 200, 100 } },
        { { 200.0, 100.0 }, 250, { 167, 83 } },
        { { 200.0, 100.0 }, 100, { 130, 65 } },
        { { std::nullopt, std::nullopt }, 501, { 250, 250 } },
        { { std::nullopt }, -20, { 0 } },
        { {}, 400, {} },
        // A width that is no number holds fixed columns at their smallest.
        { { 100.0 }, std::numeric_limits<qreal>::quiet_NaN(), { 65 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(KitColumnsLayout::resolved(c.widths, c.available), c.resolved);
    }
}

TEST(KitColumnsLayoutTest, AFlexibleColumnsWantComesFromTheFixedColumnsRoomAboveTheirFloors)
{
    using Fit = KitColumnsLayout::Fit;
    const struct
    {
        const char *name;
        Fit fit;
        qreal available;
        QList<int> resolved;
    } cases[] = {
        { "room for all at their widths", { .wants = { 260 } }, 900, { 312, 150, 190, 150, 98 } },
        // 508 left for 588 of fixed columns: they shrink by one scale.
        { "the fixed columns give way", { .wants = { 260 } }, 768, { 260, 130, 164, 130, 85 } },
        { "no want keeps the flexible floor", { .floors = { 0, 0, 0, 0, 0 } }, 768, { 180, 150, 190, 150, 98 } },
        // Down to their floors (65 %, and the state column's own 180) and no further: the
        // flexible column gets what is left, short of its want.
        { "floors hold", { .floors = { 0, 0, 180, 0, 0 }, .wants = { 400 } }, 700, { 261, 98, 180, 98, 64 } },
        { "a column left out gives its room", { .shown = { true, false, true, true, true }, .wants = { 300 } }, 700,
            { 300, 0, 174, 137, 89 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KitColumnsLayout::resolved(agentColumns, c.fit, c.available), c.resolved);
        // A want never makes the columns' narrowest width wider.
        Fit without = c.fit;
        without.wants.clear();
        EXPECT_EQ(KitColumnsLayout::minimum(agentColumns, c.fit), KitColumnsLayout::minimum(agentColumns, without));
    }
}

TEST(KitColumnsLayoutTest, CellsSitInTheirSlotsAlignedAndCentredOnTheRow)
{
    QWidget row;
    auto *layout = new KitColumnsLayout(agentColumns, &row);
    layout->setPadding(QMargins(12, 10, 12, 10));
    layout->setAlignments({ Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight });
    QList<QWidget *> cells;
    for (int i = 0; i < 5; ++i) {
        auto *cell = new QWidget;
        cell->setFixedSize(40, i == 2 ? 50 : 16);
        layout->addWidget(cell);
        cells.append(cell);
    }
    // The tallest cell with its padding sets the height.
    EXPECT_EQ(layout->rowHeight(700), 70);
    row.resize(700, 70);
    layout->activate();

    EXPECT_EQ(cells[0]->geometry(), QRect(12, 27, 40, 16));
    EXPECT_EQ(cells[1]->geometry(), QRect(180 + 12, 27, 40, 16));
    EXPECT_EQ(cells[2]->geometry(), QRect(180 + 133 + 12, 10, 40, 50));
    // Trailing: the right end of its 87-point slot, less the padding.
    EXPECT_EQ(cells[4]->geometry(), QRect(180 + 133 + 168 + 133 + 87 - 12 - 40, 27, 40, 16));
}

TEST(KitColumnsLayoutTest, CellsAndWidthsPairOffInOrder)
{
    QWidget row;
    auto *layout = new KitColumnsLayout({ 100.0 }, &row);
    auto *first = new QLabel(u"one"_s);
    auto *extra = new QWidget;
    extra->setFixedSize(10, 300);
    layout->addWidget(first);
    layout->addWidget(extra);
    // The unpaired cell is neither measured nor placed.
    EXPECT_LT(layout->rowHeight(100), 300);
    const QRect before = extra->geometry();
    row.resize(100, 40);
    layout->activate();
    EXPECT_EQ(extra->geometry(), before);

    KitColumnsLayout empty({ 100.0, std::nullopt });
    EXPECT_EQ(empty.rowHeight(400), 0);
}

} // namespace
} // namespace quenby
