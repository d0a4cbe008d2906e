#pragma once

#include <QString>

#include <exception>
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
    // The sentence the sheet shows when reading the settings raised `error`: a refusal's own
    // sentence. The platform answers an agent it does not know with the bare "not_found",
    // which the failure table leaves to its sentence about the cloud connection; here it can
    // only be this agent, so it reads as "agent_not_found" does.
    [[nodiscard]] static QString unread(const std::exception_ptr &error);

    friend bool operator==(const AgentSettingsPage &, const AgentSettingsPage &) = default;
};

} // namespace quenby
