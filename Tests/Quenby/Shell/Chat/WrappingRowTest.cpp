/*
 * Checks how WrappingRow breaks children into lines, first through its static functions on bare
 * sizes, then as the layout of a host with real widgets. lines decides which children share a
 * line, size gives the space they take for a proposed width, and frames gives their rectangles.
 * The gap is 8 between children and 6 between lines throughout.
 */
#include "Shell/Chat/WrappingRow.h"

#include "Support/WidgetProbe.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace quenby;
using namespace quenby::test;

namespace {

// A child that asks for one size and nothing else.
class Sized final : public QWidget
{
public:
    explicit Sized(QSize size, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_size(size)
    { }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

QList<QList<int>> lineIndices(const QList<WrappingRow::Line> &lines)
{
    QList<QList<int>> indices;
    for (const WrappingRow::Line &line : lines)
        indices.append(line.items);
    return indices;
}

} // namespace

TEST(WrappingRowTest, SizeFollowsTheLinesForEachProposal)
{
    const QList<QSize> three { { 40, 20 }, { 30, 28 }, { 50, 20 } };
    const struct
    {
        const char *name;
        QList<QSize> sizes;
        // No value means no limit, while 0 is a limit like any other. A line takes at least one
        // child even if it is too wide, so at 0 each child gets its own line. A given width is
        // also the width returned, even with a 300-wide child in 100.
        std::optional<int> width;
        QList<QList<int>> lines;
        QSize size;
    } cases[] = {
        { "no children, a width", {}, 200, {}, { 200, 0 } },
        { "no children, no width", {}, std::nullopt, {}, { 0, 0 } },
        // 40 + 8 + 30 + 8 + 50 = 136: one line as tall as its tallest child.
        { "all fit", three, 200, { { 0, 1, 2 } }, { 200, 28 } },
        { "no width: exactly the children and gaps", three, std::nullopt, { { 0, 1, 2 } }, { 136, 28 } },
        { "fits exactly", three, 136, { { 0, 1, 2 } }, { 136, 28 } },
        { "one short", three, 135, { { 0, 1 }, { 2 } }, { 135, 28 + 6 + 20 } },
        { "width 0: one child a line", three, 0, { { 0 }, { 1 }, { 2 } }, { 0, 20 + 6 + 28 + 6 + 20 } },
        { "too wide alone", { { 10, 10 }, { 300, 12 }, { 10, 10 } }, 100, { { 0 }, { 1 }, { 2 } },
            { 100, 10 + 6 + 12 + 6 + 10 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineIndices(WrappingRow::lines(c.sizes, c.width, 8)), c.lines);
        EXPECT_EQ(WrappingRow::size(c.sizes, c.width, 8, 6), c.size);
    }
}

TEST(WrappingRowTest, PlacesLinesLeftAlignedWithShorterChildrenCentred)
{
    const QList<QSize> sizes { { 40, 20 }, { 30, 28 }, { 300, 12 }, { 50, 21 } };
    const QList<QRect> frames = WrappingRow::frames(sizes, QRect(10, 5, 100, 200), 8, 6);
    ASSERT_EQ(frames.size(), 4);
    // First line: 40 and 30 (78 wide), 28 tall; the 20-tall child sits 4 down.
    EXPECT_EQ(frames[0], QRect(10, 9, 40, 20));
    // 10 + 40 + 8 = 58 across, and as the tallest child of its line it starts at the top.
    EXPECT_EQ(frames[1], QRect(58, 5, 30, 28));
    // The too-wide child alone, at its full width, past the right edge.
    EXPECT_EQ(frames[2], QRect(10, 5 + 28 + 6, 300, 12));
    EXPECT_EQ(frames[3], QRect(10, 5 + 28 + 6 + 12 + 6, 50, 21));
}

TEST(WrappingRowTest, LaysOutRealChildrenAndSkipsHiddenOnes)
{
    QWidget host;
    auto *row = new WrappingRow(8, 6, &host);
    auto *a = new Sized({ 60, 24 }, &host);
    auto *b = new Sized({ 60, 30 }, &host);
    auto *hidden = new Sized({ 60, 30 }, &host);
    auto *c = new Sized({ 60, 24 }, &host);
    row->add(a);
    row->add(b);
    row->add(hidden);
    row->add(c);
    hidden->hide();

    EXPECT_TRUE(row->hasHeightForWidth());
    // Three children and two gaps: the hidden one adds neither width nor a gap.
    EXPECT_EQ(row->sizeHint(), QSize(60 * 3 + 16, 30));
    // Two children take 60 + 8 + 60 = 128 of the 130; a third does not fit and starts a second
    // line.
    EXPECT_EQ(host.heightForWidth(130), 30 + 6 + 24);

    layOut(host, 130);
    EXPECT_EQ(a->geometry(), QRect(0, 3, 60, 24));
    EXPECT_EQ(b->geometry(), QRect(68, 0, 60, 30));
    // If the hidden child were counted it would start the second line, and this one would sit at x
    // 68.
    EXPECT_EQ(c->geometry(), QRect(0, 36, 60, 24));
}
