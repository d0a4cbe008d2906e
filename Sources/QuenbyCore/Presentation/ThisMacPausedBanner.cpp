/*
 * Builds the banner's three texts from the agent and device lists, or returns nothing as soon as
 * one condition fails. It first finds this computer's record, then collects the agents its silence
 * pauses, and words the result from the two.
 */
#include "ThisMacPausedBanner.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentClock.h"
#include "Presentation/AgentGroups.h"

#include <QTimeZone>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<ThisMacPausedBanner> ThisMacPausedBanner::of(const QList<PlatformAgent> &agents,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice, const QTimeZone &zone)
{
    if (!thisDevice)
        return std::nullopt;
    // An id that is not in the list gives no banner, just like a computer that is online.
    const auto device = std::ranges::find(devices, *thisDevice, &PlatformDevice::id);
    if (device == devices.end() || device->online)
        return std::nullopt;

    // The agents this computer's silence pauses: the Paused pill's own rule, on this computer.
    const AgentGroups::MacOnline macOnline = AgentGroups::online(devices);
    QList<PlatformAgent> paused;
    // Both tests are needed: the pause rule is given the online state of all devices, so alone it
    // could also pick agents placed on other computers.
    std::ranges::copy_if(agents, std::back_inserter(paused), [&](const PlatformAgent &agent) {
        return agent.placement.device() == thisDevice && AgentGroups::pausedOffline(agent, macOnline);
    });
    if (paused.isEmpty())
        return std::nullopt;

    ThisMacPausedBanner banner;
    // The time is shown in the caller's zone; a device with no last-seen time gets a lead without
    // one.
    if (device->lastSeen)
        banner.lead = device->name + u" stopped answering at "_s + AgentClock::clock(*device->lastSeen, zone) + u"."_s;
    else
        banner.lead = device->name + u" isn’t answering."_s;
    if (paused.size() == 1)
        banner.text = paused.constFirst().name + u" is paused; it carries on when the computer is back."_s;
    else
        banner.text
            = QString::number(paused.size()) + u" agents are paused; they carry on when the computer is back."_s;
    banner.button = u"Open This Computer"_s;
    return banner;
}

} // namespace quenby
