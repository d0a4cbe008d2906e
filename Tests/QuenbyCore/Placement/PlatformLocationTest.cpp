/*
 * Tests the decisions and wording about where an agent runs: the moves it is offered, the
 * credentials it is granted, the switch for keeping a prepared copy elsewhere, and the lines that
 * name its place. The functions take the agent, the known computers and, where needed, the current
 * time as arguments, so each test builds its whole world from the helpers at the top. Those
 * helpers produce a usable case by default and the tests then spoil one part of it. Refusals are
 * codes such as device_not_ready, and an option or switch that carries one is still shown but
 * disabled.
 */
#include "Placement/PlatformLocation.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudWords.h"
#include "Placement/MoveCapability.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformPresync.h"
#include "Support/JsonText.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// hereID plays the computer the program runs on; the other ids are further computers of the same
// account.
const QString hereID = u"dev-00000000000a"_s;
const QString alphaID = u"dev-00000000000b"_s;
const QString betaID = u"dev-00000000000c"_s;
const QString gammaID = u"dev-00000000000d"_s;
const QString folderID = u"fld-0000000000f1"_s;
// A fixed current time keeps lines such as "prepared 3 min ago" the same on every run.
const QDateTime locationNow(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// The defaults describe a computer that can take an agent: online and with an image digest.
// Passing online as false leads to move_destination_offline, and passing no image leads to
// device_not_ready.
PlatformDevice locationComputer(
    const QString &id, const QString &name, bool online = true, std::optional<QString> image = u"sha256:ab"_s)
{
    PlatformDevice device;
    device.id = id;
    device.name = name;
    device.online = online;
    device.imageDigest = std::move(image);
    return device;
}

// Idle is a state in which moves are offered. The profile id matters too: the test of granted
// credentials defines a profile with this id.
PlatformAgent locationAgent(PlatformPlacement placement, PlatformAgentState state = PlatformAgentState::idle)
{
    PlatformAgent agent;
    agent.id = u"agt-0123456789ab"_s;
    agent.name = u"scout"_s;
    agent.profileID = u"prf-child"_s;
    agent.state = state;
    agent.placement = std::move(placement);
    return agent;
}

// "managed" alone is enough for moves that involve no folder. "folder" is needed as well for
// moving an agent out of a folder or back into one.
MoveCapability locationCapability(bool folders)
{
    MoveCapability capability;
    capability.supports.append(MoveCapability::Support(u"managed"_s));
    if (folders)
        capability.supports.append(MoveCapability::Support(u"folder"_s));
    return capability;
}

// These three values decide how this computer appears among the destinations: its id, whether it
// is offered under its own title, and whether its phase lets it take an agent yet.
ThisMacStatus locationThisComputer(std::optional<QString> device, bool shown, ThisMacStatus::Phase phase)
{
    ThisMacStatus status;
    status.device = std::move(device);
    status.showsInSidebar = shown;
    status.phase = phase;
    return status;
}

// Key and item are what the move rules look at. A credential with an item but no key can be read
// only on its computer, while one with a key can travel.
PlatformCredential locationCredential(const QString &id, std::optional<QString> key, std::optional<QString> item)
{
    return PlatformCredential(id, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"anthropic"_s,
        std::move(key), std::move(item));
}

MoveOption locationOption(PlatformPlacement to, const QString &title, std::optional<QString> refusal = std::nullopt)
{
    return MoveOption { std::move(to), title, std::move(refusal) };
}

// This computer at its most usable: known, shown in the sidebar and ready. Tests that are not
// about its status pass this one.
const ThisMacStatus hereReady = locationThisComputer(hereID, true, ThisMacStatus::Phase::ready);

// ---- Move options ----

TEST(PlatformLocationTest, NoMovesWithoutCapabilityDuringAMoveOrForAgentsThatCannotMove)
{
    const QList<PlatformDevice> devices { locationComputer(alphaID, u"Alpha"_s) };
    const PlatformAgent idle = locationAgent(PlatformPlacement::cloud());
    // The baseline must offer something, otherwise the empty lists below would prove nothing.
    ASSERT_FALSE(PlatformLocation::moves(idle, locationCapability(false), devices, hereReady, {}).isEmpty());

    EXPECT_TRUE(PlatformLocation::moves(idle, std::nullopt, devices, hereReady, {}).isEmpty());
    // The state stays idle here, so it is the move record alone that hides the options.
    PlatformAgent moving = idle;
    moving.move = PlatformAgentMove { u"mv-0123456789ab"_s, PlatformPlacement::local(alphaID), {}, {} };
    EXPECT_TRUE(PlatformLocation::moves(moving, locationCapability(false), devices, hereReady, {}).isEmpty());
    // The failed state is not in this list on purpose: such an agent keeps its options, each
    // carrying a refusal, as a later test shows.
    for (PlatformAgentState state : { PlatformAgentState(PlatformAgentState::moving),
             PlatformAgentState(PlatformAgentState::starting), PlatformAgentState(PlatformAgentState::terminated) }) {
        SCOPED_TRACE(state.raw().toStdString());
        EXPECT_TRUE(PlatformLocation::moves(
            locationAgent(PlatformPlacement::cloud(), state), locationCapability(false), devices, hereReady, {})
                        .isEmpty());
    }
    // An agent in a place this code does not know cannot be moved out of it, so nothing is
    // offered.
    EXPECT_TRUE(PlatformLocation::moves(
        locationAgent(PlatformPlacement::unknown(u"pod"_s)), locationCapability(false), devices, hereReady, {})
                    .isEmpty());
}

TEST(PlatformLocationTest, AnAgentOnThisComputerGoesToTheCloudThenToEachOtherComputer)
{
    // Desk is where the agent already is and must be left out. Beta is offline, and Gamma is
    // online but has no image.
    const QList<PlatformDevice> devices { locationComputer(hereID, u"Desk"_s), locationComputer(alphaID, u"Alpha"_s),
        locationComputer(betaID, u"Beta"_s, false), locationComputer(gammaID, u"Gamma"_s, true, std::nullopt) };

    const QList<MoveOption> options = PlatformLocation::moves(
        locationAgent(PlatformPlacement::local(hereID)), locationCapability(false), devices, hereReady, {});

    // Unusable destinations stay in the list with the reason they are disabled. The cloud comes
    // first, and the computers follow in the order of the device list.
    const QList<MoveOption> expected {
        locationOption(PlatformPlacement::cloud(), u"Move to Cloud"_s),
        locationOption(PlatformPlacement::local(alphaID), u"Move to Alpha…"_s),
        locationOption(PlatformPlacement::local(betaID), u"Move to Beta…"_s, u"move_destination_offline"_s),
        locationOption(PlatformPlacement::local(gammaID), u"Move to Gamma…"_s, u"device_not_ready"_s),
    };
    EXPECT_EQ(options, expected);
}

TEST(PlatformLocationTest, ThisComputerIsOfferedOnceAndOnlyWhenItIsInTheSidebar)
{
    const QList<PlatformDevice> devices { locationComputer(hereID, u"Desk"_s), locationComputer(alphaID, u"Alpha"_s) };
    const PlatformAgent inCloud = locationAgent(PlatformPlacement::cloud());

    // Desk's record in the device list is online and has an image, yet the option is refused, so
    // for this computer the phase in its own status overrides the record.
    const ThisMacStatus preparing = locationThisComputer(hereID, true, ThisMacStatus::Phase::preparing);
    EXPECT_EQ(PlatformLocation::moves(inCloud, locationCapability(false), devices, preparing, {}),
        (QList<MoveOption> {
            locationOption(PlatformPlacement::local(hereID), u"Move to This Computer"_s, u"device_not_ready"_s),
            locationOption(PlatformPlacement::local(alphaID), u"Move to Alpha…"_s),
        }));

    // Outside the sidebar this computer is treated like any other: it goes by its listed name,
    // with the ellipsis, and its phase no longer gives it a special title. It is still offered
    // just once.
    const ThisMacStatus hidden = locationThisComputer(hereID, false, ThisMacStatus::Phase::ready);
    EXPECT_EQ(PlatformLocation::moves(inCloud, locationCapability(false), devices, hidden, {}),
        (QList<MoveOption> {
            locationOption(PlatformPlacement::local(hereID), u"Move to Desk…"_s),
            locationOption(PlatformPlacement::local(alphaID), u"Move to Alpha…"_s),
        }));

    // An agent on another computer is offered this one after the cloud.
    EXPECT_EQ(PlatformLocation::moves(
                  locationAgent(PlatformPlacement::local(alphaID)), locationCapability(false), devices, hereReady, {}),
        (QList<MoveOption> {
            locationOption(PlatformPlacement::cloud(), u"Move to Cloud"_s),
            locationOption(PlatformPlacement::local(hereID), u"Move to This Computer"_s),
        }));
}

TEST(PlatformLocationTest, MoveBackIntoTheHomeFolderStandsBeforeItsComputer)
{
    // The home computer stands second in the device list, so index 1 means Alpha in the device
    // lists below. In the option lists index 1 is the move back, because Beta's option comes
    // first.
    PlatformDevice home = locationComputer(alphaID, u"Alpha"_s);
    home.folders.append(PlatformDevice::Folder { folderID, u"Projects"_s, false });
    const QList<PlatformDevice> devices { locationComputer(betaID, u"Beta"_s), home };
    PlatformAgent agent = locationAgent(PlatformPlacement::cloud());
    agent.localBase = PlatformLocalBase { alphaID, PlatformPlacement::FolderRef { folderID, false } };
    // This computer is not set up here, which keeps its own option out of the expected lists.
    const ThisMacStatus none = locationThisComputer(std::nullopt, false, ThisMacStatus::Phase::notSetUp);

    // Two computers give three options. The move back into the folder is placed directly before
    // the plain move to the same computer, not at the top of the list.
    EXPECT_EQ(PlatformLocation::moves(agent, locationCapability(true), devices, none, {}),
        (QList<MoveOption> {
            locationOption(PlatformPlacement::local(betaID), u"Move to Beta…"_s),
            locationOption(PlatformPlacement::local(alphaID, PlatformPlacement::FolderRef { folderID, false }),
                u"Move back into Projects"_s),
            locationOption(PlatformPlacement::local(alphaID), u"Move to Alpha…"_s),
        }));

    // The move back carries its computer's refusal.
    QList<PlatformDevice> offline = devices;
    offline[1].online = false;
    const QList<MoveOption> whileOffline = PlatformLocation::moves(agent, locationCapability(true), offline, none, {});
    // The size is asserted first because indexing a QList past its end is not allowed.
    ASSERT_EQ(whileOffline.size(), 3);
    EXPECT_EQ(whileOffline[1].disabledBy, u"move_destination_offline"_s);

    // A folder that may only be shared read-only makes the move back read-only.
    QList<PlatformDevice> readOnly = devices;
    // The agent's base asks for a writable folder, but the computer now allows only read-only
    // sharing. The stricter side wins, both in the placement that would be requested and in the
    // title.
    readOnly[1].folders[0].readOnlyOnly = true;
    EXPECT_EQ(PlatformLocation::moves(agent, locationCapability(true), readOnly, none, {})[1],
        locationOption(PlatformPlacement::local(alphaID, PlatformPlacement::FolderRef { folderID, true }),
            u"Move back into Projects (read-only)"_s));

    // A folder the computer no longer lists.
    QList<PlatformDevice> gone = devices;
    // With the folder gone from the computer's list there is no name to show and no sharing rule
    // to apply. The title says "your folder", the read-only choice comes from the agent's own
    // base, and the option is refused with folder_not_found.
    gone[1].folders.clear();
    PlatformAgent readOnlyBase = agent;
    readOnlyBase.localBase->folder.readOnly = true;
    EXPECT_EQ(PlatformLocation::moves(readOnlyBase, locationCapability(true), gone, none, {})[1],
        locationOption(PlatformPlacement::local(alphaID, PlatformPlacement::FolderRef { folderID, true }),
            u"Move back into your folder (read-only)"_s, u"folder_not_found"_s));
}

TEST(PlatformLocationTest, NoMoveBackWithoutFolderMovesOrAnOptionToItsComputer)
{
    PlatformDevice home = locationComputer(alphaID, u"Alpha"_s);
    home.folders.append(PlatformDevice::Folder { folderID, u"Projects"_s, false });
    PlatformAgent agent = locationAgent(PlatformPlacement::cloud());
    agent.localBase = PlatformLocalBase { alphaID, PlatformPlacement::FolderRef { folderID, false } };
    const ThisMacStatus none = locationThisComputer(std::nullopt, false, ThisMacStatus::Phase::notSetUp);

    // Without folder moves only the plain move to Alpha remains. In the next check the home
    // computer is not listed, so there is no option for the move back to stand before and only
    // Beta is left.
    EXPECT_EQ(PlatformLocation::moves(agent, locationCapability(false), { home }, none, {}).size(), 1);
    EXPECT_EQ(
        PlatformLocation::moves(agent, locationCapability(true), { locationComputer(betaID, u"Beta"_s) }, none, {})
            .size(),
        1);

    // Already on its home computer.
    PlatformAgent there = agent;
    // Being on the home computer already removes its plain option, and the move back goes with it,
    // even though the agent is not in the folder.
    there.placement = PlatformPlacement::local(alphaID);
    EXPECT_EQ(PlatformLocation::moves(there, locationCapability(true), { home }, none, {}),
        (QList<MoveOption> { locationOption(PlatformPlacement::cloud(), u"Move to Cloud"_s) }));
}

TEST(PlatformLocationTest, TheAgentsOwnRefusalsOverrideEveryDestination)
{
    // Each agent below has three destinations, and the last of them is always the offline Beta.
    // This computer is not in the device list but is offered all the same, because hereReady says
    // it is in the sidebar.
    const QList<PlatformDevice> devices { locationComputer(alphaID, u"Alpha"_s),
        locationComputer(betaID, u"Beta"_s, false) };
    const auto refusals = [](const QList<MoveOption> &options) {
        QList<std::optional<QString>> codes;
        for (const MoveOption &option : options)
            codes.append(option.disabledBy);
        return codes;
    };
    // Builds the expected list for a refusal that comes from the agent itself and so must stand on
    // all its options.
    const auto every = [](const QString &code, qsizetype count) { return QList<std::optional<QString>>(count, code); };

    const QList<MoveOption> failed
        = PlatformLocation::moves(locationAgent(PlatformPlacement::cloud(), PlatformAgentState::failed),
            locationCapability(false), devices, hereReady, {});
    // Beta would be refused as offline on its own account, but the agent's reason replaces that
    // one, so all three codes are equal.
    EXPECT_EQ(refusals(failed), every(u"move_needs_start"_s, 3));

    const PlatformAgent inFolder
        = locationAgent(PlatformPlacement::local(alphaID, PlatformPlacement::FolderRef { folderID, false }));
    // An agent in a folder can go nowhere while folder moves are not supported, not even to the
    // cloud.
    EXPECT_EQ(refusals(PlatformLocation::moves(inFolder, locationCapability(false), devices, hereReady, {})),
        every(u"move_folder_pending"_s, 3));
    // Once folder moves are supported the agent has no reason of its own, and each destination's
    // own refusal shows again.
    EXPECT_EQ(refusals(PlatformLocation::moves(inFolder, locationCapability(true), devices, hereReady, {})),
        (QList<std::optional<QString>> { std::nullopt, std::nullopt, u"move_destination_offline"_s }));

    // This credential has an item on its computer and no key, so it cannot follow the agent. The
    // refusal covers the other computer as well as the cloud, since the item stays behind in both
    // cases.
    const QList<PlatformCredential> keychainOnly { locationCredential(u"c1"_s, std::nullopt, u"item-1"_s) };
    EXPECT_EQ(refusals(PlatformLocation::moves(locationAgent(PlatformPlacement::local(alphaID)),
                  locationCapability(false), devices, hereReady, keychainOnly)),
        every(u"move_credential_local_only"_s, 3));
    // An agent in the cloud may still go to a computer, where its keyring can be read.
    EXPECT_EQ(refusals(PlatformLocation::moves(locationAgent(PlatformPlacement::cloud()), locationCapability(false),
                  devices, hereReady, keychainOnly)),
        (QList<std::optional<QString>> { std::nullopt, std::nullopt, u"move_destination_offline"_s }));
    // A credential with a vault key travels.
    const QList<PlatformCredential> vaulted { locationCredential(u"c1"_s, u"key-1"_s, u"item-1"_s) };
    EXPECT_EQ(refusals(PlatformLocation::moves(locationAgent(PlatformPlacement::local(alphaID)),
                  locationCapability(false), devices, hereReady, vaulted)),
        (QList<std::optional<QString>> { std::nullopt, std::nullopt, u"move_destination_offline"_s }));
}

// ---- Granted credentials ----

TEST(PlatformLocationTest, GrantsFollowTheProfileChainWithWithdrawals)
{
    // The parent grants a and b. The child withdraws a with "-a", adds c, and names b again, which
    // must not list it twice. The number 7 is skipped because it is not a text, and "ghost"
    // matches no known credential. That leaves b, then c.
    const QList<PlatformDocument> profiles {
        *PlatformDocument::fromJSON(test::json(R"({"id":"prf-parent","access":{"credentials":["a","b"]}})")),
        *PlatformDocument::fromJSON(test::json(
            R"({"id":"prf-child","extends":"prf-parent","access":{"credentials":["-a","c",7,"b","ghost"]}})")),
    };
    const QList<PlatformCredential> credentials { locationCredential(u"a"_s, u"k"_s, {}),
        locationCredential(u"b"_s, u"k"_s, {}), locationCredential(u"c"_s, u"k"_s, {}) };

    const QList<PlatformCredential> granted
        = PlatformLocation::granted(locationAgent(PlatformPlacement::cloud()), profiles, credentials);
    ASSERT_EQ(granted.size(), 2);
    EXPECT_EQ(granted[0].id, u"b"_s);
    EXPECT_EQ(granted[1].id, u"c"_s);

    // An agent whose profile is not in the list is granted nothing, rather than everything that
    // exists.
    PlatformAgent stranger = locationAgent(PlatformPlacement::cloud());
    stranger.profileID = u"prf-none"_s;
    EXPECT_TRUE(PlatformLocation::granted(stranger, profiles, credentials).isEmpty());
}

// ---- Presync toggle ----

const QString presyncHelpStart
    = u"Moves then take seconds. The copy is prepared once and catches up with the agent's saved work when it moves"_s;

TEST(PlatformLocationTest, NoToggleWhereThePlatformKeepsNoCopy)
{
    PlatformAgent agent = locationAgent(PlatformPlacement::cloud());
    agent.presyncOffered = true;
    const QList<PlatformDevice> devices { locationComputer(alphaID, u"Alpha"_s) };
    // The base case must give a switch, so that each absence below comes from the one thing
    // changed: no capability, no offer, an ended agent, or an unknown place.
    ASSERT_TRUE(PlatformLocation::presync(agent, locationCapability(false), devices, {}, {}, locationNow));

    EXPECT_FALSE(PlatformLocation::presync(agent, std::nullopt, devices, {}, {}, locationNow));
    PlatformAgent notOffered = agent;
    notOffered.presyncOffered = false;
    EXPECT_FALSE(PlatformLocation::presync(notOffered, locationCapability(false), devices, {}, {}, locationNow));
    PlatformAgent ended = agent;
    ended.state = PlatformAgentState::terminated;
    EXPECT_FALSE(PlatformLocation::presync(ended, locationCapability(false), devices, {}, {}, locationNow));
    PlatformAgent elsewhere = agent;
    elsewhere.placement = PlatformPlacement::unknown(u"pod"_s);
    EXPECT_FALSE(PlatformLocation::presync(elsewhere, locationCapability(false), devices, {}, {}, locationNow));
}

TEST(PlatformLocationTest, AnOffToggleSaysWhatKeepsItFromBeingTurnedOn)
{
    PlatformAgent inCloud = locationAgent(PlatformPlacement::cloud());
    inCloud.presyncOffered = true;
    PlatformAgent onComputer = locationAgent(PlatformPlacement::local(alphaID));
    onComputer.presyncOffered = true;
    PlatformAgent inFolder
        = locationAgent(PlatformPlacement::local(alphaID, PlatformPlacement::FolderRef { folderID, false }));
    inFolder.presyncOffered = true;
    // The processor is what these three differ in. It matters only when the copy would be placed
    // on that computer.
    PlatformDevice riscv = locationComputer(alphaID, u"Alpha"_s);
    riscv.arch = u"riscv64"_s;
    PlatformDevice arm = locationComputer(alphaID, u"Alpha"_s);
    arm.arch = u"arm64"_s;
    // An x86-64 computer registers its processor as "amd64".
    PlatformDevice amd = locationComputer(alphaID, u"Alpha"_s);
    amd.arch = u"amd64"_s;
    // Online but without an image, so it cannot run an agent yet.
    const PlatformDevice unready = locationComputer(alphaID, u"Alpha"_s, true, std::nullopt);
    const QList<PlatformCredential> keychainOnly { locationCredential(u"c1"_s, std::nullopt, u"item-1"_s) };

    struct Case
    {
        const char *name;
        PlatformAgent agent;
        bool folderMoves;
        QList<PlatformDevice> devices;
        QList<PlatformCredential> credentials;
        std::optional<QString> refusal;
    };
    // The direction of the copy decides which checks apply. For an agent in the cloud the copy
    // goes to a computer, so that computer must exist, be ready and have a fitting processor, but
    // a keychain-only credential is no obstacle. For an agent on a computer the copy goes to the
    // cloud, so the computer need not be ready, but its credentials must be able to travel. The
    // row with a folder and a keychain-only credential shows that the folder is checked before the
    // credential.
    const Case cases[] = {
        { "cloud, no computer known", inCloud, false, {}, {}, u"this_mac_not_set_up"_s },
        { "cloud, computer of a processor the image is not built for", inCloud, false, { riscv }, {},
            u"placement_invalid"_s },
        { "cloud, x86-64 computer", inCloud, false, { amd }, {}, std::nullopt },
        { "cloud, computer not ready", inCloud, false, { unready }, {}, u"device_not_ready"_s },
        { "cloud, arm computer", inCloud, false, { arm }, keychainOnly, std::nullopt },
        { "computer not ready, agent on it", onComputer, false, { unready }, {}, std::nullopt },
        { "agent on a computer no longer listed", onComputer, false, { locationComputer(betaID, u"Beta"_s) }, {},
            u"device_not_found"_s },
        { "agent on a computer, keychain only", onComputer, false, { arm }, keychainOnly,
            u"move_credential_local_only"_s },
        { "agent in a folder without folder moves", inFolder, false, { arm }, keychainOnly, u"move_folder_pending"_s },
        { "agent in a folder with folder moves", inFolder, true, { arm }, {}, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PresyncToggle> toggle = PlatformLocation::presync(
            c.agent, locationCapability(c.folderMoves), c.devices, std::nullopt, c.credentials, locationNow);
        // A refused switch is still returned, because the user should see it together with the
        // reason. Only its disabledBy differs from that of a usable one.
        ASSERT_TRUE(toggle);
        EXPECT_FALSE(toggle->isOn);
        // Without a copy there is no progress and no use of credits to report, whatever the
        // refusal is.
        EXPECT_EQ(toggle->state, std::nullopt);
        EXPECT_EQ(toggle->share, std::nullopt);
        EXPECT_EQ(toggle->disabledBy, c.refusal);
    }
}

TEST(PlatformLocationTest, ToggleTitlesNameTheComputerInvolved)
{
    PlatformAgent inCloud = locationAgent(PlatformPlacement::cloud());
    inCloud.presyncOffered = true;
    const QList<PlatformDevice> devices { locationComputer(alphaID, u"Alpha"_s) };

    // The whole toggle is compared, so the help text counts too. A copy on a computer costs
    // nothing, while the cloud copy further down mentions cloud credits.
    EXPECT_EQ(PlatformLocation::presync(inCloud, locationCapability(false), devices, std::nullopt, {}, locationNow),
        (PresyncToggle { u"Keep a copy ready on Alpha"_s, presyncHelpStart + u", and costs nothing."_s, false, alphaID,
            std::nullopt, std::nullopt, std::nullopt }));
    // With no computer known the title cannot name one and says "your computer" instead.
    EXPECT_EQ(PlatformLocation::presync(inCloud, locationCapability(false), {}, std::nullopt, {}, locationNow)->title,
        u"Keep a copy ready on your computer"_s);

    PlatformAgent onComputer = locationAgent(PlatformPlacement::local(alphaID));
    onComputer.presyncOffered = true;
    // The copy would be in the cloud, so the title names no computer, but the device is still
    // filled with the one the agent runs on.
    EXPECT_EQ(PlatformLocation::presync(onComputer, locationCapability(false), devices, std::nullopt, {}, locationNow),
        (PresyncToggle { u"Keep a cloud copy ready"_s,
            presyncHelpStart + u". Preparing it and keeping it use a little of your cloud credits."_s, false, alphaID,
            std::nullopt, std::nullopt, std::nullopt }));
}

TEST(PlatformLocationTest, AnOnToggleCarriesTheCopysStateAndShare)
{
    // The agent sits in a folder, the capability below has no folder moves, and its credential is
    // keychain-only. Either would refuse an off switch, which makes the empty disabledBy at the
    // end meaningful.
    PlatformAgent agent
        = locationAgent(PlatformPlacement::local(alphaID, PlatformPlacement::FolderRef { folderID, false }));
    agent.presyncOffered = true;
    PlatformPresync presync;
    presync.state = PlatformPresync::State::ready;
    presync.at = PlatformPlacement::cloud();
    // Five seconds is short enough to read as "just now".
    presync.updatedAt = locationNow.addSecs(-5);
    presync.monthShare = 0.25;
    agent.presync = presync;

    // Even where an off switch would be refused, a copy already kept is shown.
    const std::optional<PresyncToggle> toggle
        = PlatformLocation::presync(agent, locationCapability(false), { locationComputer(alphaID, u"Alpha"_s) },
            std::nullopt, { locationCredential(u"c1"_s, std::nullopt, u"item-1"_s) }, locationNow);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(toggle->device, alphaID);
    EXPECT_EQ(toggle->state, u"Ready in the cloud · prepared just now"_s);
    EXPECT_EQ(toggle->share, u"Used about 25% of this month's cloud credits"_s);
    // Refusals apply only to switching on. A copy that exists must not come with a disabled
    // switch.
    EXPECT_EQ(toggle->disabledBy, std::nullopt);

    // The copy's own computer wins over the agent's.
    agent.presync->device = betaID;
    EXPECT_EQ(
        PlatformLocation::presync(agent, locationCapability(false), {}, std::nullopt, {}, locationNow)->device, betaID);
}

TEST(PlatformLocationTest, TheCopyOfACloudAgentGoesToTheBestComputer)
{
    // The computers get worse in different ways: Alpha has a processor the image is not built for,
    // Beta has no image, and Gamma, in both its variants, fits.
    PlatformDevice riscv = locationComputer(alphaID, u"Alpha"_s);
    riscv.arch = u"riscv64"_s;
    const PlatformDevice unready = locationComputer(betaID, u"Beta"_s, true, std::nullopt);
    PlatformDevice arm = locationComputer(gammaID, u"Gamma"_s);
    arm.arch = u"arm64"_s;
    PlatformDevice amd = locationComputer(gammaID, u"Gamma"_s);
    amd.arch = u"amd64"_s;
    PlatformAgent agent = locationAgent(PlatformPlacement::cloud());

    // An empty device list gives no computer at all, even though this computer's id is passed.
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, {}, hereID), std::nullopt);
    // Gamma is last in the list and still chosen, so fitness counts before order.
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, { riscv, unready, arm }, std::nullopt), gammaID);
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, { riscv, unready, amd }, std::nullopt), gammaID);
    // When none fits, the first listed is taken instead of none. The switch can then name a
    // computer and say why it is refused.
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, { riscv, unready }, std::nullopt), alphaID);
    // This computer is preferred over the fitting Gamma although it is not ready. Preference comes
    // before fitness here.
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, { riscv, unready, arm }, betaID), betaID);
    // This computer only counts when the account lists it.
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, { riscv, arm }, betaID), gammaID);

    // The agent's home computer beats even this one, despite its unsuitable processor. The full
    // order is home, this computer, the first that fits, then the first listed.
    agent.localBase = PlatformLocalBase { alphaID, PlatformPlacement::FolderRef { folderID, false } };
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, { riscv, unready, arm }, betaID), alphaID);
    // A home computer that is not listed is passed over, and the choice falls to this computer as
    // if there were no home.
    agent.localBase->device = hereID;
    EXPECT_EQ(PlatformLocation::presyncDevice(agent, { riscv, unready, arm }, betaID), betaID);
}

TEST(PlatformLocationTest, StateLinesOfAKeptCopy)
{
    const QList<PlatformDevice> devices { locationComputer(alphaID, u"Alpha"_s) };
    // The copy names Alpha as its device each time, so lines that mention a computer can show a
    // name from the list.
    const auto presync
        = [](PlatformPresync::State state, std::optional<QString> reason = std::nullopt,
              std::optional<PlatformPlacement> at = std::nullopt, std::optional<QDateTime> updatedAt = std::nullopt) {
              PlatformPresync p;
              p.device = alphaID;
              p.state = state;
              p.reason = std::move(reason);
              p.at = std::move(at);
              p.updatedAt = std::move(updatedAt);
              return p;
          };
    using S = PlatformPresync::State;
    struct Case
    {
        PlatformPresync presync;
        // Says whether the copy is kept in the cloud. It is used only when the copy itself does
        // not tell where it is.
        bool cloudCopy;
        QString line;
    };
    // In the ready rows the copy's own place wins over the flag: a copy on Alpha reads "on Alpha"
    // although the flag says cloud. A computer not in the list becomes "your computer", and an
    // unknown place is left out. Ages are put in the largest fitting unit, so 180 seconds are 3
    // min and 7200 are 2 h, and a copy without a date has no age. A reason this code does not know
    // leaves plain "Paused", and a waiting copy whose preparation failed reads as paused.
    const Case cases[] = {
        { presync(S::ready, {}, PlatformPlacement::cloud(), locationNow.addSecs(-5)), false,
            u"Ready in the cloud · prepared just now"_s },
        { presync(S::ready, {}, PlatformPlacement::cloud(), locationNow.addSecs(-180)), false,
            u"Ready in the cloud · prepared 3 min ago"_s },
        { presync(S::ready, {}, PlatformPlacement::local(alphaID), locationNow.addSecs(-7200)), true,
            u"Ready on Alpha · prepared 2 h ago"_s },
        { presync(S::ready, {}, PlatformPlacement::local(betaID)), true, u"Ready on your computer"_s },
        { presync(S::ready, {}, PlatformPlacement::unknown(u"pod"_s)), false, u"Ready"_s },
        { presync(S::ready), true, u"Ready in the cloud"_s },
        { presync(S::ready), false, u"Ready on Alpha"_s },
        { presync(S::updating), false, u"Preparing the copy again…"_s },
        { presync(S::behind), false, u"Not ready yet · prepared again shortly"_s },
        { presync(S::preparing), false, u"Preparing the copy…"_s },
        { presync(S::waiting), false, u"Waiting to update the copy"_s },
        { presync(S::waiting, u"device_offline"_s), false, u"Waiting for Alpha to be online"_s },
        { presync(S::paused), false, u"Paused"_s },
        { presync(S::paused, u"something_new"_s), false, u"Paused"_s },
        { presync(S::paused, u"credits_exhausted"_s), false, u"Paused: you're out of cloud credits"_s },
        { presync(S::paused, u"disk_low"_s), false, u"Paused: Alpha is nearly out of disk space"_s },
        { presync(S::paused, u"device_not_ready"_s), false, u"Paused: Alpha isn't ready to run agents yet"_s },
        { presync(S::paused, u"move_copy_stranded"_s), false,
            u"Paused: the copy holds work after its last saved version"_s },
        { presync(S::waiting, u"presync_failed"_s), false, u"Paused: preparing the copy failed · tried again later"_s },
        { presync(S::fromRaw(u"thawing"_s)), false, u"Keeping a copy ready"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(PlatformLocation::presyncState(c.presync, c.cloudCopy, devices, locationNow), c.line);
    }

    // Beta is not in the device list, so the sentence about the full disk must still read well
    // without a name.
    PlatformPresync elsewhere = presync(S::paused, u"disk_low"_s);
    elsewhere.device = betaID;
    EXPECT_EQ(PlatformLocation::presyncState(elsewhere, false, devices, locationNow),
        u"Paused: your computer is nearly out of disk space"_s);
}

TEST(PlatformLocationTest, CreditsLine)
{
    struct Case
    {
        std::optional<double> share;
        std::optional<QString> line;
    };
    // The share is a fraction shown as a percentage, rounded half up: 0.005 is 0.5 and becomes 1,
    // and 0.125 is 12.5 and becomes 13. Below that, 0.004 reads as less than 1%. Negative shares
    // count as none, and large ones stop at 100. 1e300 is finite and is capped as well, so the cap
    // has to come before any conversion to an integer. Infinity and NaN give no line.
    const Case cases[] = {
        { std::nullopt, std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { 0.0, u"Used none of this month's cloud credits"_s },
        { -0.5, u"Used none of this month's cloud credits"_s },
        { 0.004, u"Used less than 1% of this month's cloud credits"_s },
        { 0.005, u"Used about 1% of this month's cloud credits"_s },
        { 0.125, u"Used about 13% of this month's cloud credits"_s },
        { 1.7, u"Used about 100% of this month's cloud credits"_s },
        { 1e300, u"Used about 100% of this month's cloud credits"_s },
    };
    for (const Case &c : cases) {
        // The trace prints -1 for a missing share, a value that no row uses.
        SCOPED_TRACE(c.share ? *c.share : -1);
        EXPECT_EQ(PlatformLocation::presyncShare(c.share), c.line);
    }
}

// ---- Place texts ----

TEST(PlatformLocationTest, ComputerNames)
{
    // Two records share one id, and the first must be the one that is read.
    const QList<PlatformDevice> devices { locationComputer(alphaID, u"Alpha"_s),
        locationComputer(alphaID, u"Later"_s) };
    EXPECT_EQ(PlatformLocation::macName(alphaID, devices), u"Alpha"_s);
    EXPECT_EQ(PlatformLocation::macName(betaID, devices), u"your computer"_s);
    EXPECT_EQ(PlatformLocation::macName(std::nullopt, devices), u"your computer"_s);

    // A listed name wins even for this computer. "This Computer" appears only when its id is not
    // in the list, as in the next check.
    EXPECT_EQ(PlatformLocation::macWords(alphaID, devices, alphaID), u"Alpha"_s);
    EXPECT_EQ(PlatformLocation::macWords(hereID, devices, hereID), u"This Computer"_s);
    // macWords treats an unlisted computer as one that has gone, where macName above merely falls
    // back to "your computer".
    EXPECT_EQ(PlatformLocation::macWords(betaID, devices, hereID), u"a computer no longer connected"_s);
    EXPECT_EQ(PlatformLocation::macWords(betaID, devices, std::nullopt), u"a computer no longer connected"_s);
}

TEST(PlatformLocationTest, PlaceLines)
{
    const QList<PlatformDevice> devices { locationComputer(hereID, u"Desk"_s), locationComputer(alphaID, u"Alpha"_s) };
    struct Case
    {
        PlatformPlacement placement;
        QList<PlatformDevice> devices;
        QString line;
        QString where;
    };
    // The two texts differ on purpose. In line another computer goes by its bare name and this one
    // gets "Local —" before it, while whereWords puts "Local," before both. An unknown place is
    // "Elsewhere" in the first and its raw word in the second.
    const Case cases[] = {
        { PlatformPlacement::cloud(), devices, u"Cloud"_s, u"Cloud"_s },
        { PlatformPlacement::unknown(u"pod"_s), devices, u"Elsewhere"_s, u"pod"_s },
        { PlatformPlacement::local(hereID), devices, u"Local — Desk"_s, u"Local, Desk"_s },
        { PlatformPlacement::local(hereID), {}, u"Local — This Computer"_s, u"Local, This Computer"_s },
        { PlatformPlacement::local(alphaID), devices, u"Alpha"_s, u"Local, Alpha"_s },
        { PlatformPlacement::local(betaID), devices, u"Local — a computer no longer connected"_s,
            u"Local, a computer no longer connected"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const PlatformAgent agent = locationAgent(c.placement);
        EXPECT_EQ(PlatformLocation::line(agent, c.devices, hereID), c.line);
        EXPECT_EQ(PlatformLocation::whereWords(agent, c.devices, hereID), c.where);
    }

    // During a move the text names both ends by kind only, without computer names, so Alpha
    // appears merely as "Local".
    const auto during = [&](PlatformPlacement from, std::optional<PlatformPlacement> to) {
        PlatformAgent agent = locationAgent(std::move(from));
        agent.move = PlatformAgentMove { u"mv-0123456789ab"_s, std::move(to), {}, {} };
        return PlatformLocation::whereWords(agent, devices, hereID);
    };
    EXPECT_EQ(during(PlatformPlacement::local(alphaID), PlatformPlacement::cloud()), u"Local → Cloud"_s);
    EXPECT_EQ(during(PlatformPlacement::cloud(), PlatformPlacement::local(alphaID)), u"Cloud → Local"_s);
    // A move may come without a readable destination, and a question mark then takes its place.
    EXPECT_EQ(during(PlatformPlacement::unknown(u"pod"_s), std::nullopt), u"pod → ?"_s);
}

TEST(PlatformLocationTest, FolderLines)
{
    // The same folder has two names: "Projects" in the computer's list and "site" in the grant.
    // That makes it visible which source a line was built from.
    PlatformDevice alpha = locationComputer(alphaID, u"Alpha"_s);
    alpha.folders.append(PlatformDevice::Folder { folderID, u"Projects"_s, false });
    const QList<PlatformDevice> devices { alpha };
    FolderGrant grant;
    grant.id = folderID;
    grant.name = u"site"_s;
    grant.path = u"/home/ada/src/site"_s;
    FolderGrant outside = grant;
    outside.path = u"/srv/site"_s;
    // Without a path the grant is of no use for the line, not even for its name: the expected text
    // is "Projects" from the computer's list.
    FolderGrant pathless = grant;
    pathless.path.reset();
    const QString home = u"/home/ada"_s;
    const auto in = [](bool readOnly) {
        return PlatformPlacement::local(alphaID, PlatformPlacement::FolderRef { folderID, readOnly });
    };

    struct Case
    {
        PlatformPlacement placement;
        QList<PlatformDevice> devices;
        QList<FolderGrant> grants;
        std::optional<QString> line;
    };
    // The words for a folder are looked for in a fixed order: the path in the grant, then the name
    // in the computer's list, then a general phrase. Read-only is added to whichever was found. A
    // local agent without a folder works in a copy, which has its own phrase, and places other
    // than a computer give no line.
    const Case cases[] = {
        { PlatformPlacement::cloud(), devices, { grant }, std::nullopt },
        { PlatformPlacement::unknown(u"pod"_s), devices, { grant }, std::nullopt },
        { PlatformPlacement::local(alphaID), devices, { grant }, u"in a copy Larkwell keeps"_s },
        { in(false), devices, { grant }, u"in ~/src/site"_s },
        { in(true), devices, { grant }, u"in ~/src/site (read-only)"_s },
        { in(false), devices, { outside }, u"in /srv/site"_s },
        { in(false), devices, { pathless }, u"in Projects"_s },
        { in(false), {}, { pathless }, u"in a folder on that computer"_s },
        { in(true), {}, {}, u"in a folder on that computer (read-only)"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.value_or(u"none"_s).toStdString());
        EXPECT_EQ(PlatformLocation::folderLine(locationAgent(c.placement), c.devices, c.grants, home), c.line);
    }

    // Only a whole folder name of the home folder is abbreviated.
    FolderGrant sibling = grant;
    // "/home/adam" begins with the same letters as "/home/ada", so a plain prefix test would turn
    // this path into "~m/site".
    sibling.path = u"/home/adam/site"_s;
    EXPECT_EQ(
        PlatformLocation::folderLine(locationAgent(in(false)), devices, { sibling }, home), u"in /home/adam/site"_s);
    FolderGrant homeItself = grant;
    // The path is the home folder itself, and home is passed with a slash at its end. Both forms
    // have to be treated as the same folder and give just "~".
    homeItself.path = u"/home/ada"_s;
    EXPECT_EQ(PlatformLocation::folderLine(locationAgent(in(false)), devices, { homeItself }, home + u'/'), u"in ~"_s);
}

TEST(PlatformLocationTest, ReplyHints)
{
    const QList<PlatformDevice> devices { locationComputer(alphaID, u"Alpha"_s) };
    const QString keys = u"Return sends · Shift+Return for a new line · / for its commands"_s;
    // Having no agent yet reads the same as having one in the cloud.
    EXPECT_EQ(PlatformLocation::replyHint(std::nullopt, devices, hereID),
        keys + u" · running in the cloud, it keeps going when your computer sleeps"_s);
    EXPECT_EQ(PlatformLocation::replyHint(locationAgent(PlatformPlacement::cloud()), devices, hereID),
        keys + u" · running in the cloud, it keeps going when your computer sleeps"_s);
    // For an unknown place nothing can be said about sleep, so the hint ends after the keys.
    EXPECT_EQ(PlatformLocation::replyHint(locationAgent(PlatformPlacement::unknown(u"pod"_s)), devices, hereID), keys);
    EXPECT_EQ(PlatformLocation::replyHint(locationAgent(PlatformPlacement::local(hereID)), devices, hereID),
        keys + u" · running on this computer, it pauses while your computer sleeps"_s);
    EXPECT_EQ(PlatformLocation::replyHint(locationAgent(PlatformPlacement::local(alphaID)), devices, hereID),
        keys + u" · running on Alpha, it pauses while that computer sleeps"_s);
    // Here neither the device list nor this computer's id matches, so the hint speaks of "another
    // computer" and does not claim it is this one.
    EXPECT_EQ(PlatformLocation::replyHint(locationAgent(PlatformPlacement::local(betaID)), devices, std::nullopt),
        keys + u" · running on another computer, it pauses while that computer sleeps"_s);
}

TEST(PlatformLocationTest, DiskLowOnlyForAnAgentOnAFullComputer)
{
    PlatformDevice full = locationComputer(alphaID, u"Alpha"_s);
    full.diskLow = true;
    const QList<PlatformDevice> devices { full, locationComputer(betaID, u"Beta"_s) };
    // The expected text is taken from CloudWords by its code, so a change of wording there does
    // not break this test.
    EXPECT_EQ(PlatformLocation::diskLow(locationAgent(PlatformPlacement::local(alphaID)), devices),
        CloudWords::sentence(u"disk_low"_s));
    // No warning is given for a computer with room, for one that is not listed, or for the cloud,
    // even though another computer in the list is full.
    EXPECT_EQ(PlatformLocation::diskLow(locationAgent(PlatformPlacement::local(betaID)), devices), std::nullopt);
    EXPECT_EQ(PlatformLocation::diskLow(locationAgent(PlatformPlacement::local(gammaID)), devices), std::nullopt);
    EXPECT_EQ(PlatformLocation::diskLow(locationAgent(PlatformPlacement::cloud()), devices), std::nullopt);
}

} // namespace
