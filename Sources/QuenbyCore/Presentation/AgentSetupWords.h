#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformEnvironmentIssue;

// The words of an agent's setup problems. They belong with the rest of the agent settings
// texts; they sit in a file of their own because only the settings notice builds them.
namespace AgentSettingsCopy {

// The setup problems of an agent's machine as one line of sentences joined by " · ": the
// packages that did not install, could not be removed (or were kept because other software
// needs them) or went wrong otherwise, then the first failed or timed-out startup command.
// `runtime` is the agent's runtime id (as "claude-code"), named as the one that started
// anyway; `startupRow` is the number under which the settings list shows the failed command.
// None without any problem.
[[nodiscard]] std::optional<QString> issues(const QList<PlatformEnvironmentIssue> &issues,
    const std::optional<QString> &runtime, std::optional<qint64> startupRow);

// What the first failed or timed-out startup command printed, skipping those that printed
// nothing; none when no such command printed anything.
[[nodiscard]] std::optional<QString> setupOutput(const QList<PlatformEnvironmentIssue> &issues);

} // namespace AgentSettingsCopy
} // namespace quenby
