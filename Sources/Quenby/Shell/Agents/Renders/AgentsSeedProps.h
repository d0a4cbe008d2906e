#pragma once

#include "Shell/Agent/PlatformAgentPage.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Sheets/PlatformMoveSheet.h"

namespace quenby {

// What the code that builds an agent view copies from the render seed into the view's props.
// With nothing seeded each of these leaves the props as the builder made them, so a normal
// run builds every view exactly as it would without a seed.
namespace AgentsSeedProps {

// The agent page's starting tab, chat mode and own-settings sheet, and what its conversation
// shows of the agent: the time, its last saved version, the reply box listening.
[[nodiscard]] PlatformAgentPage::Seed agentPage(const QString &agent);
// What the own-settings sheet starts from instead of asking the platform.
[[nodiscard]] AgentSettingsSheet::Seed settingsSheet();
// The agent's saved copies and last saved version, the This Computer status it offers places
// from, and the seeded clock.
void moveSheet(PlatformMoveSheet::Props &props);
// The profile, place, folder, repository and read-only choice to preselect, and the seeded
// clock.
void launchSheet(LaunchSheet::Props &props);
// The agents list's layout, selected agent, refused reopen and open new-agent sheet, forced on
// the page just built.
void agentsPage(PlatformAgentsPage &page);
// A clock that always answers the seeded time; none while no time is seeded.
[[nodiscard]] std::shared_ptr<Clock> clock();

} // namespace AgentsSeedProps
} // namespace quenby
