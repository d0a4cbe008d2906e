#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The pages of the settings, in the order their tabs stand.
enum class SettingsTab { general, terminal, shortcut, dictation, privacy, updates };

namespace SettingsTabs {

// Every tab, in order.
[[nodiscard]] QList<SettingsTab> all();
// The tab's title, which is also its stored name ("Permissions" for `privacy`).
[[nodiscard]] QString title(SettingsTab tab);
// The tab titled exactly `title`, letter case included.
[[nodiscard]] std::optional<SettingsTab> fromTitle(QStringView title);
// The case's name in code ("privacy"), as flags name a tab.
[[nodiscard]] QString caseName(SettingsTab tab);

} // namespace SettingsTabs
} // namespace quenby
