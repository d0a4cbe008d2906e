#pragma once

#include "Account/AccountPlan.h"

#include <QString>

#include <optional>

namespace quenby {

// Small texts of the profile menu and the sidebar footer.
namespace ProfileSummary {

// The avatar's letter: the first character of the name, else of the e-mail address (the
// first that is not blank), fully upper-cased, so "ß" gives "SS"; "?" when neither is usable.
[[nodiscard]] QString initial(const std::optional<QString> &name, const std::optional<QString> &email);

// "Pro plan" for "pro": the first character upper-cased, the rest as it is; none for no or
// an empty plan name.
[[nodiscard]] std::optional<QString> planLabel(const std::optional<QString> &plan);

// The credits left as a percentage ("<1%" for a sliver); none when the plan has no credits.
[[nodiscard]] std::optional<QString> creditsLeft(const AccountPlan &plan);

// The credits left from 0 to 1; 0 without credits or for a share that is not finite.
[[nodiscard]] double creditsLeftFraction(const AccountPlan &plan);

} // namespace ProfileSummary
} // namespace quenby
