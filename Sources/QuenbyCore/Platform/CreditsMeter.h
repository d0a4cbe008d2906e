#pragma once

#include <QString>

namespace quenby {

namespace CreditsMeter {

// The share of credits left as a whole percentage: negative counts as 0, above 1 as 1,
// halves round away from zero, and "<1%" when a share above 0 would show as "0%".
[[nodiscard]] QString percent(double share);

} // namespace CreditsMeter
} // namespace quenby
