#include "Shell/ThisMac/WrapRow.h"

#include "Shell/Library/WrapLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace quenby;

namespace {

class WrapRowPiece final : public QWidget
{
public:
    explicit WrapRowPiece(QSize size)
        : m_size(size)
    { }
    [[nodiscard]] QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// A row as the ready panel has it (12 between tags, 10 between lines) holding pieces of
// `sizes`, laid out in `width`.
struct WrapRowFixture
{
    explicit WrapRowFixture(const QList<QSize> &sizes)
        : row(12, 10)
    {
        for (const QSize size : sizes) {
            pieces.append(new WrapRowPiece(size));
            row.add(pieces.last());
        }
    }

    void layOut(int width)
    {
        row.resize(width, row.heightForWidth(width));
        row.wrap()->activate();
        row.wrap()->setGeometry(row.rect());
    }

    QList<QRect> frames() const
    {
        QList<QRect> found;
        for (const QWidget *piece : pieces)
            found.append(piece->geometry());
        return found;
    }

    WrapRow row;
    QList<WrapRowPiece *> pieces;
};

} // namespace

TEST(WrapRowTest, BreaksTagsIntoLinesAsTheRowWidthAllows)
{
    struct Case
    {
        const char *name;
        QList<QSize> sizes;
        int width;
        int height;
        QList<QRect> frames;
    };
    const QList<Case> cases {
        { "no children", {}, 200, 0, {} },
        { "one child too wide keeps a line and the next starts another", { { 260, 22 }, { 40, 22 } }, 200, 22 + 10 + 22,
            { { 0, 0, 260, 22 }, { 0, 32, 40, 22 } } },
        { "an exact fill stays on one line", { { 60, 22 }, { 60, 22 }, { 56, 22 } }, 60 + 12 + 60 + 12 + 56, 22,
            { { 0, 0, 60, 22 }, { 72, 0, 60, 22 }, { 144, 0, 56, 22 } } },
        { "one point short wraps the last", { { 60, 22 }, { 60, 22 }, { 56, 22 } }, 199, 22 + 10 + 22,
            { { 0, 0, 60, 22 }, { 72, 0, 60, 22 }, { 0, 32, 56, 22 } } },
        // Each line's top is the previous top plus its height and the line gap; short pieces
        // sit at the top of a taller line and nothing is added below the last.
        { "uneven line heights", { { 80, 18 }, { 80, 30 }, { 80, 24 }, { 80, 12 } }, 180, 30 + 10 + 24,
            { { 0, 0, 80, 18 }, { 92, 0, 80, 30 }, { 0, 40, 80, 24 }, { 92, 40, 80, 12 } } },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        WrapRowFixture fixture(test.sizes);
        EXPECT_TRUE(fixture.row.hasHeightForWidth());
        EXPECT_EQ(fixture.row.heightForWidth(test.width), test.height);
        fixture.layOut(test.width);
        EXPECT_EQ(fixture.frames(), test.frames);
    }
}

TEST(WrapRowTest, WithoutAWidthEverythingIsOneLineOfExactlyItsWidth)
{
    WrapRowFixture fixture({ { 60, 22 }, { 90, 26 }, { 40, 20 } });
    EXPECT_EQ(fixture.row.sizeHint(), QSize(60 + 12 + 90 + 12 + 40, 26));

    WrapRowFixture empty({});
    EXPECT_EQ(empty.row.sizeHint(), QSize(0, 0));
    // The row takes any width it is given: its pieces wrap.
    EXPECT_EQ(fixture.row.minimumSizeHint().width(), 0);
}
