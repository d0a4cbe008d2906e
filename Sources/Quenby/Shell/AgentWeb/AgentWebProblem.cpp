/*
 * Stacks a problem's sentence above its retry button on a filled ground. The two widgets are built
 * once, and setProps rewrites the words and shows or hides the button, so one panel can serve one
 * problem after another.
 */
#include "Shell/AgentWeb/AgentWebProblem.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentWebProblem::AgentWebProblem(Props props, QWidget *parent)
    : QWidget(parent)
    , m_words(KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary))
    , m_retry(new KitButton(
          { .title = u"Retry"_s, .style = KitButton::Style::outline, .size = KitButton::Size::sm, .action = [this] {
               // Looks up the action when clicked, so it follows the latest setProps; without one
               // the click does nothing.
               if (m_props.action)
                   m_props.action();
           } }))
{
    m_words->setWordWrap(true);
    m_words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    using namespace KitLayout;
    // The stretch takes the spare height, which keeps the words and the button at the top.
    Column(
        { m_words, Aligned { m_retry, Qt::AlignLeft }, Stretch {} }, spacing, QMargins(margin, margin, margin, margin))
        .attachTo(this);
    KitIdentity::setIdentifier(*this, u"agent-web-problem"_s);
    setProps(std::move(props));
}

void AgentWebProblem::setProps(Props props)
{
    m_props = std::move(props);
    m_words->setText(m_props.words);
    m_retry->setVisible(m_props.retry);
}

void AgentWebProblem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::surface());
}

} // namespace quenby
