/*
 * Translates a text and a filled flag into the kit badge's props, keeping the originals for
 * props().
 */
#include "Shell/ShellBadge.h"

namespace quenby {

// The base is initialised before the member, so kitProps() reads the props before they are moved
// from.
ShellBadge::ShellBadge(Props props, QWidget *parent)
    : KitBadge(kitProps(props), parent)
    , m_props(std::move(props))
{ }

void ShellBadge::setProps(Props props)
{
    m_props = std::move(props);
    KitBadge::setProps(kitProps(m_props));
}

KitBadge::Props ShellBadge::kitProps(const Props &props)
{
    return { .text = props.text, .tone = props.filled ? KitBadge::Tone::cloud : KitBadge::Tone::plain };
}

} // namespace quenby
