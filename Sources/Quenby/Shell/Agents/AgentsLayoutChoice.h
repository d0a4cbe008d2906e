#pragma once

#include "Library/LibraryViews.h"

#include <QStringView>

namespace quenby {

class DefaultsStore;

// The agents page's cards/list choice, kept as the text "list" or "cards" under
// "agentsLayout" and shared by every agents page.
namespace AgentsLayoutChoice {

inline constexpr QStringView key = u"agentsLayout";

// Cards only for exactly "cards"; any other stored value (or none, or no store) is the list.
[[nodiscard]] LibraryViews::Layout read(const DefaultsStore *defaults);
void write(DefaultsStore *defaults, LibraryViews::Layout layout);

} // namespace AgentsLayoutChoice
} // namespace quenby
