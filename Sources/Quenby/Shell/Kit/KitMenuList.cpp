#include "Shell/Kit/KitMenuList.h"

#include "Shell/Kit/KitScroll.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace quenby {

KitMenuList::KitMenuList(Props props, QList<Row> rows, QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_column(new QWidget)
    , m_columnLayout(new QVBoxLayout(m_column))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setAlignment(Qt::AlignTop);
    m_column->setAutoFillBackground(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_column);
    KitScroll::showThrough(*m_scroll);
    m_props = std::move(props);
    m_columnLayout->setSpacing(int(std::lround(m_props.spacing)));
    setRows(std::move(rows));
}

void KitMenuList::setProps(Props props)
{
    m_props = std::move(props);
    m_columnLayout->setSpacing(int(std::lround(m_props.spacing)));
    updateGeometry();
    decide();
}

void KitMenuList::setRows(QList<Row> rows)
{
    for (const Row &row : std::as_const(m_rows))
        delete row.widget;
    m_rows = std::move(rows);
    for (const Row &row : std::as_const(m_rows))
        m_columnLayout->addWidget(row.widget);
    updateGeometry();
    decide();
}

int KitMenuList::contentHeight() const
{
    return m_columnLayout->sizeHint().height();
}

int KitMenuList::scrollOffset() const
{
    return m_scroll->verticalScrollBar()->value();
}

QSize KitMenuList::sizeHint() const
{
    const int content = contentHeight();
    const int tallest = int(std::floor(m_props.tallest));
    int width = m_columnLayout->sizeHint().width();
    if (content > tallest)
        width += m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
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
    m_scroll->setGeometry(rect());
    if (isVisible())
        decide();
}

void KitMenuList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts from the plain form, so a scrolling one comes on anew and brings
    // the chosen row into view.
    m_scrolls = false;
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setValue(0);
    decide();
}

void KitMenuList::decide()
{
    if (!isVisible())
        return;
    const bool scrolls = contentHeight() > height();
    if (scrolls == m_scrolls)
        return;
    m_scrolls = scrolls;
    m_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (scrolls)
        scrollToChosen();
    else
        m_scroll->verticalScrollBar()->setValue(0);
}

void KitMenuList::scrollToChosen()
{
    QScrollBar &bar = *m_scroll->verticalScrollBar();
    const int visible = height();
    const int range = std::max(0, contentHeight() - visible);
    // The area settles its own range only once it has laid its content out, which a list not
    // yet on show has not; the same range is set ahead so the value holds.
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
