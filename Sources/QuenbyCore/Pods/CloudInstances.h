#pragma once

#include <QString>

namespace quenby {

// The words that the pod lists put on durations and machine-hours.
namespace CloudInstances {

// Rounded to whole seconds (halves away from zero): "1h 2m" from an hour on, "59m" from a
// minute on, else "59s"; a negative duration also reads in seconds. `seconds` must be finite.
[[nodiscard]] QString describeElapsed(double seconds);
// "0 machine-hours" for nothing used (or no number); otherwise two decimals, at least 0.01,
// with a point whatever the locale: "1.50 machine-hours".
[[nodiscard]] QString describeMachineHours(double hours);

} // namespace CloudInstances
} // namespace quenby
