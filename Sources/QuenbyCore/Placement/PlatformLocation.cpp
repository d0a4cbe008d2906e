/*
 * Works out where an agent can move, whether a copy can be kept ready for it, and the words for
 * its place. Nothing is kept between calls: each function computes its answer from the lists
 * passed in, and one folderLine() overload also reads the home folder. The function moves() first
 * builds the options and then overrides their refusals for reasons that concern the agent itself.
 * presync() picks a computer, using presyncDevice() when nothing else names one, and takes its
 * texts from presyncState() and presyncShare(). Devices are looked up through locationDevice(),
 * where a null result means no id or an unlisted one.
 */
#include "PlatformLocation.h"

#include "Agentd/DeviceEndpoints.h"
#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudFailure.h"
#include "Placement/MoveCapability.h"
#include "Platform/PlatformWords.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformPresync.h"
#include "Profiles/ProfileDraft.h"

#include <QDateTime>
#include <QDir>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformLocation {
namespace {

// The words of places, moves and kept copies, in one place.
namespace locationWords {
constexpr QStringView moveToThisComputer = u"Move to This Computer";
constexpr QStringView moveToCloud = u"Move to Cloud";
// Pieces ending in Before or After carry their own spaces and punctuation, because the code joins
// them around a name without adding any.
constexpr QStringView moveToBefore = u"Move to ";
constexpr QStringView moveToAfter = u"…";
constexpr QStringView moveBackInto = u"Move back into ";
constexpr QStringView yourFolder = u"your folder";
constexpr QStringView readOnly = u" (read-only)";

constexpr QStringView keepCopyOn = u"Keep a copy ready on ";
constexpr QStringView keepCloudCopy = u"Keep a cloud copy ready";
// This text ends without a full stop, as each of the two endings below begins with its own
// punctuation and finishes the sentence.
constexpr QStringView presyncHelp
    = u"Moves then take seconds. The copy is prepared once and catches up with the agent's saved work when it moves";
constexpr QStringView presyncHelpCloudAgent = u", and costs nothing.";
constexpr QStringView presyncHelpLocalAgent = u". Preparing it and keeping it use a little of your cloud credits.";

constexpr QStringView yourComputer = u"your computer";
constexpr QStringView thisComputer = u"This Computer";
constexpr QStringView computerGone = u"a computer no longer connected";

constexpr QStringView cloud = u"Cloud";
constexpr QStringView elsewhere = u"Elsewhere";
constexpr QStringView local = u"Local";
constexpr QStringView localDash = u"Local — ";
constexpr QStringView localComma = u"Local, ";
constexpr QStringView toward = u" → ";
constexpr QStringView noDestination = u"?";

constexpr QStringView inKeptCopy = u"in a copy Larkwell keeps";
constexpr QStringView in = u"in ";
constexpr QStringView inFolderThere = u"in a folder on that computer";

constexpr QStringView replyKeys = u"Return sends · Shift+Return for a new line · / for its commands";
constexpr QStringView replyInCloud = u" · running in the cloud, it keeps going when your computer sleeps";
constexpr QStringView replyHere = u" · running on this computer, it pauses while your computer sleeps";
constexpr QStringView replyThereBefore = u" · running on ";
constexpr QStringView replyThereAfter = u", it pauses while that computer sleeps";
constexpr QStringView anotherComputer = u"another computer";

constexpr QStringView readyOn = u"Ready on ";
constexpr QStringView ready = u"Ready";
constexpr QStringView readyInCloud = u"Ready in the cloud";
constexpr QStringView preparedJustNow = u" · prepared just now";
constexpr QStringView preparedBefore = u" · prepared ";
constexpr QStringView preparedAfter = u" ago";
constexpr QStringView updating = u"Preparing the copy again…";
constexpr QStringView behind = u"Not ready yet · prepared again shortly";
constexpr QStringView preparing = u"Preparing the copy…";
constexpr QStringView waiting = u"Waiting to update the copy";
constexpr QStringView paused = u"Paused";
constexpr QStringView keeping = u"Keeping a copy ready";

constexpr QStringView shareNone = u"Used none of this month's cloud credits";
constexpr QStringView shareBelowOne = u"Used less than 1% of this month's cloud credits";
constexpr QStringView shareBefore = u"Used about ";
constexpr QStringView shareAfter = u"% of this month's cloud credits";
} // namespace locationWords

// Why a kept copy waits or is paused, by the platform's reason. A line is the text before
// the computer's name, and the text after it when the line names the computer.
struct PresyncReasonLine
{
    QStringView reason;
    QStringView before;
    bool namesComputer = false;
    // Stays empty in rows that do not name a computer, where it is not read.
    QStringView after = {};
};

// The size is written out, so a seventh row does not compile until it is raised, and raising it
// alone would leave a row with an empty reason.
constexpr std::array<PresyncReasonLine, 6> presyncReasonLines { {
    { u"credits_exhausted", u"Paused: you're out of cloud credits" },
    { u"disk_low", u"Paused: ", true, u" is nearly out of disk space" },
    { u"device_not_ready", u"Paused: ", true, u" isn't ready to run agents yet" },
    { u"device_offline", u"Waiting for ", true, u" to be online" },
    { u"move_copy_stranded", u"Paused: the copy holds work after its last saved version" },
    { u"presync_failed", u"Paused: preparing the copy failed · tried again later" },
} };

// The pointer refers into the caller's list and holds only while that list exists unchanged. Null
// covers both an absent id and one that is not listed, so callers that must tell them apart test
// the id themselves.
const PlatformDevice *locationDevice(const QList<PlatformDevice> &devices, const std::optional<QString> &id)
{
    if (!id)
        return nullptr;
    const auto found
        = std::find_if(devices.begin(), devices.end(), [&](const PlatformDevice &d) { return d.id == *id; });
    return found == devices.end() ? nullptr : &*found;
}

// An unknown capability counts as no folder support.
bool locationFolderMoves(const std::optional<MoveCapability> &capability)
{
    return capability
        && std::any_of(capability->supports.begin(), capability->supports.end(),
            [](const MoveCapability::Support &s) { return s == MoveCapability::Support::folder; });
}

// A credential that has a key as well as a keychain item does not count, so it does not hold an
// agent back.
bool locationKeychainOnly(const PlatformCredential &credential)
{
    return credential.keychainItem.has_value() && !credential.key.has_value();
}

// One such credential among many is enough to bind the agent.
bool locationKeychainBound(const QList<PlatformCredential> &credentials)
{
    return std::any_of(credentials.begin(), credentials.end(), locationKeychainOnly);
}

// On a computer inside one of its folders.
bool locationInFolder(const PlatformAgent &agent)
{
    return agent.placement.isLocal() && agent.placement.folder().has_value();
}

// The place word of a move's ends.
QString locationPlaceWord(const std::optional<PlatformPlacement> &placement)
{
    if (!placement)
        return locationWords::noDestination.toString();
    switch (placement->kind()) {
    case PlatformPlacement::Kind::local:
        return locationWords::local.toString();
    case PlatformPlacement::Kind::cloud:
        return locationWords::cloud.toString();
    case PlatformPlacement::Kind::unknown:
        return placement->target();
    }
    // The switch covers each named kind; this return only keeps a value on the path the compiler
    // cannot rule out.
    return placement->target();
}

// With the reason "disk_low" and the name "Studio" this gives "Paused: Studio is nearly out of
// disk space". A missing reason or one outside the table gives nothing, and presyncState() then
// uses its general words.
std::optional<QString> presyncReasonLine(const PlatformPresync &presync, const QString &name)
{
    if (!presync.reason)
        return std::nullopt;
    for (const PresyncReasonLine &row : presyncReasonLines) {
        if (row.reason != *presync.reason)
            continue;
        if (!row.namesComputer)
            return row.before.toString();
        return row.before + name + row.after;
    }
    return std::nullopt;
}

QString presyncReadiness(
    const PlatformPresync &presync, bool cloudCopy, const QList<PlatformDevice> &devices, const QDateTime &now)
{
    QString base;
    // Without a recorded place, the direction decides: an agent on a computer has its copy in the
    // cloud, and a cloud agent has it on the device.
    if (!presync.at) {
        base = cloudCopy ? locationWords::readyInCloud.toString()
                         : locationWords::readyOn + macName(presync.device, devices);
    } else {
        switch (presync.at->kind()) {
        case PlatformPlacement::Kind::local:
            base = locationWords::readyOn + macName(presync.at->device(), devices);
            break;
        case PlatformPlacement::Kind::unknown:
            base = locationWords::ready.toString();
            break;
        case PlatformPlacement::Kind::cloud:
            base = locationWords::readyInCloud.toString();
            break;
        }
    }
    if (!presync.updatedAt)
        return base;
    // The age goes between fixed words, so "5m" would read " · prepared 5m ago". The word "now"
    // needs its own text, as "now ago" makes no sense.
    const QString age = PlatformWords::ago(*presync.updatedAt, now);
    if (age == u"now")
        return base + locationWords::preparedJustNow;
    return base + locationWords::preparedBefore + age + locationWords::preparedAfter;
}

// The path with the home folder at its start written as "~"; a home folder of "/" or
// nothing is left alone, as it would turn every path into one from "~".
QString locationTilde(const QString &path, const QString &home)
{
    // Cleaning removes a trailing slash, so that the comparison and the cut below work on the bare
    // folder.
    const QString base = QDir::cleanPath(home);
    if (base.isEmpty() || base == u"/")
        return path;
    if (path == base)
        return u"~"_s;
    // The added slash keeps the match to whole folder names: with the home "/home/me",
    // "/home/me/site" becomes "~/site" while "/home/mel/site" stays as it is. Cutting at the
    // length of the home folder leaves that slash in place.
    if (path.startsWith(base + u'/'))
        return u"~"_s + path.sliced(base.size());
    return path;
}

// The option of a computer of the account other than this one.
MoveOption locationDeviceOption(const PlatformDevice &device)
{
    std::optional<QString> refusal;
    // Being offline is tested first, so a computer that is both offline and without an image
    // reports that it is offline.
    if (!device.online)
        refusal = u"move_destination_offline"_s;
    else if (!device.imageDigest)
        refusal = u"device_not_ready"_s;
    return MoveOption { PlatformPlacement::local(device.id),
        locationWords::moveToBefore + device.name + locationWords::moveToAfter, refusal };
}

// The option that moves an agent back into the folder it started from, placed before the
// first option to that computer without a folder.
void locationAddMoveBack(
    QList<MoveOption> &options, const PlatformLocalBase &base, const QList<PlatformDevice> &devices)
{
    const PlatformPlacement computer = PlatformPlacement::local(base.device);
    const auto found
        = std::find_if(options.begin(), options.end(), [&](const MoveOption &o) { return o.to == computer; });
    // If the computer itself is not offered as a destination, neither is the folder on it.
    if (found == options.end())
        return;

    const PlatformDevice::Folder *folder = nullptr;
    // The folder is searched for in the device's current list, and stays null when the device or
    // the folder is gone. That null decides both the name and the refusal below.
    if (const PlatformDevice *device = locationDevice(devices, base.device)) {
        for (const PlatformDevice::Folder &f : device->folders) {
            if (f.id == base.folder.id) {
                folder = &f;
                break;
            }
        }
    }
    // Either source can make the folder read-only, and neither can lift the other's limit.
    const bool readOnly = base.folder.readOnly || (folder && folder->readOnlyOnly);
    // A listed folder "site" that is read-only gives "Move back into site (read-only)" and takes
    // over the refusal of its computer, such as being offline. An unlisted one gives "Move back
    // into your folder" and is refused as not found.
    MoveOption back {
        PlatformPlacement::local(base.device, PlatformPlacement::FolderRef { base.folder.id, readOnly }),
        locationWords::moveBackInto + (folder ? folder->name : locationWords::yourFolder.toString())
            + (readOnly ? locationWords::readOnly : QStringView()),
        folder ? found->disabledBy : std::optional<QString>(u"folder_not_found"_s),
    };
    // The insertion comes last because it may move the list's elements, after which `found` could
    // no longer be read.
    options.insert(found, std::move(back));
}

} // namespace

QList<MoveOption> moves(const PlatformAgent &agent, const std::optional<MoveCapability> &capability,
    const QList<PlatformDevice> &devices, const ThisMacStatus &thisMac, const QList<PlatformCredential> &credentials)
{
    const PlatformAgentState::Case state = agent.state.value();
    // An empty list means that no move is offered at all, unlike an option with a refusal, which
    // is listed but disabled. An agent already moving, starting or terminated gets none, nor does
    // one in a place of unknown kind.
    if (!capability || agent.move || state == PlatformAgentState::moving || state == PlatformAgentState::starting
        || state == PlatformAgentState::terminated || agent.placement.kind() == PlatformPlacement::Kind::unknown)
        return {};

    const std::optional<QString> current = agent.placement.device();
    // The lambda below dereferences the device id, so it may be called only when this is true.
    const bool thisIsDestination = thisMac.device.has_value() && thisMac.showsInSidebar;
    const auto thisOption = [&] {
        return MoveOption { PlatformPlacement::local(*thisMac.device), locationWords::moveToThisComputer.toString(),
            thisMac.phase == ThisMacStatus::Phase::ready ? std::nullopt
                                                         : std::optional<QString>(u"device_not_ready"_s) };
    };

    QList<MoveOption> options;
    if (agent.placement.isLocal()) {
        options.append(MoveOption { PlatformPlacement::cloud(), locationWords::moveToCloud.toString(), std::nullopt });
        // An agent on this computer must not be offered a move to where it already is.
        if (thisIsDestination && thisMac.device != current)
            options.append(thisOption());
    } else if (thisIsDestination) {
        options.append(thisOption());
    }
    for (const PlatformDevice &device : devices) {
        if (current && device.id == *current)
            continue;
        // This computer already has its own option above. When it is not a destination in its own
        // right but is in the list, it goes through here like any other computer.
        if (thisIsDestination && device.id == *thisMac.device)
            continue;
        options.append(locationDeviceOption(device));
    }

    const bool folderMoves = locationFolderMoves(capability);
    // The way back is offered only while the agent is away from the computer it started on. It has
    // to follow the loop above, since it looks for that computer's option in the finished list.
    if (folderMoves && agent.localBase && current != agent.localBase->device && !options.isEmpty())
        locationAddMoveBack(options, *agent.localBase, devices);

    const bool failed = state == PlatformAgentState::failed;
    const bool folderPending = locationInFolder(agent) && !folderMoves;
    const bool keychainBound = locationKeychainBound(credentials);
    // These refusals replace the ones set above, and the first that applies wins: for a failed
    // agent, even an offline computer's option says that the agent needs a start.
    for (MoveOption &option : options) {
        if (failed)
            option.disabledBy = u"move_needs_start"_s;
        else if (folderPending)
            option.disabledBy = u"move_folder_pending"_s;
        else if (keychainBound && !(agent.placement.isCloud() && option.to.isLocal()))
            option.disabledBy = u"move_credential_local_only"_s;
    }
    return options;
}

std::optional<PresyncToggle> presync(const PlatformAgent &agent, const std::optional<MoveCapability> &capability,
    const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
    const QList<PlatformCredential> &credentials, const QDateTime &now)
{
    if (!agent.presyncOffered || !capability || agent.state == PlatformAgentState::terminated
        || agent.placement.kind() == PlatformPlacement::Kind::unknown)
        return std::nullopt;

    const bool onComputer = agent.placement.isLocal();
    std::optional<QString> computer;
    // A copy that already exists decides which computer is meant. Otherwise it is the agent's own
    // computer, and for a cloud agent the one presyncDevice() suggests.
    if (agent.presync && agent.presync->device)
        computer = agent.presync->device;
    else if (onComputer)
        computer = agent.placement.device();
    else
        computer = presyncDevice(agent, devices, thisDevice);

    PresyncToggle toggle;
    toggle.device = computer;
    // The copy is kept on the opposite side: an agent on a computer gets a cloud copy, and a cloud
    // agent gets one on a computer.
    if (onComputer) {
        toggle.title = locationWords::keepCloudCopy.toString();
        toggle.help = locationWords::presyncHelp + locationWords::presyncHelpLocalAgent;
    } else {
        toggle.title = locationWords::keepCopyOn + macName(computer, devices);
        toggle.help = locationWords::presyncHelp + locationWords::presyncHelpCloudAgent;
    }

    // A toggle that is on returns before the refusals below, so none of them can disable one that
    // already has a copy.
    if (agent.presync) {
        toggle.isOn = true;
        toggle.state = presyncState(*agent.presync, onComputer, devices, now);
        toggle.share = presyncShare(agent.presync->monthShare);
        return toggle;
    }

    const PlatformDevice *device = locationDevice(devices, computer);
    // The first reason that applies is the one reported. The order also protects the later tests,
    // which dereference `device` and so must follow the check for null.
    if (locationInFolder(agent) && !locationFolderMoves(capability))
        toggle.disabledBy = u"move_folder_pending"_s;
    else if (onComputer && locationKeychainBound(credentials))
        toggle.disabledBy = u"move_credential_local_only"_s;
    else if (!computer)
        toggle.disabledBy = u"this_mac_not_set_up"_s;
    else if (!device)
        toggle.disabledBy = u"device_not_found"_s;
    else if (!DeviceEndpoints::supportedProcessor(*device))
        toggle.disabledBy = u"placement_invalid"_s;
    else if (!onComputer && !device->imageDigest)
        toggle.disabledBy = u"device_not_ready"_s;
    return toggle;
}

QList<PlatformCredential> granted(
    const PlatformAgent &agent, const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials)
{
    const auto profile = std::find_if(profiles.begin(), profiles.end(), [&](const PlatformDocument &document) {
        const std::optional<JSONValue> id = document.value({ u"id"_s });
        return id && id->string() == agent.profileID;
    });
    // Without its profile an agent has no known grants, so callers see no credentials at all.
    if (profile == profiles.end())
        return {};

    // The agent's own profile is applied last, so its entries have the final say over those it
    // inherits.
    QList<PlatformDocument> chain = ProfileDraft::ancestors(*profile, profiles);
    chain.append(*profile);

    QStringList grants;
    for (const PlatformDocument &document : chain) {
        for (const QString &element : document.credentials()) {
            // A leading minus takes back a grant made earlier in the chain: "a" and "b" followed
            // by "-a" and "c" leave "b" and "c". A grant repeated later is added only once, at its
            // first position.
            if (element.startsWith(u'-'))
                grants.removeAll(element.sliced(1));
            else if (!grants.contains(element))
                grants.append(element);
        }
    }

    QList<PlatformCredential> result;
    for (const QString &id : grants) {
        // The result follows the order of the grants, and an id with no matching credential is
        // dropped silently.
        const auto credential = std::find_if(
            credentials.begin(), credentials.end(), [&](const PlatformCredential &c) { return c.id == id; });
        if (credential != credentials.end())
            result.append(*credential);
    }
    return result;
}

std::optional<QString> presyncDevice(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice)
{
    // The computer the work started on comes first, then this one. Both only have to be listed;
    // whether they are ready is left for presync() to judge.
    if (agent.localBase && locationDevice(devices, agent.localBase->device))
        return agent.localBase->device;
    if (locationDevice(devices, thisDevice))
        return thisDevice;
    if (devices.isEmpty())
        return std::nullopt;
    for (const PlatformDevice &device : devices) {
        if (DeviceEndpoints::supportedProcessor(device) && device.imageDigest)
            return device.id;
    }
    // No computer is ready, yet the first is still returned, so that presync() can name it and say
    // why the toggle is disabled. Absent is returned only for an empty list.
    return devices.first().id;
}

QString presyncState(
    const PlatformPresync &presync, bool cloudCopy, const QList<PlatformDevice> &devices, const QDateTime &now)
{
    const QString name = macName(presync.device, devices);
    switch (presync.state.value()) {
    case PlatformPresync::State::ready:
        return presyncReadiness(presync, cloudCopy, devices, now);
    case PlatformPresync::State::updating:
        return locationWords::updating.toString();
    case PlatformPresync::State::behind:
        return locationWords::behind.toString();
    case PlatformPresync::State::preparing:
        return locationWords::preparing.toString();
    case PlatformPresync::State::waiting:
        // A known reason gives the more exact line, and the general word stands in otherwise.
        return presyncReasonLine(presync, name).value_or(locationWords::waiting.toString());
    case PlatformPresync::State::paused:
        return presyncReasonLine(presync, name).value_or(locationWords::paused.toString());
    case PlatformPresync::State::unknown:
        // A state word this code does not know still means that a copy exists, so the text stays
        // general.
        break;
    }
    return locationWords::keeping.toString();
}

std::optional<QString> presyncShare(std::optional<double> share)
{
    // NaN and infinity are refused here because converting them to int below would be undefined.
    if (!share || !std::isfinite(*share))
        return std::nullopt;
    if (*share <= 0)
        return locationWords::shareNone.toString();
    // Capped before scaling, so a share of any size gives a percentage of at most 100.
    const auto percent = static_cast<int>(std::round(std::min(*share, 1.0) * 100));
    // A share of 0.004 rounds to 0 and reads as less than 1%, so a small use is never shown as 0%.
    // A share of 0.126 gives "about 13%".
    if (percent < 1)
        return locationWords::shareBelowOne.toString();
    return locationWords::shareBefore + QString::number(percent) + locationWords::shareAfter;
}

QString macName(const std::optional<QString> &device, const QList<PlatformDevice> &devices)
{
    if (const PlatformDevice *found = locationDevice(devices, device))
        return found->name;
    return locationWords::yourComputer.toString();
}

QString macWords(const QString &device, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice)
{
    // The listed name is preferred even for this computer; "This Computer" appears only when the
    // account does not list it.
    if (const PlatformDevice *found = locationDevice(devices, device))
        return found->name;
    if (thisDevice == device)
        return locationWords::thisComputer.toString();
    return locationWords::computerGone.toString();
}

QString line(const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice)
{
    switch (agent.placement.kind()) {
    case PlatformPlacement::Kind::cloud:
        return locationWords::cloud.toString();
    case PlatformPlacement::Kind::unknown:
        return locationWords::elsewhere.toString();
    case PlatformPlacement::Kind::local:
        break;
    }
    const std::optional<QString> device = agent.placement.device();
    const PlatformDevice *found = locationDevice(devices, device);
    // Only this computer gets the "Local — " prefix before its name, as in "Local — Studio";
    // another listed computer shows its bare name.
    if (thisDevice && device == thisDevice)
        return locationWords::localDash + (found ? found->name : locationWords::thisComputer.toString());
    if (found)
        return found->name;
    return locationWords::localDash + locationWords::computerGone;
}

QString whereWords(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice)
{
    // A move takes precedence over the current place and names kinds of place, not computers:
    // "Local → Cloud", or "Local → ?" while the destination is absent.
    if (agent.move)
        return locationPlaceWord(agent.placement) + locationWords::toward + locationPlaceWord(agent.move->to);
    switch (agent.placement.kind()) {
    case PlatformPlacement::Kind::cloud:
        return locationWords::cloud.toString();
    case PlatformPlacement::Kind::unknown:
        return agent.placement.target();
    case PlatformPlacement::Kind::local:
        break;
    }
    return locationWords::localComma + macWords(agent.placement.device().value_or(QString()), devices, thisDevice);
}

std::optional<QString> folderLine(
    const PlatformAgent &agent, const QList<PlatformDevice> &devices, const QList<FolderGrant> &grants)
{
    // The home folder is a parameter of the other overload, so its result depends on the arguments
    // alone.
    return folderLine(agent, devices, grants, QDir::homePath());
}

std::optional<QString> folderLine(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
    const QList<FolderGrant> &grants, const QString &home)
{
    if (!agent.placement.isLocal())
        return std::nullopt;
    const std::optional<PlatformPlacement::FolderRef> folder = agent.placement.folder();
    // An agent on a computer without a folder works in a copy, which is a different answer from
    // the absent one given for other places.
    if (!folder)
        return locationWords::inKeptCopy.toString();

    QString where = locationWords::inFolderThere.toString();
    const auto grant
        = std::find_if(grants.begin(), grants.end(), [&](const FolderGrant &g) { return g.id == folder->id; });
    const PlatformDevice *device = locationDevice(devices, agent.placement.device());
    const PlatformDevice::Folder *named = nullptr;
    if (device) {
        for (const PlatformDevice::Folder &f : device->folders) {
            if (f.id == folder->id) {
                named = &f;
                break;
            }
        }
    }
    // The most exact source wins: the path from a grant, then the folder's name as its device
    // lists it, then the general words. A grant for "/home/me/site" with the home "/home/me" gives
    // "in ~/site".
    if (grant != grants.end() && grant->path) {
        where = locationWords::in + locationTilde(*grant->path, home);
    } else if (named) {
        where = locationWords::in + named->name;
    }
    // Access is taken from the agent's placement, not from the grant or the device's list.
    if (folder->readOnly)
        where += locationWords::readOnly;
    return where;
}

QString replyHint(const std::optional<PlatformAgent> &agent, const QList<PlatformDevice> &devices,
    const std::optional<QString> &thisDevice)
{
    // With no agent yet, the hint describes the cloud. An unknown place gets the keys alone, since
    // nothing can be said about sleep there.
    if (!agent || agent->placement.isCloud())
        return locationWords::replyKeys + locationWords::replyInCloud;
    if (agent->placement.kind() == PlatformPlacement::Kind::unknown)
        return locationWords::replyKeys.toString();
    const std::optional<QString> device = agent->placement.device();
    if (thisDevice && device == thisDevice)
        return locationWords::replyKeys + locationWords::replyHere;
    const PlatformDevice *found = locationDevice(devices, device);
    return locationWords::replyKeys + locationWords::replyThereBefore
        + (found ? found->name : locationWords::anotherComputer.toString()) + locationWords::replyThereAfter;
}

std::optional<QString> diskLow(const PlatformAgent &agent, const QList<PlatformDevice> &devices)
{
    if (!agent.placement.isLocal())
        return std::nullopt;
    const PlatformDevice *device = locationDevice(devices, agent.placement.device());
    // An unlisted computer gives no warning, as its disk state is not known.
    if (!device || !device->diskLow)
        return std::nullopt;
    return CloudFailure(u"disk_low"_s, std::nullopt).sentence();
}

} // namespace quenby::PlatformLocation
