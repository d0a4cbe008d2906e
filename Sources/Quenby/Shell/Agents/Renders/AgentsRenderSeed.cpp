/*
 * Keeps one process-wide set of values, made on first use; resetting assigns over it, so
 * references stay valid.
 */
#include "Shell/Agents/Renders/AgentsRenderSeed.h"

namespace quenby::AgentsRenderSeed {

Values &current()
{
    static Values values;
    return values;
}

void reset()
{
    current() = Values();
}

} // namespace quenby::AgentsRenderSeed
