#pragma once

#include "Account/AccountPlan.h"
#include "Platform/BillingLink.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct CreditsMeter;

// The wording of the offer to move from the free plan to a paid one, and where it shows.
namespace PlanUpgrade {

inline constexpr QStringView title = u"Upgrade";
inline constexpr QStringView paidButton = u"Upgrade your plan";
inline constexpr QStringView menuTitle = paidButton;
inline constexpr QStringView reason = u"Cloud credits every month and more dictation time.";
inline constexpr QStringView help = u"See the paid plans";
inline constexpr QStringView settingsTitle = u"Plan";
inline constexpr QStringView settingsDetail
    = u"Free. A paid plan has cloud credits every month and more dictation time.";
// Every offer's button opens the plans on the billing page.
inline constexpr BillingLink link = BillingLink::plans;

// The paid plans from which a further upgrade is still worded as one.
[[nodiscard]] const QStringList &upgradable();

// Whether the account popover and the settings window offer the upgrade: billing is
// available and the plan is exactly "free".
[[nodiscard]] bool offered(const std::optional<AccountPlan> &plan, bool billing);
// Whether the profile footer shows the small upgrade flag: wherever the upgrade is offered,
// except when the credits meter's own button already leads to the plans, so the footer
// does not repeat it.
[[nodiscard]] bool flagged(const std::optional<AccountPlan> &plan, bool billing, const CreditsMeter &meter);

} // namespace PlanUpgrade
} // namespace quenby
