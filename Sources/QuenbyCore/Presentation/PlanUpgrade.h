#pragma once

#include "Account/AccountPlan.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// The wording of the offer to move from the free plan to a paid one, and where it shows.
namespace PlanUpgrade {

inline constexpr char16_t title[] = u"Upgrade";
inline constexpr char16_t paidButton[] = u"Upgrade your plan";
inline constexpr char16_t menuTitle[] = u"Upgrade your plan";
inline constexpr char16_t reason[] = u"Cloud credits every month and more dictation time.";
inline constexpr char16_t help[] = u"See the paid plans";
inline constexpr char16_t settingsTitle[] = u"Plan";
inline constexpr char16_t settingsDetail[] = u"Free. A paid plan has cloud credits every month and more dictation time.";

// The paid plans from which a further upgrade is still worded as one.
[[nodiscard]] const QStringList &upgradable();

// Whether the account popover and the settings window offer the upgrade: billing is
// available and the plan is exactly "free".
[[nodiscard]] bool offered(const std::optional<AccountPlan> &plan, bool billing);

} // namespace PlanUpgrade
} // namespace quenby
