/*
 * Pins the texts and choices a user sees before moving an agent between the cloud and a computer.
 * Small builders make devices, agents and copies, sheetOf feeds them to MoveSheet::of with a fixed
 * device, instant and zone, and the tests compare the resulting rows, turn choices, banner and
 * starting point word for word. Button labels are then asked of a built sheet, while the
 * unreachable check and the final request are static calls tested without one. The builders share
 * constants but no mutable state, so the tests can run in any order.
 */
#include "Placement/MoveSheet.h"

#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudWords.h"
#include "Placement/PlatformCopy.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The id sheetOf passes as the computer the sheet is shown on. It is not added to the device list
// by itself, so a test that wants it listed under a name such as Desk must put it there.
const QString sheetHere = u"dev-00000000000a"_s;
const QString sheetAlpha = u"dev-00000000000b"_s;
const QString sheetBeta = u"dev-00000000000c"_s;
const QString sheetFolder = u"fld-0000000000f1"_s;
// The offset is in seconds, two hours ahead of UTC. A fixed offset keeps the expected clock times
// free of daylight saving and of the zone of the machine running the tests: 07:15 UTC reads 09:15.
const QTimeZone sheetZone(2 * 3600);
// 14:00 in the zone.
const QDateTime sheetNow(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// Online and never seen unless told otherwise. Folders start empty, so a test that expects a
// folder's name in a text has to append the folder afterwards.
PlatformDevice sheetComputer(
    const QString &id, const QString &name, bool online = true, std::optional<QDateTime> lastSeen = std::nullopt)
{
    PlatformDevice device;
    device.id = id;
    device.name = name;
    device.online = online;
    device.lastSeen = std::move(lastSeen);
    device.imageDigest = u"sha256:ab"_s;
    return device;
}

PlatformAgent sheetAgent(PlatformPlacement placement)
{
    PlatformAgent agent;
    agent.id = u"agt-0123456789ab"_s;
    agent.name = u"scout"_s;
    // Stays idle even where a test wants a running turn: that fact reaches the sheet through the
    // turnRunning argument of sheetOf, not through the agent.
    agent.state = PlatformAgentState::idle;
    agent.placement = std::move(placement);
    return agent;
}

// Uses the same folder id on whichever device is given, whether or not that device lists it. The
// button test relies on this to get a folder that cannot be named.
PlatformPlacement sheetInFolder(const QString &device, bool readOnly = false)
{
    return PlatformPlacement::local(device, PlatformPlacement::FolderRef { sheetFolder, readOnly });
}

// The defaults describe a calm case: no copies, no running turn, a reachable machine and nothing
// saved. The two flags are neighbours of the same type, turnRunning first, so swapping them
// compiles without a complaint and tests something else.
MoveSheet sheetOf(const PlatformAgent &agent, const QList<MoveOption> &options, const QList<PlatformDevice> &devices,
    const QList<PlatformCopy> &copies = {}, bool turnRunning = false, bool unreachable = false,
    const std::optional<MoveSheet::SavedVersion> &lastSaved = std::nullopt)
{
    return MoveSheet::of(
        agent, options, devices, sheetHere, copies, turnRunning, unreachable, lastSaved, sheetNow, sheetZone);
}

// All copies get the same id, so a test can tell them apart just by place and state.
PlatformCopy sheetCopy(PlatformPlacement at, const QString &state = u"kept"_s)
{
    PlatformCopy copy;
    copy.id = u"cp-1"_s;
    copy.at = std::move(at);
    copy.state = PlatformCopy::State(state);
    return copy;
}

// Seven options give six rows: the placement of unknown kind is dropped and the others keep the
// order of the options.
TEST(MoveSheetTest, OneRowPerOptionByDestinationAndRefusal)
{
    PlatformDevice alpha = sheetComputer(sheetAlpha, u"Alpha"_s);
    // The folder's name comes from this entry; the option's placement carries just the folder id.
    alpha.folders.append(PlatformDevice::Folder { sheetFolder, u"Projects"_s, false });
    const QList<PlatformDevice> devices { alpha, sheetComputer(sheetBeta, u"Beta"_s),
        sheetComputer(sheetHere, u"Desk"_s) };
    const QList<MoveOption> options {
        { PlatformPlacement::cloud(), u"Move to Cloud"_s, std::nullopt },
        { PlatformPlacement::unknown(u"pod"_s), u"Somewhere"_s, std::nullopt },
        { sheetInFolder(sheetAlpha), u"Move back into Projects"_s, std::nullopt },
        { PlatformPlacement::local(sheetAlpha), u"Move to Alpha…"_s, std::nullopt },
        { PlatformPlacement::local(sheetBeta), u"Move to Beta…"_s, std::nullopt },
        { PlatformPlacement::local(sheetHere), u"Move to Desk…"_s, std::nullopt },
        { PlatformPlacement::local(u"dev-0000000000ff"_s), u"Move to Gone…"_s, u"device_not_ready"_s },
    };
    // A kept copy on Alpha does not change its row (it is offered with a folder); one on Beta does.
    const QList<PlatformCopy> copies { sheetCopy(PlatformPlacement::local(sheetAlpha)),
        sheetCopy(sheetInFolder(sheetBeta)), sheetCopy(PlatformPlacement::local(sheetHere), u"stranded"_s) };

    // A copy is matched to a row by device, not by folder: Beta's copy lies in a folder while its
    // option names none, and the row still says it was here before. The stranded copy on Desk does
    // not count, so that row says just Online.
    const MoveSheet sheet = sheetOf(sheetAgent(PlatformPlacement::cloud()), options, devices, copies);

    // Each row holds the placement, the name, whether it is the cloud, the detail and whether it
    // is disabled. The option titles are not shown as they are: the unlisted device's row does not
    // repeat Gone from its title, and its refusal code becomes a sentence and sets the last flag.
    const QList<MoveSheet::Destination> expected {
        { PlatformPlacement::cloud(), u"Cloud"_s, true, u"Keeps going when your computers sleep · uses cloud credits"_s,
            false },
        { sheetInFolder(sheetAlpha), u"Alpha"_s, false, u"Back into Projects, merging your changes"_s, false },
        { PlatformPlacement::local(sheetAlpha), u"Alpha"_s, false, u"A copy Larkwell keeps"_s, false },
        { PlatformPlacement::local(sheetBeta), u"Beta"_s, false,
            u"Online · it was here before, so only changes travel"_s, false },
        { PlatformPlacement::local(sheetHere), u"Desk"_s, false, u"Online"_s, false },
        { PlatformPlacement::local(u"dev-0000000000ff"_s), u"a computer no longer connected"_s, false,
            CloudWords::sentence(u"device_not_ready"_s), true },
    };
    EXPECT_EQ(sheet.destinations, expected);
    EXPECT_EQ(sheet.title, u"Move scout"_s);
    EXPECT_EQ(sheet.now, u"Cloud"_s);
    // Name and detail are joined with nothing between them. The name alone would not do as an
    // identity, since two rows here are called Alpha.
    EXPECT_EQ(sheet.destinations[1].identity(), u"AlphaBack into Projects, merging your changes"_s);
}

TEST(MoveSheetTest, DisabledRowsSayWhy)
{
    // 180 seconds before sheetNow, which the row without a folder words as 3 min ago.
    PlatformDevice seen = sheetComputer(sheetAlpha, u"Alpha"_s, false, sheetNow.addSecs(-180));
    seen.folders.append(PlatformDevice::Folder { sheetFolder, u"Projects"_s, false });
    const QList<PlatformDevice> devices { seen, sheetComputer(sheetBeta, u"Beta"_s, false) };
    const QString offline = u"move_destination_offline"_s;
    // One refusal code is given to four rows on purpose: the same code must read differently
    // depending on whether the option has a folder and whether a last seen time is known.
    const QList<MoveOption> options {
        { PlatformPlacement::cloud(), u"Move to Cloud"_s, u"move_nobody_knows"_s },
        { sheetInFolder(sheetAlpha), u"Move back into Projects"_s, offline },
        { PlatformPlacement::local(sheetAlpha), u"Move to Alpha…"_s, offline },
        { PlatformPlacement::local(sheetBeta), u"Move to Beta…"_s, offline },
        { PlatformPlacement::local(u"dev-0000000000ff"_s), u"Move to Gone…"_s, offline },
        { PlatformPlacement::local(sheetHere), u"Move to This Computer"_s, u"move_needs_start"_s },
    };

    const MoveSheet sheet = sheetOf(sheetAgent(PlatformPlacement::cloud()), options, devices);

    // An offline row without a folder is worded from the device: with its last seen time for
    // Alpha, plain Offline for Beta, which has none, and for the unlisted device. The folder row
    // uses the sentence for the code instead. Sentences fetched from CloudWords here follow
    // changes of wording there; the cloud row's text is written out and does not.
    const QList<MoveSheet::Destination> expected {
        { PlatformPlacement::cloud(), u"Cloud"_s, true,
            u"The cloud connection needs attention. Your session files are preserved."_s, true },
        { sheetInFolder(sheetAlpha), u"Alpha"_s, false, CloudWords::sentence(offline), true },
        { PlatformPlacement::local(sheetAlpha), u"Alpha"_s, false, u"Offline · last seen 3 min ago"_s, true },
        { PlatformPlacement::local(sheetBeta), u"Beta"_s, false, u"Offline"_s, true },
        { PlatformPlacement::local(u"dev-0000000000ff"_s), u"a computer no longer connected"_s, false, u"Offline"_s,
            true },
        { PlatformPlacement::local(sheetHere), u"This Computer"_s, false, CloudWords::sentence(u"move_needs_start"_s),
            true },
    };
    EXPECT_EQ(sheet.destinations, expected);
}

TEST(MoveSheetTest, ARunningTurnOffersToWaitOrStop)
{
    const PlatformAgent agent = sheetAgent(PlatformPlacement::local(sheetAlpha));
    const QList<PlatformDevice> devices { sheetComputer(sheetAlpha, u"Alpha"_s) };

    // Options are left empty because the turn choices, banner and starting point have to appear
    // without any destination rows.
    const MoveSheet calm = sheetOf(agent, {}, devices);
    EXPECT_EQ(calm.turnLine, std::nullopt);
    EXPECT_TRUE(calm.turns.isEmpty());
    EXPECT_EQ(calm.banner, std::nullopt);
    EXPECT_EQ(calm.startingPoint, std::nullopt);
    EXPECT_EQ(calm.now, u"Local, Alpha"_s);

    const MoveSheet busy = sheetOf(agent, {}, devices, {}, true);
    EXPECT_EQ(busy.turnLine, u"In the middle of a turn"_s);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. Waiting comes first, so the order of the choices is pinned as well.
    EXPECT_EQ(busy.turns,
        (QList<MoveSheet::TurnChoice> {
            { MoveSheet::Turn::wait,
                { u"Move when this turn ends"_s,
                    u"Waits for this turn to finish, up to 2 minutes, then asks you."_s } },
            { MoveSheet::Turn::stop,
                { u"Stop the turn and move"_s,
                    u"Moves now. The turn in progress is stopped; a pending approval is asked again once it’s there."_s } },
        }));
    EXPECT_EQ(MoveSheet::footer, u"Its chat, files and memory move with it."_s);

    // An unreachable machine cannot be asked to stop a turn.
    const MoveSheet stuck = sheetOf(agent, {}, devices, {}, true, true);
    // Both flags are set here and unreachable wins: the turn line and its choices vanish, and the
    // starting point is offered although no saved version was given.
    EXPECT_EQ(stuck.turnLine, std::nullopt);
    EXPECT_TRUE(stuck.turns.isEmpty());
    EXPECT_TRUE(stuck.startingPoint);
}

TEST(MoveSheetTest, AnUnreachableComputerOffersTheLastSavedVersion)
{
    // 14:05 in the zone.
    const QList<PlatformDevice> devices { sheetComputer(
        sheetAlpha, u"Alpha"_s, false, QDateTime(QDate(2024, 5, 1), QTime(12, 5), QTimeZone::utc())) };
    const PlatformAgent agent = sheetAgent(PlatformPlacement::local(sheetAlpha));
    // 09:15 in the zone.
    const MoveSheet::SavedVersion saved { QDateTime(QDate(2024, 5, 1), QTime(7, 15), QTimeZone::utc()),
        u"turn-ended"_s };

    const MoveSheet sheet = sheetOf(agent, {}, devices, {}, false, true, saved);
    // The device was last seen at 12:05 UTC, so the banner says 14:05. It gives a clock time,
    // unlike a disabled row, which gives an age.
    EXPECT_EQ(sheet.banner,
        (MoveSheet::Banner {
            u"Can’t reach Alpha"_s, u"It stopped answering at 14:05, so the agent can’t be paused there."_s }));
    // 07:15 UTC falls on the same day as sheetNow in the zone, hence today 09:15, and the reason
    // turn-ended adds the words after the dot.
    EXPECT_EQ(sheet.startingPoint,
        (MoveSheet::Choice { u"Move from the last saved version"_s,
            u"Saved today 09:15 · after a turn. Anything it did on that computer after 09:15 stays there; it is never mixed in silently."_s }));
    EXPECT_EQ(sheet.fromTime, u"09:15"_s);

    // A reason without words of its own adds nothing.
    const MoveSheet plain = sheetOf(agent, {}, devices, {}, false, true,
        MoveSheet::SavedVersion { QDateTime(QDate(2024, 4, 29), QTime(7, 15), QTimeZone::utc()), u"whatever"_s });
    // Two days before sheetNow, so the date replaces today, while the second sentence still
    // repeats the bare time.
    EXPECT_EQ(plain.startingPoint->detail,
        u"Saved Apr 29, 09:15. Anything it did on that computer after 09:15 stays there; it is never mixed in silently."_s);

    // A computer the account no longer lists, never seen.
    const MoveSheet gone = sheetOf(sheetAgent(PlatformPlacement::local(sheetBeta)), {}, devices, {}, false, true);
    // Beta is missing from the devices, so there is neither a name nor a last seen time, and both
    // parts of the banner fall back to general words.
    EXPECT_EQ(gone.banner,
        (MoveSheet::Banner { u"Can’t reach a computer no longer connected"_s,
            u"It isn’t answering, so the agent can’t be paused there."_s }));
}

TEST(MoveSheetTest, AnUnreachableCloudMachineWithoutASavedVersion)
{
    const MoveSheet sheet = sheetOf(sheetAgent(PlatformPlacement::cloud()), {}, {}, {}, false, true);
    EXPECT_EQ(sheet.banner,
        (MoveSheet::Banner {
            u"Can’t reach its cloud machine"_s, u"It isn’t answering, so the agent can’t be paused there."_s }));
    // With no saved time to quote, the detail says since instead of naming an hour, and fromTime
    // stays empty.
    EXPECT_EQ(sheet.startingPoint,
        (MoveSheet::Choice { u"Move from the last saved version"_s,
            u"Its last saved version. Anything it did there since stays there; it is never mixed in silently."_s }));
    EXPECT_EQ(sheet.fromTime, std::nullopt);
    // From an unreachable machine the label tells where the move starts, so it is the same for
    // either destination and needs no devices.
    for (const PlatformPlacement &to : { PlatformPlacement::cloud(), PlatformPlacement::local(sheetAlpha) })
        EXPECT_EQ(sheet.button(to, {}, false), u"Move from the last saved version"_s);
    EXPECT_EQ(sheet.button(PlatformPlacement::cloud(), {}, true), u"Moving…"_s);

    const MoveSheet timed = sheetOf(sheetAgent(PlatformPlacement::cloud()), {}, {}, {}, false, true,
        MoveSheet::SavedVersion { QDateTime(QDate(2024, 5, 1), QTime(7, 15), QTimeZone::utc()), u"move"_s });
    // The same button names the saved time once there is one.
    EXPECT_EQ(timed.button(PlatformPlacement::cloud(), {}, false), u"Move from 09:15"_s);
}

TEST(MoveSheetTest, ButtonsOfAReachableAgent)
{
    PlatformDevice alpha = sheetComputer(sheetAlpha, u"Alpha"_s);
    alpha.folders.append(PlatformDevice::Folder { sheetFolder, u"Projects"_s, false });
    const QList<PlatformDevice> devices { alpha };
    const MoveSheet sheet = sheetOf(sheetAgent(PlatformPlacement::cloud()), {}, devices);

    struct Case
    {
        PlatformPlacement to;
        QString button;
    };
    // Names come from the devices passed to the button call. Beta is not among them, so its folder
    // becomes your folder and the computer itself this computer, although its id is not sheetHere.
    const Case cases[] = {
        { PlatformPlacement::unknown(u"pod"_s), u"Move"_s },
        { PlatformPlacement::cloud(), u"Move to the cloud"_s },
        { sheetInFolder(sheetAlpha), u"Move back into Projects"_s },
        { sheetInFolder(sheetBeta), u"Move back into your folder"_s },
        { PlatformPlacement::local(sheetAlpha), u"Move to Alpha"_s },
        { PlatformPlacement::local(sheetBeta), u"Move to this computer"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        EXPECT_EQ(sheet.button(c.to, devices, false), c.button);
        // The last argument says a move is under way, and its label replaces the one for the
        // destination.
        EXPECT_EQ(sheet.button(c.to, devices, true), u"Moving…"_s);
    }
}

TEST(MoveSheetTest, UnreachableFromRefusalOrAnOfflineComputer)
{
    const QList<PlatformDevice> devices { sheetComputer(sheetAlpha, u"Alpha"_s),
        sheetComputer(sheetBeta, u"Beta"_s, false) };
    const PlatformAgent onAlpha = sheetAgent(PlatformPlacement::local(sheetAlpha));

    // A refusal about the source decides even while Alpha is listed as online, and for a cloud
    // agent too. Without such a code, just a listed device marked offline counts: one missing from
    // the list, the cloud and an unknown placement are not taken as unreachable.
    EXPECT_FALSE(MoveSheet::unreachable(onAlpha, devices, std::nullopt));
    EXPECT_TRUE(MoveSheet::unreachable(onAlpha, devices, u"move_source_offline"_s));
    EXPECT_TRUE(MoveSheet::unreachable(sheetAgent(PlatformPlacement::cloud()), {}, u"move_source_unreachable"_s));
    EXPECT_FALSE(MoveSheet::unreachable(onAlpha, devices, u"move_turn_running"_s));
    EXPECT_TRUE(MoveSheet::unreachable(sheetAgent(sheetInFolder(sheetBeta)), devices, std::nullopt));
    EXPECT_FALSE(MoveSheet::unreachable(sheetAgent(PlatformPlacement::local(sheetHere)), devices, std::nullopt));
    EXPECT_FALSE(MoveSheet::unreachable(sheetAgent(PlatformPlacement::local(sheetBeta)), {}, std::nullopt));
    EXPECT_FALSE(MoveSheet::unreachable(sheetAgent(PlatformPlacement::cloud()), devices, std::nullopt));
    EXPECT_FALSE(MoveSheet::unreachable(sheetAgent(PlatformPlacement::unknown(u"pod"_s)), devices, std::nullopt));
}

TEST(MoveSheetTest, RequestsNeverForceFromAnUnreachableMachine)
{
    const PlatformPlacement to = PlatformPlacement::cloud();
    // The second value is true just for stopping a turn on a reachable machine; the third follows
    // the unreachable flag. With that flag set, stop and wait therefore give the same request, and
    // the two values are never true together.
    EXPECT_EQ(MoveSheet::request(to, MoveSheet::Turn::stop, false), (PlatformMoveRequest { to, true, false }));
    EXPECT_EQ(MoveSheet::request(to, MoveSheet::Turn::stop, true), (PlatformMoveRequest { to, false, true }));
    EXPECT_EQ(MoveSheet::request(to, MoveSheet::Turn::wait, false), (PlatformMoveRequest { to, false, false }));
    EXPECT_EQ(MoveSheet::request(to, MoveSheet::Turn::wait, true), (PlatformMoveRequest { to, false, true }));
}

} // namespace
