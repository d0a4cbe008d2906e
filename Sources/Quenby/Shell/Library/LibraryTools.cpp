/*
 * Places a search field and a set of filter widgets by hand, with no QLayout, on one line or
 * stacked according to the width. The size queries and place() read the same filter size hints and
 * the same stacksAt() test, so the height told to the parent layout agrees with the geometry that
 * is set. place() runs at the end of construction, on each resize and on each layout request.
 */
#include "Shell/Library/LibraryTools.h"

#include "Shell/Library/WrapLayout.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"

#include <QEvent>

#include <algorithm>

namespace quenby {

LibraryTools::LibraryTools(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_search = new MarketplaceSearch({ m_props.prompt, m_props.search, KitGlyph::search }, this);
    // setParent() hides a widget, so each filter has to be shown again after it is adopted.
    for (QWidget *filter : m_props.filters) {
        filter->setParent(this);
        filter->show();
    }
    place();
}

QList<QSize> LibraryTools::filterSizes() const
{
    QList<QSize> sizes;
    sizes.reserve(m_props.filters.size());
    for (const QWidget *filter : m_props.filters)
        sizes.append(filter->sizeHint());
    return sizes;
}

// Filters 100 and 60 wide need 240 + 8 + 100 + 8 + 60 = 416: a width of 416 still gives one line,
// 415 stacks.
int LibraryTools::wideWidth() const
{
    int width = searchWidth;
    for (const QSize &size : filterSizes())
        width += spacing + size.width();
    return width;
}

bool LibraryTools::hasHeightForWidth() const
{
    return true;
}

int LibraryTools::heightForWidth(int width) const
{
    const QList<QSize> sizes = filterSizes();
    const int field = MarketplaceSearch::height;
    if (!stacksAt(width)) {
        int tallest = field;
        for (const QSize &size : sizes)
            tallest = std::max(tallest, size.height());
        return tallest;
    }
    // Without filters there is no second block, so the gap below the field is left out too.
    if (sizes.isEmpty())
        return field;
    return field + spacing + WrapLayout::size(sizes, width, spacing).height();
}

QSize LibraryTools::sizeHint() const
{
    const int width = wideWidth();
    return QSize(width, heightForWidth(width));
}

QSize LibraryTools::minimumSizeHint() const
{
    // The zero width lets a parent layout squeeze the row below wideWidth(), which is how the
    // stacked form is reached.
    return QSize(0, MarketplaceSearch::height);
}

bool LibraryTools::event(QEvent *event)
{
    // A filter that changes its size (a menu showing a longer title) moves the others, and
    // may change which form fits.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // The parent may answer updateGeometry() with an unchanged size, and then no resize event
        // comes to move the filters.
        place();
    }
    return QWidget::event(event);
}

void LibraryTools::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void LibraryTools::place()
{
    const QList<QSize> sizes = filterSizes();
    const int available = width();
    const int field = MarketplaceSearch::height;
    if (!stacksAt(available)) {
        const int rowHeight = heightForWidth(available);
        int x = available;
        // Filters are set from the right edge inwards, last one first, and the field gets what
        // remains. At 500 wide with filters of 100 and 60, x goes 440, 432, 332, 324, so the field
        // is 324 wide.
        for (qsizetype index = sizes.size() - 1; index >= 0; --index) {
            const QSize size = sizes.at(index);
            x -= size.width();
            m_props.filters.at(index)->setGeometry(QRect(QPoint(x, (rowHeight - size.height()) / 2), size));
            x -= spacing;
        }
        m_search->setGeometry(0, (rowHeight - field) / 2, std::max(searchWidth, x), field);
    } else {
        m_search->setGeometry(0, 0, available, field);
        const QList<QPoint> corners = WrapLayout::places(sizes, QPoint(0, field + spacing), available, spacing);
        for (qsizetype index = 0; index < sizes.size(); ++index)
            m_props.filters.at(index)->setGeometry(QRect(corners.at(index), sizes.at(index)));
    }
}

} // namespace quenby
