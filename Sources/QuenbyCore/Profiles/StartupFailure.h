#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct PlatformEnvironmentIssue;

// How a start-up command failed at the agent's last start, as its row shows it.
struct StartupFailure
{
    // "Failed at its last start · exit 1 · 12.3 s", or "Ran out of time at its last start"
    // with the duration when known.
    QString line;
    // What the command printed; none when it printed nothing.
    std::optional<QString> output;

    [[nodiscard]] static StartupFailure fromIssue(const PlatformEnvironmentIssue &issue);

    friend bool operator==(const StartupFailure &, const StartupFailure &) = default;
};

} // namespace quenby
