/*
 * Builds the three presets of the conversation style as plain values that depend on nothing but
 * the zoom given.
 */
#include "Shell/Chat/ConversationStyle.h"

#include <algorithm>
#include <cmath>

namespace quenby {

ConversationStyle ConversationStyle::page()
{
    ConversationStyle style;
    style.body = 15;
    style.small = 12;
    style.padding = 28;
    style.spacing = 18;
    style.maxWidth = 760;
    style.detailHeight = 280;
    style.footer = true;
    style.scale = 1;
    style.relaid = false;
    return style;
}

ConversationStyle ConversationStyle::card(double zoom)
{
    // A NaN zoom would make every size NaN and no layout could place the card.
    const double z = std::isnan(zoom) ? 1.0 : std::clamp(zoom, 0.25, 1.5);
    ConversationStyle style;
    style.body = 13 * z;
    style.small = 10.5 * z;
    style.padding = 12 * z;
    style.spacing = 10 * z;
    style.maxWidth = std::nullopt;
    style.detailHeight = 160 * z;
    style.footer = false;
    // The clamped factor: zooms 2 and 3 both store 1.5, with body 19.5, and so compare equal.
    style.scale = z;
    style.relaid = true;
    return style;
}

ConversationStyle ConversationStyle::render()
{
    // The member defaults equal card(1) except for relaid, so changing a size in one place parts
    // the two.
    return ConversationStyle {};
}

} // namespace quenby
