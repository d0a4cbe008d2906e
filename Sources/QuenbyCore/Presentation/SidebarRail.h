#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

namespace BoardsSidebar {
struct Row;
} // namespace BoardsSidebar

// The measures, stored choice, shortcut and words of the window's sidebar, which folds to a
// narrow rail of tiles, and the rules that turn names into those tiles. Keeps no state.
namespace SidebarRail {

// Widths in device-independent pixels.
inline constexpr double expanded = 232;
inline constexpr double collapsed = 56;
// The least width the page beside the sidebar keeps.
inline constexpr double page = 768;
// From this window width the full sidebar fits; narrower windows show the rail.
inline constexpr double roomy = 1000;
inline constexpr double smallestWidth = page + collapsed;

// The person's choice to fold the sidebar, a boolean in the user defaults.
inline constexpr QStringView defaultsKey = u"sidebarCollapsed";
inline constexpr QStringView shortcut = u"Ctrl+B";

[[nodiscard]] bool narrow(double width);
// The rail stands in for the full sidebar when the person chose it or the window is narrow.
[[nodiscard]] bool shows(bool chosen, bool narrow);
[[nodiscard]] QString toggleLabel(bool collapsed);
// The application menu's item.
[[nodiscard]] QString menuTitle(bool collapsed);
[[nodiscard]] QString boardDetail(const BoardsSidebar::Row &row);
// `credits` comes formatted; nothing when neither is known.
[[nodiscard]] std::optional<QString> accountDetail(const std::optional<QString> &plan,
                                                   const std::optional<QString> &credits);
// One tile per name, in order: its initial, lengthened only as far as it takes to tell names
// with the same initial apart.
[[nodiscard]] QStringList tiles(const QStringList &names);

} // namespace SidebarRail
} // namespace quenby
