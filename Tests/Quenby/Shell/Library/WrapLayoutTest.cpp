/*
 * Checks the line breaking of WrapLayout twice: through its static functions, which take plain
 * sizes, and through a real layout that places child widgets. The static rows, size and places
 * need no widgets, so the edge cases sit in a table there. The layout tests then confirm that
 * heightForWidth, sizeHint and setGeometry give the same numbers for children with known size
 * hints. No host is shown; each test calls setGeometry itself before it reads a child's geometry.
 */
#include "Shell/Library/WrapLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace quenby;

namespace {

// Reports a fixed size hint, so that expected positions follow from the numbers in the test and
// not from a font or a style.
class WrapProbeChild final : public QWidget
{
public:
    WrapProbeChild(QSize size, QWidget *parent)
        : QWidget(parent)
        , m_size(size)
    { }
    [[nodiscard]] QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Reduces rows to their widths, which is enough to see where the lines broke: { 110, 50 } means
// two children of 50 with a gap of 10, then one alone.
QList<int> rowWidths(const QList<WrapLayout::Row> &rows)
{
    QList<int> widths;
    for (const WrapLayout::Row &row : rows)
        widths.append(row.width);
    return widths;
}

} // namespace

TEST(WrapLayoutTest, SizeForAProposalFollowsTheLineBreakingTable)
{
    struct Case
    {
        const char *name;
        QList<QSize> sizes;
        int spacing;
        // No value means no limit on the width, which is different from a width of 0.
        std::optional<int> width;
        QList<int> rowWidths;
        // The width is that of the widest line but no more than the proposal, so a row of 300 in a
        // proposal of 200 reports 200 while its row width stays 300. The height adds the lines and
        // the gaps between them: 20 + 8 + 20 + 8 + 20 = 76.
        QSize size;
    };
    const QList<Case> cases {
        { "exact fit stays on the line", { { 50, 20 }, { 50, 20 }, { 50, 20 } }, 10, 170, { 170 }, { 170, 20 } },
        { "one point short wraps the last", { { 50, 20 }, { 50, 20 }, { 50, 20 } }, 10, 169, { 110, 50 }, { 110, 50 } },
        { "unlimited width is one line", { { 50, 20 }, { 70, 30 }, { 40, 10 } }, 10, std::nullopt, { 180 },
            { 180, 30 } },
        { "too wide child reports the proposal", { { 300, 20 } }, 10, 200, { 300 }, { 200, 20 } },
        { "too wide child sits alone", { { 40, 20 }, { 300, 20 }, { 40, 20 } }, 8, 200, { 40, 300, 40 }, { 200, 76 } },
        { "line heights and gaps add up", { { 50, 20 }, { 50, 30 } }, 6, 80, { 50, 50 }, { 50, 56 } },
        { "none is nothing", {}, 10, std::nullopt, {}, { 0, 0 } },
        { "none is nothing in a proposal", {}, 10, 300, {}, { 0, 0 } },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(rowWidths(WrapLayout::rows(test.sizes, test.width, test.spacing)), test.rowWidths);
        EXPECT_EQ(WrapLayout::size(test.sizes, test.width, test.spacing), test.size);
    }
}

TEST(WrapLayoutTest, RowsKeepChildOrderAndTheTallestHeight)
{
    // Two children take 50 + 10 + 50 = 110 of the 115; a third would need 170 and starts a new
    // row. A row lists child indexes, its width and its tallest height.
    const QList<WrapLayout::Row> rows = WrapLayout::rows({ { 50, 20 }, { 50, 30 }, { 50, 12 } }, 115, 10);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (WrapLayout::Row { { 0, 1 }, 110, 30 }));
    EXPECT_EQ(rows.at(1), (WrapLayout::Row { { 2 }, 50, 12 }));
}

TEST(WrapLayoutTest, PlacesChildrenAtTheirNaturalSizesFromTheLinesTopLeft)
{
    QWidget host;
    auto *layout = new WrapLayout(10, &host);
    auto *first = new WrapProbeChild({ 50, 20 }, &host);
    auto *second = new WrapProbeChild({ 50, 30 }, &host);
    auto *wide = new WrapProbeChild({ 300, 24 }, &host);
    auto *last = new WrapProbeChild({ 40, 16 }, &host);
    for (QWidget *child : { static_cast<QWidget *>(first), static_cast<QWidget *>(second), static_cast<QWidget *>(wide),
             static_cast<QWidget *>(last) })
        layout->addWidget(child);

    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->heightForWidth(200), 30 + 10 + 24 + 10 + 16);
    // The size hint is the unwrapped single line: the widths, three gaps of 10, and the tallest
    // child's height.
    EXPECT_EQ(layout->sizeHint(), QSize(50 + 50 + 300 + 40 + 30, 30));

    layout->setGeometry(QRect(5, 7, 200, 200));
    // The shorter child touches the line's top; the too-wide one keeps its full width.
    EXPECT_EQ(first->geometry(), QRect(5, 7, 50, 20));
    // x is 5 + 50 + 10. The next lines start at 7 + 30 + 10 = 47 and 47 + 24 + 10 = 81, so the
    // tallest child of a line sets where the following one begins.
    EXPECT_EQ(second->geometry(), QRect(65, 7, 50, 30));
    EXPECT_EQ(wide->geometry(), QRect(5, 47, 300, 24));
    EXPECT_EQ(last->geometry(), QRect(5, 81, 40, 16));
}

TEST(WrapLayoutTest, ALineSpacingOfItsOwnSeparatesLinesButNotNeighbours)
{
    const QList<QSize> sizes { { 50, 20 }, { 50, 30 }, { 50, 12 }, { 50, 16 } };
    // Neighbours 12 apart, lines 10: 50 + 12 + 50 fills 112, the third wraps.
    EXPECT_EQ(WrapLayout::size(sizes, 112, 12, 10), QSize(112, 30 + 10 + 16));
    EXPECT_EQ(WrapLayout::places(sizes, QPoint(3, 4), 112, 12, 10),
        (QList<QPoint> { { 3, 4 }, { 65, 4 }, { 3, 44 }, { 65, 44 } }));
    // Without one of its own, a line spacing is the neighbours' gap.
    EXPECT_EQ(WrapLayout::size(sizes, 112, 12), WrapLayout::size(sizes, 112, 12, 12));

    QWidget host;
    auto *layout = new WrapLayout(12, 10, &host);
    EXPECT_EQ(layout->lineSpacing(), 10);
    QList<QWidget *> children;
    for (const QSize size : sizes) {
        children.append(new WrapProbeChild(size, &host));
        layout->addWidget(children.last());
    }
    EXPECT_EQ(layout->heightForWidth(112), 56);
    // The layout was built with a line spacing of its own, so changing the neighbours' gap must
    // leave it at 10.
    layout->setWrapSpacing(6);
    EXPECT_EQ(layout->lineSpacing(), 10);
    // Zero is a real line spacing and must not be taken for "none set", which would fall back to
    // the neighbours' gap of 6.
    layout->setLineSpacing(0);
    // 50 + 6 + 50 + 6 fits no third child in 112: two lines with no gap between them.
    EXPECT_EQ(layout->heightForWidth(112), 30 + 16);
    layout->setGeometry(QRect(0, 0, 112, 60));
    EXPECT_EQ(children.at(3)->geometry(), QRect(56, 30, 50, 16));

    // Built without a line spacing, so the value follows later changes of the wrap spacing too. It
    // has no parent to delete it, hence the delete below.
    auto *plain = new WrapLayout(8);
    plain->setWrapSpacing(4);
    EXPECT_EQ(plain->lineSpacing(), 4);
    delete plain;
}

TEST(WrapLayoutTest, HiddenChildrenTakeNoPlace)
{
    QWidget host;
    auto *layout = new WrapLayout(6, &host);
    auto *gone = new WrapProbeChild({ 50, 20 }, &host);
    auto *shown = new WrapProbeChild({ 40, 20 }, &host);
    layout->addWidget(gone);
    layout->addWidget(shown);
    // Hidden after it was added, so the layout has to look at visibility when it measures.
    // Counting the child, or just its gap, would make the hint wider than 40.
    gone->hide();
    EXPECT_EQ(layout->sizeHint(), QSize(40, 20));
    layout->setGeometry(QRect(0, 0, 100, 40));
    EXPECT_EQ(shown->geometry(), QRect(0, 0, 40, 20));
}

TEST(WrapLayoutTest, AnEmptyLayoutNeedsNothing)
{
    QWidget host;
    auto *layout = new WrapLayout(8, &host);
    EXPECT_EQ(layout->sizeHint(), QSize(0, 0));
    EXPECT_EQ(layout->heightForWidth(300), 0);
}
