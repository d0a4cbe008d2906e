#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct PlatformAgentSettings;

// The agent settings sheet's own state: the line saying why the settings can't apply, and
// whether there are own settings to drop in favour of the profile.
struct AgentSettingsPage
{
    std::optional<QString> problem;
    bool canReset = false;

    [[nodiscard]] static AgentSettingsPage of(const PlatformAgentSettings &settings);

    friend bool operator==(const AgentSettingsPage &, const AgentSettingsPage &) = default;
};

} // namespace quenby
