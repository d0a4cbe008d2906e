/*
 * Shows a thought's text under a button that folds and unfolds it. Both setProps and setOpen end
 * in applyToggle, which brings the button and the visibility of the words in line with m_open, and
 * the button's own action comes back through setOpen.
 */
#include "Shell/Chat/ThoughtRow.h"

#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Chat/ThreadPlainButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ThoughtRow::ThoughtRow(Props props, QWidget *parent)
    : QWidget(parent)
    , m_toggle(new ThreadPlainButton({}, this))
    , m_words(new ChatText({}, this))
{
    m_toggle->setObjectName(u"chat-thought-toggle"_s);
    m_words->setObjectName(u"chat-thought-text"_s);
    m_words->hide();
    using namespace KitLayout;
    Column({ Aligned { m_toggle, Qt::AlignLeft }, m_words }, 6).attachTo(this);
    setProps(std::move(props));
}

// The open state is not part of the props, so a new text or style leaves an unfolded thought
// unfolded.
void ThoughtRow::setProps(Props props)
{
    m_props = std::move(props);
    m_words->setProps({ .runs = { ChatInline::plain(m_props.text, WorkspaceFont::font(m_props.style.body - 1.5)) },
        .color = WorkspaceTheme::Token::secondary,
        .wraps = true });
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
    // Showing or hiding the words changes the height the row needs, so the parent layout has to
    // ask again.
    updateGeometry();
}

} // namespace quenby
