/*
 * Breaks a list of sizes into lines and turns those lines into a total size or into corner points.
 * The static functions do the arithmetic on plain sizes; the layout's overrides feed them the size
 * hints of the items that are not empty, with the margins taken off, and add the margins back.
 * Measuring and placing both go through rows(), so the height reported for a width matches the
 * lines setGeometry() later makes at that width.
 */
#include "Shell/Library/WrapLayout.h"

#include <QWidget>

#include <algorithm>

namespace quenby {

WrapLayout::WrapLayout(int spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::WrapLayout(int spacing, int lineSpacing, QWidget *parent)
    : WrapLayout(spacing, parent)
{
    m_lineSpacing = lineSpacing;
}

WrapLayout::~WrapLayout()
{
    // The layout owns its items, so they are deleted here; the widgets they stand for are not.
    // takeAt(0) gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QList<WrapLayout::Row> WrapLayout::rows(const QList<QSize> &sizes, std::optional<int> width, int spacing)
{
    QList<Row> lines;
    Row line;
    for (int index = 0; index < sizes.size(); ++index) {
        const QSize size = sizes.at(index);
        if (line.items.isEmpty()) {
            line.width = size.width();
        } else {
            const int widened = line.width + spacing + size.width();
            // A child that ends exactly at the edge still fits. Widths 40, 40, 40 with spacing 10
            // in 100: the second makes 40 + 10 + 40 = 90 and stays, the third would make 140 and
            // opens a new line of width 40.
            if (width && widened > *width) {
                lines.append(line);
                line = Row { {}, size.width(), 0 };
            } else {
                line.width = widened;
            }
        }
        line.items.append(index);
        line.height = std::max(line.height, size.height());
    }
    // The last line is not closed by a following child, so it is added here; without children
    // there is no line at all.
    if (!line.items.isEmpty())
        lines.append(line);
    return lines;
}

QSize WrapLayout::size(const QList<QSize> &sizes, std::optional<int> width, int spacing)
{
    return size(sizes, width, spacing, spacing);
}

QSize WrapLayout::size(const QList<QSize> &sizes, std::optional<int> width, int spacing, int lineSpacing)
{
    const QList<Row> lines = rows(sizes, width, spacing);
    int widest = 0;
    int height = 0;
    for (const Row &line : lines) {
        widest = std::max(widest, line.width);
        height += line.height;
    }
    // Gaps lie between lines, one fewer than the lines: three lines of height 20 with 8 between
    // them need 60 + 16 = 76. The guard keeps an empty list at height 0 instead of minus one gap.
    if (!lines.isEmpty())
        height += lineSpacing * int(lines.size() - 1);
    // A lone child wider than the line would otherwise report more than the width on offer.
    if (width)
        widest = std::min(widest, *width);
    return QSize(widest, height);
}

QList<QPoint> WrapLayout::places(const QList<QSize> &sizes, QPoint origin, int width, int spacing)
{
    return places(sizes, origin, width, spacing, spacing);
}

QList<QPoint> WrapLayout::places(const QList<QSize> &sizes, QPoint origin, int width, int spacing, int lineSpacing)
{
    QList<QPoint> corners(sizes.size());
    int y = origin.y();
    for (const Row &line : rows(sizes, width, spacing)) {
        int x = origin.x();
        for (int index : line.items) {
            // rows() puts each index on exactly one line, so every corner is filled in, in the
            // order of the sizes and not of the lines.
            corners[index] = QPoint(x, y);
            x += sizes.at(index).width() + spacing;
        }
        y += line.height + lineSpacing;
    }
    return corners;
}

void WrapLayout::setWrapSpacing(int spacing)
{
    if (m_spacing == spacing)
        return;
    m_spacing = spacing;
    invalidate();
}

void WrapLayout::setLineSpacing(int lineSpacing)
{
    if (m_lineSpacing == lineSpacing)
        return;
    m_lineSpacing = lineSpacing;
    invalidate();
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int WrapLayout::count() const
{
    return int(m_items.size());
}

Qt::Orientations WrapLayout::expandingDirections() const
{
    return {};
}

bool WrapLayout::hasHeightForWidth() const
{
    return true;
}

int WrapLayout::heightForWidth(int width) const
{
    const QList<QSize> sizes = naturalSizes(shownItems());
    // Margins come off the width before the lines are broken and go back on the height after; a
    // width smaller than the margins counts as 0, which puts each child of positive width on its
    // own line.
    return laidSize(sizes, std::max(0, width - marginWidth())).height() + marginHeight();
}

QSize WrapLayout::sizeHint() const
{
    const QList<QSize> sizes = naturalSizes(shownItems());
    return laidSize(sizes, std::nullopt) + QSize(marginWidth(), marginHeight());
}

QSize WrapLayout::minimumSize() const
{
    // Any width will do: the children wrap, and one wider than the line reaches past it.
    return QSize(marginWidth(), marginHeight());
}

void WrapLayout::setGeometry(const QRect &rect)
{
    // The base class records the rectangle, so geometry() answers with it.
    QLayout::setGeometry(rect);
    const QList<QLayoutItem *> items = shownItems();
    const QList<QRect> frames = laidFrames(naturalSizes(items), rect.marginsRemoved(contentsMargins()));
    // Frames match items by position, so an override of laidFrames() has to return one frame per
    // size, in the same order.
    for (qsizetype index = 0; index < items.size(); ++index)
        items.at(index)->setGeometry(frames.at(index));
}

QSize WrapLayout::laidSize(const QList<QSize> &sizes, std::optional<int> width) const
{
    return size(sizes, width, m_spacing, lineSpacing());
}

QList<QRect> WrapLayout::laidFrames(const QList<QSize> &sizes, const QRect &bounds) const
{
    const QList<QPoint> corners = places(sizes, bounds.topLeft(), bounds.width(), m_spacing, lineSpacing());
    QList<QRect> frames;
    frames.reserve(sizes.size());
    for (qsizetype index = 0; index < sizes.size(); ++index)
        frames.append(QRect(corners.at(index), sizes.at(index)));
    return frames;
}

QList<QLayoutItem *> WrapLayout::shownItems() const
{
    QList<QLayoutItem *> shown;
    shown.reserve(m_items.size());
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    return shown;
}

QList<QSize> WrapLayout::naturalSizes(const QList<QLayoutItem *> &items)
{
    QList<QSize> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem *item : items)
        sizes.append(item->sizeHint());
    return sizes;
}

int WrapLayout::marginWidth() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right();
}

int WrapLayout::marginHeight() const
{
    const QMargins margins = contentsMargins();
    return margins.top() + margins.bottom();
}

} // namespace quenby
