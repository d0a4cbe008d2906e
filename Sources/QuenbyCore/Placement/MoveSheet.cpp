/*
 * Turns an agent, its move options and the known computers into the finished texts of the move
 * sheet, and turns the person's choice into a move request. The answer of unreachable() feeds both
 * of() and request(), and has to be the same for both so that the offer shown matches the move
 * that is started. of() goes through the options twice, first to collect the computers offered
 * with a folder, then to build the rows through sheetRow. An unreachable agent gets a banner and a
 * starting point in place of the turn choices, and button() later reads that starting point and
 * fromTime to pick its text.
 */
#include "MoveSheet.h"

#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudFailure.h"
#include "Placement/PlatformCopy.h"
#include "Placement/PlatformLocation.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentClock.h"
#include "Presentation/AgentInspector.h"

#include <QSet>
#include <QStringView>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The words of the move sheet, in one place.
namespace sheetWords {
// Fragments carry their own spaces and punctuation, because the code joins them without adding
// any; trimming one would run two words together.
constexpr QStringView titleBefore = u"Move ";
constexpr QStringView turnLine = u"In the middle of a turn";
constexpr QStringView cloud = u"Cloud";
constexpr QStringView cloudDetail = u"Keeps going when your computers sleep · uses cloud credits";
constexpr QStringView backIntoBefore = u"Back into ";
constexpr QStringView backIntoAfter = u", merging your changes";
constexpr QStringView keptCopy = u"A copy Larkwell keeps";
constexpr QStringView onlineBefore = u"Online · it was here before, so only changes travel";
constexpr QStringView online = u"Online";
constexpr QStringView offline = u"Offline";
constexpr QStringView offlineSeen = u"Offline · last seen ";
constexpr QStringView yourFolder = u"your folder";

// These two fill the gap after "Anything it did ", so they must read as a place within a sentence.
constexpr QStringView thereOnComputer = u"on that computer";
constexpr QStringView thereInCloud = u"there";
constexpr QStringView cloudMachine = u"its cloud machine";
constexpr QStringView stoppedAnsweringAt = u"It stopped answering at ";
constexpr QStringView notAnswering = u"It isn’t answering";
constexpr QStringView cannotReach = u"Can’t reach ";
constexpr QStringView cannotPause = u", so the agent can’t be paused there.";
constexpr QStringView fromVersion = u"Move from the last saved version";
constexpr QStringView anythingBefore = u"Anything it did ";
constexpr QStringView unsavedSince = u" since stays there; it is never mixed in silently.";
constexpr QStringView unsavedAfter = u" after ";
constexpr QStringView unsavedAfterEnd = u" stays there; it is never mixed in silently.";
constexpr QStringView itsLastVersion = u"Its last saved version. ";
constexpr QStringView saved = u"Saved ";

constexpr QStringView moving = u"Moving…";
constexpr QStringView moveFrom = u"Move from ";
constexpr QStringView move = u"Move";
constexpr QStringView moveToCloud = u"Move to the cloud";
constexpr QStringView moveBackInto = u"Move back into ";
constexpr QStringView moveTo = u"Move to ";
constexpr QStringView thisComputer = u"this computer";
} // namespace sheetWords

// The result points into the caller's list, so it holds only while that list lives unchanged. Null
// stands for both a missing id and an id that is not listed.
const PlatformDevice *sheetDevice(const QList<PlatformDevice> &devices, const std::optional<QString> &id)
{
    if (!id)
        return nullptr;
    const auto found
        = std::find_if(devices.begin(), devices.end(), [&](const PlatformDevice &d) { return d.id == *id; });
    return found == devices.end() ? nullptr : &*found;
}

// A kept copy of the agent stands on that computer (in any of its folders).
bool sheetCopyOn(const QList<PlatformCopy> &copies, const QString &device)
{
    // A copy with no state or no place is passed over, and so is one in a state other than kept.
    return std::any_of(copies.begin(), copies.end(), [&](const PlatformCopy &copy) {
        return copy.state && copy.state->value() == PlatformCopy::State::kept && copy.at && copy.at->device() == device;
    });
}

// The detail line is chosen by precedence: cloud first, then a folder destination, then offline,
// another refusal, a copy from a folder offer, a kept copy, and plain online. Changing the order
// changes which words win when several cases apply.
MoveSheet::Destination sheetRow(const MoveOption &option, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice, const QList<PlatformCopy> &copies, const QSet<QString> &offerFolders,
    const QDateTime &now)
{
    // The failure code becomes a readable sentence here, and its mere presence is what disables
    // the row further down.
    const std::optional<QString> reason
        = option.disabledBy ? std::optional(CloudFailure(*option.disabledBy, std::nullopt).sentence()) : std::nullopt;
    MoveSheet::Destination row { option.to, {}, option.to.isCloud(), {}, reason.has_value() };
    if (option.to.isCloud()) {
        row.title = sheetWords::cloud.toString();
        row.detail = reason.value_or(sheetWords::cloudDetail.toString());
        return row;
    }

    const QString device = option.to.device().value_or(QString());
    row.title = PlatformLocation::macWords(device, devices, thisDevice);
    if (option.to.folder()) {
        row.detail = reason.value_or(
            sheetWords::backIntoBefore + MoveSheet::folderName(option.to, devices) + sheetWords::backIntoAfter);
        return row;
    }
    // Tested before the general reason, so an offline computer shows when it was last seen rather
    // than the failure's sentence. An option without a code compares unequal and falls through.
    if (option.disabledBy == u"move_destination_offline") {
        const PlatformDevice *found = sheetDevice(devices, device);
        row.detail = found && found->lastSeen ? sheetWords::offlineSeen + AgentClock::since(*found->lastSeen, now)
                                              : sheetWords::offline.toString();
    } else if (reason) {
        row.detail = *reason;
    } else if (offerFolders.contains(device)) {
        row.detail = sheetWords::keptCopy.toString();
    } else if (sheetCopyOn(copies, device)) {
        row.detail = sheetWords::onlineBefore.toString();
    } else {
        row.detail = sheetWords::online.toString();
    }
    return row;
}

} // namespace

const QString MoveSheet::footer = u"Its chat, files and memory move with it."_s;
// The two minutes are only words here; nothing in MoveSheet measures them.
const MoveSheet::Choice MoveSheet::wait {
    u"Move when this turn ends"_s,
    u"Waits for this turn to finish, up to 2 minutes, then asks you."_s,
};
const MoveSheet::Choice MoveSheet::stop {
    u"Stop the turn and move"_s,
    u"Moves now. The turn in progress is stopped; a pending approval is asked again once it’s there."_s,
};

MoveSheet MoveSheet::of(const PlatformAgent &agent, const QList<MoveOption> &options,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice, const QList<PlatformCopy> &copies,
    bool turnRunning, bool unreachable, const std::optional<SavedVersion> &lastSaved, const QDateTime &now,
    const QTimeZone &zone)
{
    // A computer offered with a folder keeps a copy for the move without one.
    QSet<QString> offerFolders;
    // Needs its own pass before any row is built, since a computer's folder option may come after
    // its option without a folder. Disabled folder options count too.
    for (const MoveOption &option : options) {
        if (option.to.isLocal() && option.to.folder())
            offerFolders.insert(*option.to.device());
    }

    MoveSheet sheet;
    for (const MoveOption &option : options) {
        // Destinations of an unknown kind are dropped, so a row's index can differ from its
        // option's index; use the row's `to` to find the choice.
        if (option.to.kind() != PlatformPlacement::Kind::unknown)
            sheet.destinations.append(sheetRow(option, devices, thisDevice, copies, offerFolders, now));
    }
    sheet.title = sheetWords::titleBefore + agent.name;
    sheet.now = PlatformLocation::whereWords(agent, devices, thisDevice);

    // A turn on a machine that does not answer can be neither awaited nor stopped from here, so
    // the choice is left out even when one is running.
    if (turnRunning && !unreachable) {
        sheet.turnLine = sheetWords::turnLine.toString();
        sheet.turns = { TurnChoice { Turn::wait, wait }, TurnChoice { Turn::stop, stop } };
    }
    // Leaving here keeps banner, startingPoint and fromTime empty, which button() takes as the
    // sign of an ordinary move.
    if (!unreachable)
        return sheet;

    const bool onComputer = agent.placement.isLocal();
    const std::optional<QString> device = agent.placement.device();
    // Dereferencing the device relies on a local placement having one.
    const QString place
        = onComputer ? PlatformLocation::macWords(*device, devices, thisDevice) : sheetWords::cloudMachine.toString();
    const QString there = onComputer ? sheetWords::thereOnComputer.toString() : sheetWords::thereInCloud.toString();

    // A cloud agent has no computer to look up, so its banner falls back to "It isn’t answering",
    // as does a computer without a last-seen time.
    const PlatformDevice *found = onComputer ? sheetDevice(devices, device) : nullptr;
    const QString answering = found && found->lastSeen
        ? sheetWords::stoppedAnsweringAt + AgentClock::clock(*found->lastSeen, zone)
        : sheetWords::notAnswering.toString();
    // With a computer called Studio last seen at 14:05, the lead is "Can’t reach Studio" and the
    // text "It stopped answering at 14:05, so the agent can’t be paused there."
    sheet.banner = Banner { sheetWords::cannotReach + place, answering + sheetWords::cannotPause };

    QString detail;
    // Without a known version the offer still stands, only without times: "Its last saved version.
    // Anything it did on that computer since stays there; …". With one saved at 14:05, the second
    // sentence reads "Anything it did on that computer after 14:05 stays there; …".
    if (!lastSaved) {
        detail = sheetWords::itsLastVersion + sheetWords::anythingBefore + there + sheetWords::unsavedSince;
    } else {
        detail = sheetWords::saved + AgentClock::saved(lastSaved->at, now, zone);
        // The reason is added only when there are words for it, so the separator never stands
        // alone.
        if (const std::optional<QString> words = AgentInspector::reasonWords(lastSaved->reason))
            detail += u" · "_s + *words;
        detail += u". "_s + sheetWords::anythingBefore + there + sheetWords::unsavedAfter
            + AgentClock::clock(lastSaved->at, zone) + sheetWords::unsavedAfterEnd;
        sheet.fromTime = AgentClock::clock(lastSaved->at, zone);
    }
    sheet.startingPoint = Choice { sheetWords::fromVersion.toString(), detail };
    return sheet;
}

bool MoveSheet::unreachable(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &refusal)
{
    // A refusal outweighs the device list: it counts even if the computer is listed as online, and
    // it is the sole way a cloud agent becomes unreachable.
    if (refusal == u"move_source_unreachable"_s || refusal == u"move_source_offline"_s)
        return true;
    if (!agent.placement.isLocal())
        return false;
    const PlatformDevice *device = sheetDevice(devices, agent.placement.device());
    // A computer missing from the list gives no evidence of being offline, so it does not count as
    // unreachable.
    return device && !device->online;
}

// Checks go from the most to the least pressing: a move being started, then a move from a saved
// version, and only then the destination. With a starting point the destination does not affect
// the text, for example "Move from 14:05".
QString MoveSheet::button(const PlatformPlacement &to, const QList<PlatformDevice> &devices, bool working) const
{
    if (working)
        return sheetWords::moving.toString();
    if (startingPoint)
        return fromTime ? sheetWords::moveFrom + *fromTime : sheetWords::fromVersion.toString();
    // There is no default case, so a compiler that checks switches can point out a kind added
    // later.
    switch (to.kind()) {
    case PlatformPlacement::Kind::unknown:
        return sheetWords::move.toString();
    case PlatformPlacement::Kind::cloud:
        return sheetWords::moveToCloud.toString();
    case PlatformPlacement::Kind::local:
        break;
    }
    if (to.folder())
        return sheetWords::moveBackInto + folderName(to, devices);
    const PlatformDevice *device = sheetDevice(devices, to.device());
    return sheetWords::moveTo + (device ? device->name : sheetWords::thisComputer.toString());
}

QString MoveSheet::folderName(const PlatformPlacement &to, const QList<PlatformDevice> &devices)
{
    const std::optional<PlatformPlacement::FolderRef> folder = to.folder();
    const PlatformDevice *device = sheetDevice(devices, to.device());
    // Folder ids are looked up only within the destination's own computer, so an equal id on
    // another computer cannot supply the name.
    if (folder && device) {
        for (const PlatformDevice::Folder &f : device->folders) {
            if (f.id == folder->id)
                return f.name;
        }
    }
    return sheetWords::yourFolder.toString();
}

PlatformMoveRequest MoveSheet::request(const PlatformPlacement &to, Turn turn, bool unreachable)
{
    // The stop choice is dropped when the machine is unreachable, so a choice left over from
    // before the connection was lost cannot force the move.
    return PlatformMoveRequest { to, turn == Turn::stop && !unreachable, unreachable };
}

} // namespace quenby
