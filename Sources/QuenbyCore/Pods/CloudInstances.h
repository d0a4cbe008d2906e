#pragma once

#include "Pods/CloudInstance.h"
#include "Pods/CloudTitlebarSummary.h"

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

// The running and parked pods among the live ones, and the title bar's sentence: "2 pods
// running · 0.75 machine-hours · 1 stopped", "Nothing running · 1 stopped pod", or the hint
// to start one when there is nothing at all.
[[nodiscard]] CloudTitlebarSummary titlebar(const QList<CloudSessionRecord> &records, const QDateTime &now);

// Where a project lives on its pod: "~/Projects/" and the name as it is.
[[nodiscard]] QString directory(const QString &project);

// Rounded to whole seconds (halves away from zero): "1h 2m" from an hour on, "59m" from a
// minute on, else "59s"; a negative duration also reads in seconds. `seconds` must be finite.
[[nodiscard]] QString describeElapsed(double seconds);
// "0 machine-hours" for nothing used (or no number); otherwise two decimals, at least 0.01,
// with a point whatever the locale: "1.50 machine-hours".
[[nodiscard]] QString describeMachineHours(double hours);

} // namespace CloudInstances
} // namespace quenby
