/*
 * Takes the three parts of the answer by value and moves them into the members, unchecked.
 */
#include "PlatformEnded.h"

namespace quenby {

PlatformEnded::PlatformEnded(
    PlatformAgent agent, std::optional<LastChanges> lastChanges, std::optional<LastSaved> lastSaved)
    : m_agent(std::move(agent))
    , m_lastChanges(std::move(lastChanges))
    , m_lastSaved(std::move(lastSaved))
{ }

} // namespace quenby
