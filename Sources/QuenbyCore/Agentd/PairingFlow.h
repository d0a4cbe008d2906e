#pragma once

#include <QString>

namespace quenby {

// Making this computer an agent host of the signed-in account.
namespace PairingFlow {

// The longest text, in UTF-16 units, that fitted() gives.
inline constexpr qsizetype fittedLimit = 80;

// A text fit to register this computer with: control characters removed wherever they
// stand, then white space and line breaks trimmed at both ends, then the characters (as a
// person sees them) that fit into fittedLimit UTF-16 units, taken in order; one too long for
// the room left is skipped and a later, shorter one may still fit. A text that ends up empty
// gives PlatformDevice::fallbackName.
[[nodiscard]] QString fitted(const QString &text);

} // namespace PairingFlow
} // namespace quenby
