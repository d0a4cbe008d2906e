#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quenby {

// The model the storefronts (Connections and Skills) share with the library pages.
namespace Marketplace {

// The two tabs of a storefront and of a library page.
enum class Tab { explore, library };

inline constexpr std::array<Tab, 2> allTabs { Tab::explore, Tab::library };

// "explore" or "library", the text a remembered tab is kept as.
[[nodiscard]] QString raw(Tab tab);
// Exact match of a raw text; any other text gives none.
[[nodiscard]] std::optional<Tab> tabFromRaw(const QString &raw);

} // namespace Marketplace
} // namespace quenby
