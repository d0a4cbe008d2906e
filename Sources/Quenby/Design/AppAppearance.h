#pragma once

#include "Design/Appearance.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The person's appearance choice for the application: always light, always dark, or whatever
// the desktop uses.
enum class AppAppearance { light, dark, system };

// The word a choice is stored under: "light", "dark" or "system".
[[nodiscard]] QString appAppearanceRaw(AppAppearance appearance);
// The choice stored under `raw` (compared exactly); absent for any other word.
[[nodiscard]] std::optional<AppAppearance> appAppearanceFromRaw(QStringView raw);

// The appearance the workspace draws in for a choice; absent for `system`, which leaves the
// desktop's own appearance in force.
[[nodiscard]] std::optional<Appearance> nativeAppearance(AppAppearance appearance);

} // namespace quenby
