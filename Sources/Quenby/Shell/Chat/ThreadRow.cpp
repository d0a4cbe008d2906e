#include "Shell/Chat/ThreadRow.h"

#include <QVBoxLayout>

#include <utility>

namespace quenby {

ThreadRow::ThreadRow(Props props, Content content, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_make(std::move(content))
    , m_box(new QVBoxLayout(this))
{
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    build();
}

bool ThreadRow::setProps(Props props)
{
    if (props == m_props)
        return false;
    m_props = std::move(props);
    build();
    return true;
}

void ThreadRow::build()
{
    ++m_builds;
    QWidget *made = m_make ? m_make(m_props.item, m_content, this) : nullptr;
    if (made == m_content)
        return;
    if (m_content) {
        // Out of the tree at once, gone later: the old view may be the one whose click led
        // here.
        m_box->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = made;
    if (m_content) {
        m_content->setParent(this);
        m_box->addWidget(m_content);
        m_content->show();
    }
}

} // namespace quenby
