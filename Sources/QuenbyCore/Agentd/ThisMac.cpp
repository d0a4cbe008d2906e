#include "ThisMac.h"

namespace quenby::ThisMac {

QList<PlatformAgent> agentsHere(const QList<PlatformAgent> &agents, const std::optional<QString> &device)
{
    QList<PlatformAgent> here;
    if (!device)
        return here;
    for (const PlatformAgent &agent : agents) {
        if (agent.placement.isLocal() && agent.placement.device() == device
            && agent.state.value() != PlatformAgentState::terminated)
            here.append(agent);
    }
    return here;
}

} // namespace quenby::ThisMac
