#pragma once

#include <QByteArray>
#include <QList>

namespace quenby {

// One fixed conversation of a coding agent, as the conversation stream's incoming lines: a
// Codex agent asked to run and fix the checkout tests ran them, found two failures, fixed
// them and now waits for the person to allow installing a test browser. Renders and checks
// seed an agent's conversation store with it, so every view of that agent's chat draws a
// whole conversation without a connection.
namespace ShellSamples {

// Eleven compact JSON lines, in order: the state, eight events, the models and the usage.
// Built once; the same list on every call.
[[nodiscard]] const QList<QByteArray> &conversation();

} // namespace ShellSamples
} // namespace quenby
