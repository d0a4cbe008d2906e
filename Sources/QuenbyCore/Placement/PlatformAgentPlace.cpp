/*
 * Supplies the place texts for an agent's page and banners. The function confirm() translates a
 * NoticeAction into a Confirm, whose single payload is a grant id or a sentence depending on its
 * kind; folder() and sentence() check the kind, so one is never handed out as the other. diskLow()
 * and asleepNote() stand alone and depend only on their arguments.
 */
#include "PlatformAgentPlace.h"

#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudWords.h"
#include "Placement/NoticeAction.h"
#include "Placement/PlatformNotice.h"
#include "Platform/PlatformAgent.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformAgentPlace {

std::optional<QString> Confirm::folder() const
{
    if (m_kind != Kind::here)
        return std::nullopt;
    return m_payload;
}

std::optional<QString> Confirm::sentence() const
{
    if (m_kind != Kind::elsewhere)
        return std::nullopt;
    return m_payload;
}

std::optional<Confirm> confirm(const PlatformNotice &notice, const PlatformAgent &agent,
    const std::optional<QString> &thisDevice, const QList<PlatformDevice> &devices)
{
    // One decision with the notice's action, so the banner and the page never disagree.
    const std::optional<PlatformLocation::NoticeAction> action
        = PlatformLocation::noticeAction(notice, agent, devices, thisDevice);
    if (!action)
        return std::nullopt;
    switch (action->kind()) {
    case PlatformLocation::NoticeAction::Kind::confirmFolder:
        return Confirm::here(action->payload());
    case PlatformLocation::NoticeAction::Kind::confirmOnMac:
        break;
    }
    // The finished sentence is stored here, not the computer's name, whereas `here` keeps the raw
    // grant id because the caller needs it to confirm the folder.
    return Confirm::elsewhere(action->words());
}

std::optional<QString> diskLow(const PlatformAgent &agent, const QList<PlatformDevice> &devices)
{
    const std::optional<QString> device = agent.placement.device();
    if (!device)
        return std::nullopt;
    const auto listed = std::ranges::find(devices, *device, &PlatformDevice::id);
    // The end test has to come first, since an agent's computer may be missing from the list.
    if (listed == devices.cend() || !listed->diskLow)
        return std::nullopt;
    return CloudWords::sentence(u"disk_low"_s);
}

std::optional<QString> asleepNote(const PlatformAgent &agent)
{
    if (agent.state != PlatformAgentState::suspended || !agent.placement.folder())
        return std::nullopt;
    return asleepInFolder.toString();
}

} // namespace quenby::PlatformAgentPlace
