#include "Shell/Kit/InkButton.h"

namespace quenby {

InkButton::InkButton(Props props, QWidget *parent)
    : KitButton(kitProps(props), parent)
    , m_props(std::move(props))
{ }

void InkButton::setProps(Props props)
{
    m_props = std::move(props);
    KitButton::setProps(kitProps(m_props));
}

KitButton::Props InkButton::kitProps(const Props &props)
{
    return { .title = props.title,
        .style = KitButton::Style::ink,
        .size = props.small ? KitButton::Size::sm : KitButton::Size::md,
        .action = props.action };
}

} // namespace quenby
