/*
 * Lays out one row whose columns are either fixed in points or flexible, marked by an empty width.
 * resolved turns the widths into one whole-point span per column: fixed columns shrink by a common
 * scale, and flexible ones share what remains. rowHeight measures the cells at these spans and
 * setGeometry places them, pairing items with columns by index. The setters end in invalidate when
 * they change something, so the next layout pass resolves anew.
 */
#include "Shell/Kit/KitColumnsLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

struct ColumnSums
{
    qreal fixed = 0;
    int flexible = 0;
};

ColumnSums sums(const KitColumnsLayout::Widths &widths)
{
    ColumnSums found;
    for (const std::optional<qreal> &width : widths) {
        if (width)
            found.fixed += *width;
        else
            ++found.flexible;
    }
    return found;
}

// Sums of points carry a trace of rounding (520 / 588 × 588 is not always 520): a width a
// hair under a whole point is that point.
constexpr qreal wholePointSlack = 1e-9;

} // namespace

KitColumnsLayout::KitColumnsLayout(Widths widths, QWidget *parent)
    : QLayout(parent)
    , m_widths(std::move(widths))
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

KitColumnsLayout::~KitColumnsLayout()
{
    // The layout owns the items given to addItem until takeAt hands them over.
    qDeleteAll(m_items);
}

int KitColumnsLayout::minimum(const Widths &widths)
{
    const ColumnSums found = sums(widths);
    // The slack comes off first, or a sum a trace above 130 would round up to 131.
    return int(std::ceil(smallestScale * found.fixed + flexibleFloor * found.flexible - wholePointSlack));
}

int KitColumnsLayout::minimum(const Widths &widths, const Fit &fit)
{
    qreal sum = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // Entries missing from shown count as shown, and missing floors as 0, so a fit may be
        // shorter than the widths.
        if (!fit.shown.value(i, true))
            continue;
        const std::optional<qreal> &width = widths.at(i);
        sum += width ? std::max(smallestScale * *width, fit.floors.value(i, 0)) : flexibleFloor;
    }
    return int(std::ceil(sum - wholePointSlack));
}

QList<int> KitColumnsLayout::resolved(const Widths &widths, const Fit &fit, qreal available)
{
    if (fit == Fit {})
        return resolved(widths, available);
    // The fixed columns shrink by one scale, down to 65 %; a column whose own floor is above
    // its share keeps its floor, and the scale of the rest is worked out again without it.
    const qsizetype count = widths.size();
    QList<qreal> floors(count, 0);
    QList<bool> pinned(count, false);
    int flexibleCount = 0;
    qreal flexibleKept = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (!fit.shown.value(i, true))
            continue;
        if (const std::optional<qreal> &width = widths.at(i)) {
            floors[i] = std::max(smallestScale * *width, fit.floors.value(i, 0));
        } else {
            ++flexibleCount;
            // Flexible columns reserve what they want before the fixed ones are scaled.
            flexibleKept += std::max(flexibleFloor, fit.wants.value(i, 0));
        }
    }
    const qreal room = std::isnan(available) ? 0 : available - flexibleKept;
    qreal scale = 1;
    // Widths 100 and 100 with floors 90 and 65 in a room of 160: the scale 0.8 would make the
    // first 80, so it is pinned at 90, and the second pass scales the other by 70 / 100 = 0.7 to
    // 70. Each further pass needs a newly pinned column, so count + 1 passes are enough.
    for (qsizetype pass = 0; pass <= count; ++pass) {
        qreal free = 0;
        qreal kept = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (!fit.shown.value(i, true) || !widths.at(i))
                continue;
            if (pinned[i])
                kept += floors[i];
            else
                free += *widths.at(i);
        }
        // With every shown fixed column pinned nothing is left to scale, and 1 avoids dividing by
        // zero.
        scale = free > 0 ? std::clamp((room - kept) / free, 0.0, 1.0) : 1;
        bool moved = false;
        for (qsizetype i = 0; i < count; ++i) {
            if (fit.shown.value(i, true) && widths.at(i) && !pinned[i] && *widths.at(i) * scale < floors[i]) {
                pinned[i] = true;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    QList<qreal> exact(count, 0);
    qreal fixedSum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (!fit.shown.value(i, true) || !widths.at(i))
            continue;
        exact[i] = pinned[i] ? floors[i] : std::max(*widths.at(i) * scale, floors[i]);
        fixedSum += exact[i];
    }
    // Floors can use up more than the available width; the flexible columns then get 0.
    const qreal left = std::max((std::isnan(available) ? 0 : available) - fixedSum, 0.0);
    const int flexible = int(std::floor(left / std::max(flexibleCount, 1) + wholePointSlack));
    QList<int> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // A hidden column keeps an entry of 0, so indexes still match the items.
        if (!fit.shown.value(i, true))
            result.append(0);
        else if (widths.at(i))
            // A floor is a whole label's width: rounding must not take a point off it.
            result.append(pinned[i] ? int(std::ceil(exact[i] - wholePointSlack)) : int(std::round(exact[i])));
        else
            result.append(flexible);
    }
    return result;
}

QList<int> KitColumnsLayout::resolved(const Widths &widths, qreal available)
{
    const ColumnSums found = sums(widths);
    qreal scale = 1;
    if (found.fixed > 0) {
        const qreal q = (available - flexibleFloor * found.flexible) / found.fixed;
        // Two columns of 200 in 300 points scale by 0.75 to 150 each; in 200 points the scale
        // stops at 0.65 and they stay 130 each, wider than the room. Spare width does not stretch
        // them past their own.
        scale = (std::isnan(q) || q < smallestScale) ? smallestScale : std::min(q, 1.0);
    }
    const qreal left = std::max(available - found.fixed * scale, 0.0);
    // Rounded down so the shares do not add up to more than is left: 100 points over three columns
    // give 33 each.
    const int flexible = int(std::floor(left / std::max(found.flexible, 1) + wholePointSlack));
    QList<int> result;
    result.reserve(widths.size());
    for (const std::optional<qreal> &width : widths)
        result.append(width ? int(std::round(*width * scale)) : flexible);
    return result;
}

void KitColumnsLayout::setFit(Fit fit)
{
    if (fit == m_fit)
        return;
    m_fit = std::move(fit);
    invalidate();
}

void KitColumnsLayout::setAlignments(QList<Qt::Alignment> alignments)
{
    m_alignments = std::move(alignments);
    invalidate();
}

void KitColumnsLayout::setPadding(QMargins padding)
{
    m_padding = padding;
    invalidate();
}

int KitColumnsLayout::cellHeight(const QLayoutItem &item, int slot) const
{
    // An empty item gets no padding either, so a row of empty items has height 0.
    if (item.isEmpty())
        return 0;
    const int inner = std::max(slot - m_padding.left() - m_padding.right(), 0);
    const int content = item.hasHeightForWidth() ? item.heightForWidth(inner) : item.sizeHint().height();
    return content + m_padding.top() + m_padding.bottom();
}

int KitColumnsLayout::rowHeight(int width) const
{
    const QList<int> spans = resolved(width);
    int tallest = 0;
    const qsizetype paired = std::min(spans.size(), m_items.size());
    for (qsizetype i = 0; i < paired; ++i)
        tallest = std::max(tallest, cellHeight(*m_items.at(i), spans.at(i)));
    return tallest;
}

void KitColumnsLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *KitColumnsLayout::itemAt(int index) const
{
    // Null past the end is how Qt's loops over a layout's items know to stop.
    return m_items.value(index);
}

QLayoutItem *KitColumnsLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int KitColumnsLayout::count() const
{
    return int(m_items.size());
}

QSize KitColumnsLayout::sizeHint() const
{
    const int width = minimum(m_widths, m_fit);
    return QSize(width, rowHeight(width));
}

QSize KitColumnsLayout::minimumSize() const
{
    // Lets the row be squeezed below its hint; setGeometry works with whatever width it is given.
    return QSize(0, 0);
}

bool KitColumnsLayout::hasHeightForWidth() const
{
    return std::any_of(
        m_items.cbegin(), m_items.cend(), [](const QLayoutItem *item) { return item->hasHeightForWidth(); });
}

int KitColumnsLayout::heightForWidth(int width) const
{
    return rowHeight(width);
}

Qt::Orientations KitColumnsLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

void KitColumnsLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<int> spans = resolved(rect.width());
    const qsizetype paired = std::min(spans.size(), m_items.size());
    const qreal middle = rect.top() + rect.height() / 2.0;
    int x = rect.left();
    for (qsizetype i = 0; i < paired; ++i) {
        QLayoutItem *item = m_items.at(i);
        const int slot = spans.at(i);
        const int inner = std::max(slot - m_padding.left() - m_padding.right(), 0);
        const QSize hint = item->sizeHint();
        const bool fills = item->expandingDirections() & Qt::Horizontal;
        // Items that expand fill the slot within the padding; others take their hint, at least
        // their minimum, but not more than fits: hint 50, minimum 60 and 55 inside give 55.
        const int width = fills ? inner : std::min(std::max(hint.width(), item->minimumSize().width()), inner);
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
        const Qt::Alignment alignment = m_alignments.value(i, Qt::AlignLeft) & Qt::AlignHorizontal_Mask;
        int left = x + m_padding.left();
        if (alignment & Qt::AlignRight)
            left += inner - width;
        else if (alignment & Qt::AlignHCenter)
            left += (inner - width) / 2;
        // Centred on the row: height 15 around a middle of 20 starts at 12.5, floored to 12.
        const int top = int(std::floor(middle - height / 2.0));
        item->setGeometry(QRect(left, top, width, height));
        // Advances by the whole slot, whatever the item's width, so cells stay in their columns.
        x += slot;
    }
}

} // namespace quenby
