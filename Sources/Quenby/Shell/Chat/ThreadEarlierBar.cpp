/*
 * Pairs a divider with a button that shows or hides the earlier conversation. The bar never flips
 * showingEarlier itself: a click only calls the owner's toggle, and the divider and the button's
 * title change when the owner passes new props to setProps.
 */
#include "Shell/Chat/ThreadEarlierBar.h"

#include "Shell/Chat/ThreadDivider.h"
#include "Shell/Chat/ThreadPlainButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Design/WorkspaceFont.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ThreadEarlierBar::ThreadEarlierBar(Props props, QWidget *parent)
    : QWidget(parent)
    , m_divider(new ThreadDivider({}, this))
    , m_button(new ThreadPlainButton({}, this))
{
    KitIdentity::setIdentifier(*m_button, u"chat-earlier-toggle"_s);
    using namespace KitLayout;
    Row({ Aligned { m_divider, Qt::AlignVCenter, 1 }, Aligned { m_button, Qt::AlignVCenter }, Stretch { 0 } }, 10)
        .attachTo(this);
    setProps(std::move(props));
}

void ThreadEarlierBar::setProps(Props props)
{
    m_props = std::move(props);
    m_divider->setProps({ .text = u"Cleared: a new conversation starts here"_s, .style = m_props.style });
    m_divider->setVisible(!m_props.showingEarlier);
    m_button->setProps({ .title = m_props.showingEarlier ? u"Hide the earlier conversation"_s
                                                         : u"Show the earlier conversation"_s,
        .font = WorkspaceFont::font(m_props.style.small),
        .color = WorkspaceTheme::Token::secondary,
        .action = [this] {
            // Read from m_props at the moment of the click, so the latest toggle is the one
            // called; with an empty one the click does nothing.
            if (m_props.toggle)
                m_props.toggle();
        } });
}

} // namespace quenby
