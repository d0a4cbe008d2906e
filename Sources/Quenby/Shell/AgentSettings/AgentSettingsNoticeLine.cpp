#include "Shell/AgentSettings/AgentSettingsNoticeLine.h"

#include "Presentation/AgentSettingsCopy.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentSettingsNoticeLine::AgentSettingsNoticeLine(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_sentence = new KitWrapText({}, this);
    m_sentence->setObjectName(u"agent-settings-notice-text"_s);
    // As wide as its words, wrapping when the row is narrower, so the button follows the
    // sentence rather than the row's far edge.
    m_sentence->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QLabel *dot = KitText::label(u"\u00B7"_s, WorkspaceFont::font(12.5), &WorkspaceTheme::label, this);
    // A separator, not words: assistive technology passes over it.
    dot->setAccessibleName(QString());
    m_dot = dot;
    m_button = new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm }, this);
    KitIdentity::setIdentifier(*m_button, u"agent-settings-restart"_s);
    m_button->setToolTip(AgentSettingsCopy::restartHelp.toString());

    using namespace KitLayout;
    Row({ Aligned { m_sentence, Qt::AlignVCenter }, Aligned { m_dot, Qt::AlignVCenter },
            Aligned { m_button, Qt::AlignVCenter }, Stretch {} },
        spacing)
        .attachTo(this);
    setProps(std::move(props));
}

void AgentSettingsNoticeLine::setProps(Props props)
{
    m_props = std::move(props);
    m_sentence->setProps(
        { .runs = { { m_props.sentence, WorkspaceFont::font(12.5) } }, .color = WorkspaceTheme::Token::secondary });
    m_sentence->setAccessibleName(m_props.sentence);
    m_button->setProps({ .title = m_props.busy ? AgentSettingsCopy::restartingButton.toString() : m_props.button,
        .style = KitButton::Style::ink,
        .size = KitButton::Size::sm,
        // The action the line holds when pressed, not the one it had when the button was made.
        .action = [this] {
            if (m_props.restart && !m_props.busy)
                m_props.restart();
        } });
    m_button->setEnabled(!m_props.busy);
    m_dot->setVisible(m_props.offered);
    m_button->setVisible(m_props.offered);
    updateGeometry();
}

} // namespace quenby
