#include "Shell/Terminal/AgentTabHost.h"

#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QResizeEvent>

namespace quenby {

void AgentTabHost::replace(QWidget *content, bool inset)
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_inset = inset;
    place();
    content->show();
}

void AgentTabHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AgentTabHost::place()
{
    if (m_content)
        m_content->setGeometry(m_inset ? rect().marginsRemoved(terminalInset) : rect());
}

void AgentTabHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

} // namespace quenby
