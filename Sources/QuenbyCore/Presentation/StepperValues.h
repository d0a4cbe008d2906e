#pragma once

#include <QStringList>

namespace quenby {

// The fixed choices of the time steppers and how a stepper moves through them. A stepper
// shows a value it was given even when that value is none of its choices; the first step
// then lands on the nearest end of the list.
namespace StepperValues {

// How long an agent may sit idle before it sleeps: 1m, 5m, 15m, 1h.
[[nodiscard]] const QStringList &idle();
// How long to wait: 30s, 60s, 5m, 15m.
[[nodiscard]] const QStringList &waiting();

// The value `delta` places from `current`, held at the ends of the list. A value not in the
// list steps to the first entry going down and the last going up; an empty list keeps it.
[[nodiscard]] QString step(const QStringList &values, const QString &current, qsizetype delta);
// Whether that step moves anywhere, so the stepper can disable its minus and plus.
[[nodiscard]] bool canStep(const QStringList &values, const QString &current, qsizetype delta);

} // namespace StepperValues
} // namespace quenby
