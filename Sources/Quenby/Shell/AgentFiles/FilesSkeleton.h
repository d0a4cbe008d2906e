#pragma once

#include <QList>
#include <QWidget>

namespace quenby {

class Skeleton;

// What a files list shows while it is read: six still placeholder rows, each a square where a
// glyph will be and a bar where a name will be, stepped in like a small folder tree. Each
// bar's length is a share of the width the placeholder is given, so it reads the same in a
// narrow pane and a wide one. The blocks are decoration and stay out of the accessibility tree.
class FilesSkeleton final : public QWidget
{
    Q_OBJECT

public:
    // The rows: their depth and their bar's share of the whole width.
    struct Row
    {
        int depth;
        qreal share;
    };
    static const QList<Row> &rows();

    static constexpr int padding = 16;
    static constexpr int spacing = 10;
    static constexpr int indentStep = 16;
    static constexpr int gap = 8;
    static constexpr qreal squareSide = 14;
    static constexpr qreal barHeight = 10;

    explicit FilesSkeleton(QWidget *parent = nullptr);

    // The bar of each row, in order; for tests.
    [[nodiscard]] QList<Skeleton *> bars() const { return m_bars; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<Skeleton *> m_squares;
    QList<Skeleton *> m_bars;
};

} // namespace quenby
