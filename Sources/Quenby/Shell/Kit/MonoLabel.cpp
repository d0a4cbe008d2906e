/*
 * Shows a plain-text heading whose font is set once, while setProps recases the text and sets the
 * colour.
 */
#include "Shell/Kit/MonoLabel.h"

#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"

namespace quenby {

MonoLabel::MonoLabel(Props props, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(WorkspaceFont::font(12.5, QFont::Medium));
    setProps(std::move(props));
}

void MonoLabel::setProps(Props props)
{
    m_props = std::move(props);
    setText(shown(m_props.text));
    // The lambda holds a copy of the token and looks its colour up each time it runs.
    KitText::setColor(this, KitText::Token([token = m_props.color] { return WorkspaceTheme::color(token); }));
}

QString MonoLabel::shown(const QString &text)
{
    return labelCase(text);
}

} // namespace quenby
