#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The sidebar entries the onboarding tour talks about, in the order the sidebar shows them.
enum class TourSidebarItem { agents, profiles, credentials, thisMac };

namespace TourSidebarItems {

// Every entry, in sidebar order.
[[nodiscard]] QList<TourSidebarItem> all();
// The case's name, which is also the entry's identity ("thisMac").
[[nodiscard]] QString raw(TourSidebarItem item);
// The entry named exactly `raw`, letter case included.
[[nodiscard]] std::optional<TourSidebarItem> fromRaw(QStringView raw);
// The label of the sidebar row.
[[nodiscard]] QString title(TourSidebarItem item);
// The name of the kit glyph drawn as the row's icon.
[[nodiscard]] QString glyph(TourSidebarItem item);
// The name of a system symbol for the same entry.
[[nodiscard]] QString symbol(TourSidebarItem item);
// What the entry opens, in one sentence.
[[nodiscard]] QString opens(TourSidebarItem item);

} // namespace TourSidebarItems
} // namespace quenby
