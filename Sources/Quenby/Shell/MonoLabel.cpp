/*
 * Shows plain text in a medium workspace font, turning text written all in capitals into sentence
 * case first.
 */
#include "Shell/MonoLabel.h"

#include "Shell/Kit/KitText.h"
#include "WorkspaceFont.h"

#include <algorithm>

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
    KitText::setColor(this, m_props.color);
}

// "OPEN FILE" becomes "Open file"; "Open File" has small letters and "42" has no letters, so both
// stay as they are.
QString MonoLabel::shown(const QString &text)
{
    const bool hasLetter = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    if (!hasLetter || text != text.toUpper())
        return text;
    return text.left(1) + text.mid(1).toLower();
}

} // namespace quenby
