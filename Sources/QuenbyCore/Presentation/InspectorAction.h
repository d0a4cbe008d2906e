#pragma once

#include <concepts>

namespace quenby {

// An action offered in a side panel: comparable, and either destructive or not, so the
// panel can set a destructive one apart.
template<typename Action>
concept InspectorAction = std::equality_comparable<Action> && requires(const Action &action)
{
    {
        action.destructive()
        } -> std::convertible_to<bool>;
};

} // namespace quenby
