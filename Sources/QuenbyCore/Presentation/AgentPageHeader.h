#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The words of an agent page's header: its back label and the line under the name.
namespace AgentPageHeader {

// "Back to " and the board's name, or "the board" when its name is not known.
[[nodiscard]] QString back(const std::optional<QString> &board);
// "Back to " and the name of the page the person came from.
[[nodiscard]] QString backToPage(const QString &page);

// The runtime's display name, then " · on " and the board's name when there is one.
[[nodiscard]] QString subtitle(const QString &runtime, const std::optional<QString> &board);

} // namespace AgentPageHeader
} // namespace quenby
