#include "Shell/Kit/GlowButton.h"

namespace quenby {

GlowButton::GlowButton(Props props, QWidget *parent)
    : KitButton(kitProps(props), parent)
    , m_props(std::move(props))
{ }

void GlowButton::setProps(Props props)
{
    m_props = std::move(props);
    KitButton::setProps(kitProps(m_props));
}

KitButton::Props GlowButton::kitProps(const Props &props)
{
    return { .title = props.title,
        .style = KitButton::Style::glow,
        .size = props.small ? KitButton::Size::sm : KitButton::Size::md,
        .action = props.action,
        .symbol = props.symbol };
}

} // namespace quenby
