#pragma once

#include "Platform/AgentPageTab.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// Which tabs one agent's page shows, and their titles.
namespace AgentPageTabs {

// Chat first; an ended agent has no terminal or web server left, so only the chat and,
// when the agent is known to have files, the files tab. An unknown `files` counts as none.
[[nodiscard]] QList<AgentPageTab> visible(std::optional<bool> files, bool ended);

[[nodiscard]] QString title(AgentPageTab tab);

// Whether the page offers the switch between chat and terminal: only on the chat tab of an
// agent that can still talk.
[[nodiscard]] bool offersChatSwitch(AgentPageTab tab, bool ended);

} // namespace AgentPageTabs
} // namespace quenby
