#pragma once

#include "Board/CanvasRect.h"

#include <QString>
#include <QUuid>

#include <concepts>

namespace quenby {

// Everything the canvas arranges: an identity, a frame that can be rewritten, and the group
// it belongs to in the by-session arrangement. A type may say it leads its group with a
// `leadsGroup()` member; without one it never does.
template<typename T>
concept CanvasPlaceable = std::copyable<T> && requires(T card, const T &constCard) {
    { constCard.id } -> std::convertible_to<QUuid>;
    { card.frame } -> std::same_as<CanvasRect &>;
    { constCard.group() } -> std::convertible_to<QString>;
};

template<CanvasPlaceable T>
bool canvasLeadsGroup(const T &card)
{
    if constexpr (requires { { card.leadsGroup() } -> std::convertible_to<bool>; })
        return card.leadsGroup();
    else
        return false;
}

} // namespace quenby
