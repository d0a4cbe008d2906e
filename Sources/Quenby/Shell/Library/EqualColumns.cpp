/*
 * Places items side by side in equal columns and answers how tall their row must be. A height
 * question turns the offered width into a column width, rounds it down and asks rowHeight, which
 * measures the items once and keeps the results until invalidate drops them. heightForWidth also
 * leaves its answer in the shared memory, which sizeHint prefers to measuring. setGeometry
 * measures nothing and gives each item the full height of the row.
 */
#include "Shell/Library/EqualColumns.h"

#include <algorithm>
#include <cmath>

namespace quenby {

std::shared_ptr<EqualColumns::Memory> EqualColumns::Memories::row(int start)
{
    // The reference is into the hash, so a memory made here is stored and later calls with the
    // same start share it.
    std::shared_ptr<Memory> &memory = m_rows[start];
    if (!memory)
        memory = std::make_shared<Memory>();
    return memory;
}

EqualColumns::EqualColumns(int columns, int spacing, std::shared_ptr<Memory> memory, QWidget *parent)
    : QLayout(parent)
    , m_columns(std::max(columns, 1))
    , m_memory(std::move(memory))
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(std::max(spacing, 0));
}

EqualColumns::~EqualColumns()
{
    // The layout owns the items still in its list; one removed by takeAt belongs to its caller and
    // is not deleted here.
    qDeleteAll(m_items);
}

void EqualColumns::setColumns(int columns)
{
    columns = std::max(columns, 1);
    if (columns == m_columns)
        return;
    m_columns = columns;
    invalidate();
}

void EqualColumns::setMemory(std::shared_ptr<Memory> memory)
{
    m_memory = std::move(memory);
}

qreal EqualColumns::columnWidth(int width, int columns, int spacing)
{
    columns = std::max(columns, 1);
    // Three columns 16 apart across 1000 are (1000 − 32) ÷ 3 ≈ 322.67 wide; across 20 the result
    // would be −4, so it becomes 0.
    return std::max<qreal>(0, (width - qreal(spacing) * (columns - 1)) / columns);
}

int EqualColumns::measuringWidth(qreal column)
{
    // Measured at the whole width below the column's: a card placed a fraction wider only
    // has more room, never fewer lines' worth less.
    return int(std::floor(column));
}

int EqualColumns::naturalHeight(const QLayoutItem &item, int width)
{
    const int natural = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    return std::max(natural, item.minimumSize().height());
}

int EqualColumns::tallest(const QList<QLayoutItem *> &items, int width)
{
    int height = 0;
    for (const QLayoutItem *item : items)
        height = std::max(height, naturalHeight(*item, width));
    return height;
}

QRect EqualColumns::frame(const QRect &bounds, int index, qreal column, int spacing)
{
    // Edges are rounded on their own, so neighbours keep the gap exact and the row its width.
    const qreal start = index * (column + spacing);
    // With columns of 322.67 and gaps of 16, the cards span 0 to 323, 339 to 661 and 677 to 1000:
    // widths differ by a point, while both gaps stay 16.
    const int left = int(std::round(start));
    const int right = int(std::round(start + column));
    return QRect(bounds.x() + left, bounds.y(), right - left, bounds.height());
}

int EqualColumns::gaps() const
{
    return spacing() * (m_columns - 1);
}

int EqualColumns::rowHeight(int width) const
{
    if (m_items.isEmpty())
        return 0;
    // One width is remembered at a time, so asking at another replaces the list. A fresh cache has
    // no column and matches no width.
    if (m_cache.column != width || m_cache.heights.size() != m_items.size()) {
        m_cache.heights.clear();
        m_cache.heights.reserve(m_items.size());
        for (const QLayoutItem *item : m_items)
            m_cache.heights.append(naturalHeight(*item, width));
        m_cache.column = width;
    }
    return *std::max_element(m_cache.heights.cbegin(), m_cache.heights.cend());
}

void EqualColumns::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *EqualColumns::itemAt(int index) const
{
    return m_items.value(index, nullptr);
}

QLayoutItem *EqualColumns::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int EqualColumns::count() const
{
    return int(m_items.size());
}

QSize EqualColumns::sizeHint() const
{
    const qreal column = columnWidth(unproposedWidth, m_columns, spacing());
    // Gaps and columns add back up to unproposedWidth, unless the gaps alone are wider and the
    // columns are 0.
    const int width = gaps() + int(std::round(column * m_columns));
    const int height = m_memory && m_memory->height ? *m_memory->height : rowHeight(measuringWidth(column));
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize EqualColumns::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

Qt::Orientations EqualColumns::expandingDirections() const
{
    return Qt::Horizontal;
}

bool EqualColumns::hasHeightForWidth() const
{
    return true;
}

int EqualColumns::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const int height = rowHeight(measuringWidth(columnWidth(inner, m_columns, spacing())));
    // Kept without the margins, because sizeHint adds them to the remembered height itself.
    if (m_memory)
        m_memory->height = height;
    return height + margins.top() + margins.bottom();
}

void EqualColumns::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = contentsRect();
    const qreal column = columnWidth(bounds.width(), m_columns, spacing());
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(frame(bounds, i, column, spacing()));
}

void EqualColumns::invalidate()
{
    // Only the measured heights go; the memory stays, so sizeHint keeps answering the last height
    // until heightForWidth writes a new one.
    m_cache = {};
    QLayout::invalidate();
}

} // namespace quenby
