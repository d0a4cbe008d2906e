/*
 * Shows a ShownName as plain text, so markup in a name appears literally, and keeps the name for
 * name().
 */
#include "Shell/Kit/ShownLabel.h"

namespace quenby {

ShownLabel::ShownLabel(const QFont &font, KitText::Token color, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    KitText::setColor(this, std::move(color));
}

void ShownLabel::setText(const ShownName &name)
{
    m_name = name;
    QLabel::setText(m_name.text());
}

} // namespace quenby
