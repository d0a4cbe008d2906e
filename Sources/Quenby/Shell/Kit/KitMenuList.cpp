#include "Shell/Kit/KitMenuList.h"

#include "Shell/Kit/FitOrScroll.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace quenby {

KitMenuList::KitMenuList(Props props, QList<Row> rows, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_column(new QWidget)
    , m_columnLayout(new QVBoxLayout(m_column))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setAlignment(Qt::AlignTop);
    m_columnLayout->setSpacing(int(std::lround(m_props.spacing)));
    m_fit = new FitOrScroll(m_column, this);
    setRows(std::move(rows));
}

void KitMenuList::setProps(Props props)
{
    m_props = std::move(props);
    m_columnLayout->setSpacing(int(std::lround(m_props.spacing)));
    updateGeometry();
}

void KitMenuList::setRows(QList<Row> rows)
{
    for (const Row &row : std::as_const(m_rows))
        delete row.widget;
    m_rows = std::move(rows);
    for (const Row &row : std::as_const(m_rows))
        m_columnLayout->addWidget(row.widget);
    updateGeometry();
}

bool KitMenuList::scrolls() const
{
    return m_fit->scrolls();
}

QScrollArea *KitMenuList::scrollArea() const
{
    return m_fit->scrollArea();
}

int KitMenuList::contentHeight() const
{
    return m_columnLayout->sizeHint().height();
}

int KitMenuList::scrollOffset() const
{
    return scrollArea()->verticalScrollBar()->value();
}

QSize KitMenuList::sizeHint() const
{
    const int content = contentHeight();
    const int tallest = int(std::floor(m_props.tallest));
    int width = m_columnLayout->sizeHint().width();
    if (content > tallest)
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea());
    return QSize(width, std::min(content, tallest));
}

QSize KitMenuList::minimumSizeHint() const
{
    // Shrinks down to one row's height; below the rows' height it scrolls.
    const int first = m_rows.isEmpty() ? 0 : m_rows.first().widget->sizeHint().height();
    return QSize(m_columnLayout->minimumSize().width(), std::min(sizeHint().height(), first));
}

void KitMenuList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_fit->setGeometry(rect());
    if (isVisible())
        follow();
}

void KitMenuList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing brings the scrolling form on anew, and the chosen row into view with it.
    m_scrolled = false;
    follow();
}

void KitMenuList::follow()
{
    const bool scrolls = m_fit->scrolls();
    if (scrolls && !m_scrolled)
        scrollToChosen();
    m_scrolled = scrolls;
}

void KitMenuList::scrollToChosen()
{
    QScrollBar &bar = *scrollArea()->verticalScrollBar();
    const int visible = height();
    const int range = std::max(0, contentHeight() - visible);
    // The area settles its own range only once it has laid its content out again; the same
    // range is set ahead so the value holds.
    bar.setRange(0, range);
    if (!m_props.chosen || !m_props.chosen->isValid()) {
        bar.setValue(0);
        return;
    }
    int top = 0;
    const int spacing = m_columnLayout->spacing();
    for (const Row &row : std::as_const(m_rows)) {
        const int rowHeight = row.widget->sizeHint().height();
        if (row.identity.isValid() && row.identity == *m_props.chosen) {
            bar.setValue(std::clamp(top + rowHeight / 2 - visible / 2, 0, range));
            return;
        }
        top += rowHeight + spacing;
    }
    bar.setValue(0);
}

} // namespace quenby
