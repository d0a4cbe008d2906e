#include "Shell/Chat/WrappingRow.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QWidget>

#include <algorithm>

namespace quenby {

WrappingRow::WrappingRow(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrappingRow::~WrappingRow()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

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

void WrappingRow::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *WrappingRow::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *WrappingRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int WrappingRow::count() const
{
    return int(m_items.size());
}

Qt::Orientations WrappingRow::expandingDirections() const
{
    return {};
}

bool WrappingRow::hasHeightForWidth() const
{
    return true;
}

int WrappingRow::heightForWidth(int width) const
{
    const QSize margins = marginSize();
    return size(idealSizes(shownItems()), std::max(0, width - margins.width()), m_spacing, m_lineSpacing).height()
        + margins.height();
}

QSize WrappingRow::sizeHint() const
{
    return size(idealSizes(shownItems()), std::nullopt, m_spacing, m_lineSpacing) + marginSize();
}

QSize WrappingRow::minimumSize() const
{
    // Any width will do: the children wrap, and one wider than the row reaches past it.
    return marginSize();
}

void WrappingRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<QLayoutItem *> items = shownItems();
    const QList<QRect> placed
        = frames(idealSizes(items), rect.marginsRemoved(contentsMargins()), m_spacing, m_lineSpacing);
    for (qsizetype index = 0; index < items.size(); ++index)
        items.at(index)->setGeometry(placed.at(index));
}

QList<QLayoutItem *> WrappingRow::shownItems() const
{
    QList<QLayoutItem *> shown;
    shown.reserve(m_items.size());
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    return shown;
}

QList<QSize> WrappingRow::idealSizes(const QList<QLayoutItem *> &items)
{
    QList<QSize> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem *item : items)
        sizes.append(item->sizeHint());
    return sizes;
}

QSize WrappingRow::marginSize() const
{
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

} // namespace quenby
