#include "Shell/Chat/WrappingRow.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QWidget>

#include <algorithm>

namespace quenby {

WrappingRow::WrappingRow(int spacing, int lineSpacing, QWidget *parent)
    : WrapLayout(spacing, parent)
    , m_lineSpacing(lineSpacing)
{ }

QList<WrappingRow::Line> WrappingRow::lines(const QList<QSize> &sizes, std::optional<int> width, int spacing)
{
    // The breaking rule is the library's wrap layout's: join the last line while its width,
    // the gap and the child fit; the first child of a line stays whatever its width.
    return WrapLayout::rows(sizes, width, spacing);
}

QSize WrappingRow::size(const QList<QSize> &sizes, std::optional<int> width, int spacing, int lineSpacing)
{
    const QList<Line> broken = lines(sizes, width, spacing);
    int widest = 0;
    int height = 0;
    for (const Line &line : broken) {
        widest = std::max(widest, line.width);
        height += line.height;
    }
    if (!broken.isEmpty())
        height += lineSpacing * int(broken.size() - 1);
    return QSize(width ? std::max(*width, 0) : widest, height);
}

QList<QRect> WrappingRow::frames(const QList<QSize> &sizes, const QRect &bounds, int spacing, int lineSpacing)
{
    QList<QRect> placed(sizes.size());
    int top = bounds.top();
    for (const Line &line : lines(sizes, bounds.width(), spacing)) {
        int x = bounds.left();
        for (int index : line.items) {
            const QSize size = sizes.at(index);
            // Halves round down, so an odd difference leaves the extra point below.
            placed[index] = QRect(QPoint(x, top + (line.height - size.height()) / 2), size);
            x += size.width() + spacing;
        }
        top += line.height + lineSpacing;
    }
    return placed;
}

void WrappingRow::add(QWidget *widget)
{
    addChildWidget(widget);
    addItem(new KitOutsetItem(widget));
}

QSize WrappingRow::laidSize(const QList<QSize> &sizes, std::optional<int> width) const
{
    return size(sizes, width, wrapSpacing(), m_lineSpacing);
}

QList<QRect> WrappingRow::laidFrames(const QList<QSize> &sizes, const QRect &bounds) const
{
    return frames(sizes, bounds, wrapSpacing(), m_lineSpacing);
}

} // namespace quenby
