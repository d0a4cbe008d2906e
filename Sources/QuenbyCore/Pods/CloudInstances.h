#pragma once

#include "Pods/CloudInstance.h"

#include <QList>
#include <QString>
#include <QStringView>

class QDateTime;

namespace quenby {

struct CloudSessionRecord;

// The pods worth listing, and the words that the pod lists put on durations and
// machine-hours.
namespace CloudInstances {

// Said under a list of pods whose time and machine-hours are shown.
inline constexpr QStringView estimate
    = u"Time and machine-hours are measured from when each pod reached the cloud. They are an estimate, not your "
      u"invoice.";

// The pods worth showing, in display order: every running pod, and every stopped one that
// still holds something (suspended, archived, or in an unknown lifecycle). Pods that never
// reached the cloud come first, by id; then the most recently started. `now` does not change
// the result.
[[nodiscard]] QList<CloudInstance> live(const QList<CloudSessionRecord> &records, const QDateTime &now);

// Rounded to whole seconds (halves away from zero): "1h 2m" from an hour on, "59m" from a
// minute on, else "59s"; a negative duration also reads in seconds. `seconds` must be finite.
[[nodiscard]] QString describeElapsed(double seconds);
// "0 machine-hours" for nothing used (or no number); otherwise two decimals, at least 0.01,
// with a point whatever the locale: "1.50 machine-hours".
[[nodiscard]] QString describeMachineHours(double hours);

} // namespace CloudInstances
} // namespace quenby
