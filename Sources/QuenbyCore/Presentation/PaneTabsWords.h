#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The labels of the split-pane tab bars of an agent page.
namespace PaneTabsWords {

[[nodiscard]] QString newTerminal();
[[nodiscard]] QString newPreview();
[[nodiscard]] QString openInSplit();
[[nodiscard]] QString closeTab();
[[nodiscard]] QString closePanel();

// "Terminal 2" for a tab named "shell-2": the number after the name's last "-"; a name without
// one reads "Terminal".
[[nodiscard]] QString terminal(const QString &tab);

// The address without its "https://" and "http://"; "New preview" while there is none.
[[nodiscard]] QString preview(const std::optional<QString> &address);

} // namespace PaneTabsWords
} // namespace quenby
