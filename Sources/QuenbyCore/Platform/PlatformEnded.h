#pragma once

#include "Platform/LastChanges.h"
#include "Platform/LastSaved.h"
#include "Platform/PlatformAgent.h"

#include <optional>

namespace quenby {

// The platform's answer to ending an agent with a save: the agent's record after the end,
// what became of its last changes, and its newest saved version. The saved version may be
// learnt later and set afterwards; the other two stay as answered.
class PlatformEnded
{
public:
    PlatformEnded(PlatformAgent agent, std::optional<LastChanges> lastChanges, std::optional<LastSaved> lastSaved);

    [[nodiscard]] const PlatformAgent &agent() const { return m_agent; }
    // Absent when the answer carried no usable "lastChanges".
    [[nodiscard]] const std::optional<LastChanges> &lastChanges() const { return m_lastChanges; }
    // Absent when the answer carried no usable "lastSavedAt".
    [[nodiscard]] const std::optional<LastSaved> &lastSaved() const { return m_lastSaved; }
    void setLastSaved(std::optional<LastSaved> lastSaved) { m_lastSaved = std::move(lastSaved); }

    friend bool operator==(const PlatformEnded &, const PlatformEnded &) = default;

private:
    PlatformAgent m_agent;
    std::optional<LastChanges> m_lastChanges;
    std::optional<LastSaved> m_lastSaved;
};

} // namespace quenby
