#include "Shell/Kit/FitOrScroll.h"

#include "Shell/Kit/KitScroll.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace quenby {

FitOrScroll::FitOrScroll(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_area(new QScrollArea(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidgetResizable(true);
    if (m_content) {
        m_area->setWidget(m_content);
        // The content's own layout asks the content to lay out again; a content without a
        // layout asks its parent, the viewport.
        m_content->installEventFilter(this);
        m_area->viewport()->installEventFilter(this);
    }
    KitScroll::showThrough(*m_area);
}

int FitOrScroll::naturalHeight(int width) const
{
    if (!m_content)
        return 0;
    if (m_content->hasHeightForWidth() && width > 0)
        return m_content->heightForWidth(width);
    return m_content->sizeHint().height();
}

QSize FitOrScroll::sizeHint() const
{
    if (!m_content)
        return QSize(0, 0);
    const QSize hint = m_content->sizeHint();
    const int width = this->width() > 0 && testAttribute(Qt::WA_Resized) ? this->width() : hint.width();
    return QSize(hint.width(), naturalHeight(width));
}

QSize FitOrScroll::minimumSizeHint() const
{
    // As narrow as the content allows; any height, since the content scrolls.
    return QSize(m_content ? m_content->minimumSizeHint().width() : 0, 0);
}

bool FitOrScroll::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_content || watched == m_area->viewport()) && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        decide();
    }
    return QWidget::eventFilter(watched, event);
}

void FitOrScroll::resizeEvent(QResizeEvent *)
{
    m_area->setGeometry(rect());
    decide();
}

void FitOrScroll::decide()
{
    if (width() <= 0)
        return;
    const bool scrolls = naturalHeight(width()) > height();
    if (scrolls == m_scrolls
        && m_area->verticalScrollBarPolicy() == (scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff))
        return;
    m_scrolls = scrolls;
    m_area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (!scrolls)
        m_area->verticalScrollBar()->setValue(0);
}

} // namespace quenby
