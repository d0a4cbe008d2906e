/*
 * Wraps KitButton in the outline style, translating its own props through kitProps.
 */
#include "Shell/Kit/OutlineButton.h"

namespace quenby {

// The base is built first, so kitProps reads `props` before the move empties it.
OutlineButton::OutlineButton(Props props, QWidget *parent)
    : KitButton(kitProps(props), parent)
    , m_props(std::move(props))
{ }

void OutlineButton::setProps(Props props)
{
    m_props = std::move(props);
    KitButton::setProps(kitProps(m_props));
}

KitButton::Props OutlineButton::kitProps(const Props &props)
{
    return { .title = props.title,
        .style = KitButton::Style::outline,
        .size = props.small ? KitButton::Size::sm : KitButton::Size::md,
        .action = props.action };
}

} // namespace quenby
