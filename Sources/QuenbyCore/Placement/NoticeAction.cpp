/*
 * Chooses the one notice an agent shows and works out what the person can do about it. The
 * function notice() filters the list by time and dismissal. noticeAction() then compares the
 * agent's device with this computer's id and builds a NoticeAction through one of the two
 * factories. The payload has no meaning without the kind, so the private constructor leaves the
 * factories to set both together, and words() reads them back as text.
 */
#include "NoticeAction.h"

#include "Agentd/PlatformDevice.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformLocation {
namespace {

constexpr QStringView noticeConfirmFolderWords = u"Confirm folder";
constexpr QStringView noticeConfirmOnComputerBefore = u"Confirm it in Larkwell on ";
constexpr QStringView noticeConfirmOnComputerAfter = u".";

} // namespace

NoticeAction::NoticeAction(Kind kind, QString payload)
    : m_kind(kind)
    , m_payload(std::move(payload))
{ }

NoticeAction NoticeAction::confirmFolder(QString grant)
{
    return NoticeAction(Kind::confirmFolder, std::move(grant));
}

NoticeAction NoticeAction::confirmOnMac(QString computerName)
{
    return NoticeAction(Kind::confirmOnMac, std::move(computerName));
}

QString NoticeAction::words() const
{
    switch (m_kind) {
    case Kind::confirmFolder:
        return noticeConfirmFolderWords.toString();
    case Kind::confirmOnMac:
        break;
    }
    // Only confirmOnMac gets here: a payload of "Studio" gives "Confirm it in Larkwell on Studio."
    return noticeConfirmOnComputerBefore + m_payload + noticeConfirmOnComputerAfter;
}

std::optional<PlatformNotice> notice(const QList<PlatformNotice> &notices, const QSet<QDateTime> &dismissed)
{
    std::optional<PlatformNotice> shown;
    for (const PlatformNotice &candidate : notices) {
        // The test for a time comes first because the lookup dereferences it. A notice without a
        // time is never shown, as it could be neither ranked nor matched with a dismissal.
        if (!candidate.at || dismissed.contains(*candidate.at))
            continue;
        // Strictly later only, so the first of several with the same time stays.
        if (!shown || *candidate.at > *shown->at)
            shown = candidate;
    }
    return shown;
}

std::optional<NoticeAction> noticeAction(const PlatformNotice &notice, const PlatformAgent &agent,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice)
{
    if (!notice.asksToConfirm())
        return std::nullopt;
    const std::optional<QString> device = agent.placement.device();
    const std::optional<PlatformPlacement::FolderRef> folder = agent.placement.folder();
    if (!device || !folder)
        return std::nullopt;
    // An empty id names no computer, so it never makes an agent elsewhere count as here.
    if (thisDevice && !thisDevice->isEmpty() && *thisDevice == *device)
        return NoticeAction::confirmFolder(folder->id);
    for (const PlatformDevice &listed : devices) {
        if (listed.id == *device)
            return NoticeAction::confirmOnMac(listed.name);
    }
    // The agent's computer is not in the list, so a fixed phrase takes the place of its name and
    // the sentence still reads whole.
    return NoticeAction::confirmOnMac(NoticeAction::unlistedComputer.toString());
}

} // namespace quenby::PlatformLocation
