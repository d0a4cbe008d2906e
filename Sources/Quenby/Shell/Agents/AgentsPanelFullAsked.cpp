/*
 * Makes the one channel at the first call and returns it afterwards.
 */
#include "Shell/Agents/AgentsPanelFullAsked.h"

namespace quenby {

AgentsPanelFullAsked &AgentsPanelFullAsked::channel()
{
    static AgentsPanelFullAsked made;
    return made;
}

} // namespace quenby
