/*
 * Puts the view in a resizable scroll area and lets the view's minimum width do the work: the area
 * stretches it to the viewport until that minimum stops it. `resizeEvent` then only decides
 * whether the bar shows.
 */
#include "Shell/Kit/KitNarrowScroll.h"

#include "Shell/Kit/KitScroll.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quenby {

KitNarrowScroll::KitNarrowScroll(QWidget *view, int minWidth, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_minWidth(std::max(minWidth, 0))
    , m_area(new QScrollArea(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidgetResizable(true);
    if (m_view) {
        // The scroll area sizes a resizable widget to its viewport, never below its least size.
        m_view->setMinimumWidth(m_minWidth);
        // The scroll area takes ownership of the view.
        m_area->setWidget(m_view);
    }
    KitScroll::showThrough(*m_area);
    KitScroll::paintFromTheme(*m_area->horizontalScrollBar());
}

void KitNarrowScroll::setMinWidth(int minWidth)
{
    minWidth = std::max(minWidth, 0);
    if (minWidth == m_minWidth)
        return;
    m_minWidth = minWidth;
    if (m_view)
        m_view->setMinimumWidth(m_minWidth);
    updateGeometry();
    // The bar depends on the new minimum even when the size stays the same; the handler ignores
    // its event, so null will do.
    resizeEvent(nullptr);
}

QSize KitNarrowScroll::sizeHint() const
{
    const QSize hint = m_view ? m_view->sizeHint() : QSize();
    return QSize(std::max(hint.width(), m_minWidth), hint.height());
}

QSize KitNarrowScroll::minimumSizeHint() const
{
    const int height = m_view ? m_view->minimumSizeHint().height() : 0;
    // Width 0 lets a parent squeeze this below the view's minimum, and the bar's height is kept
    // free even while it is hidden.
    return QSize(0, height + m_area->horizontalScrollBar()->sizeHint().height());
}

void KitNarrowScroll::resizeEvent(QResizeEvent *)
{
    // With a minimum of 600, a width of 599 scrolls and 600 does not.
    m_scrolls = width() < m_minWidth;
    m_area->setHorizontalScrollBarPolicy(m_scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_area->setGeometry(rect());
}

KitNarrowScroll *kitScrollsWhenNarrow(QWidget *view, int minWidth, QWidget *parent)
{
    return new KitNarrowScroll(view, minWidth, parent);
}

} // namespace quenby
