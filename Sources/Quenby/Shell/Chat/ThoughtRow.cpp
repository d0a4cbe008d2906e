#include "Shell/Chat/ThoughtRow.h"

#include "Shell/Chat/ThreadPlainButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QLabel>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ThoughtRow::ThoughtRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_toggle(new ThreadPlainButton({}, this))
    , m_words(KitText::label(QString(), QFont(), &WorkspaceTheme::secondary, this))
{
    m_toggle->setObjectName(u"chat-thought-toggle"_s);
    m_words->setWordWrap(true);
    m_words->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_words->setObjectName(u"chat-thought-text"_s);
    m_words->hide();
    using namespace KitLayout;
    Column({ Aligned { m_toggle, Qt::AlignLeft }, m_words }, 6).attachTo(this);
    setProps(std::move(props));
}

void ThoughtRow::setProps(Props props)
{
    m_props = std::move(props);
    m_words->setFont(WorkspaceFont::font(m_props.style.body - 1.5));
    m_words->setText(m_props.text);
    applyToggle();
}

void ThoughtRow::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    applyToggle();
}

void ThoughtRow::applyToggle()
{
    m_toggle->setProps({ .title = u"Thinking"_s,
        .font = WorkspaceFont::font(m_props.style.small, QFont::Medium),
        .color = WorkspaceTheme::Token::text3,
        .disclosure = m_open,
        .action = [this] { setOpen(!m_open); } });
    m_words->setVisible(m_open);
    updateGeometry();
}

} // namespace quenby
