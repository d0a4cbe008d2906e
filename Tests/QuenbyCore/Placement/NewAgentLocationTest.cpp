/*
 * Checks how the place for a new agent is offered, chosen, turned into a placement and remembered.
 * The status of this computer, its id and the account's devices become a list of options; the
 * default is picked from that list and the last place used. A choice then joins a folder choice
 * and a read-only wish to form the placement that is sent. Only the choice of place is kept
 * between uses, as text under a single key. Much of the care goes to a computer whose id is
 * unknown or empty, which may be shown but not used.
 */
#include "Placement/NewAgentLocation.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Support/MemoryDefaultsStore.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using NewAgentLocation::Choice;
using NewAgentLocation::FolderChoice;
using NewAgentLocation::FolderOption;
using NewAgentLocation::Option;

namespace {

// Ids have the form the stored text is checked against: the prefix and twelve lower-case
// characters. The three differ in every character, so a mix-up shows at once in a failed
// comparison.
const QString thisComputerID = u"dev-aaaaaaaaaaaa"_s;
const QString studioID = u"dev-bbbbbbbbbbbb"_s;
const QString laptopID = u"dev-cccccccccccc"_s;

using Phase = ThisMacStatus::Phase;

// The headline matters even for a ready computer, as it doubles as the reason when the computer
// cannot be used. Passing false for shown takes away its place of its own in the list.
ThisMacStatus thisComputerIn(Phase phase, QString headline = {}, bool shown = true)
{
    return ThisMacStatus(
        ThisMacStatus::Outline { .phase = phase, .headline = std::move(headline), .showsInSidebar = shown });
}

// Disk and base disk keep their defaults, which give no reason against the computer, so a test has
// to set only what it wants to go wrong.
PlatformDevice onlineComputer(QString id, QString name)
{
    return PlatformDevice { .id = std::move(id), .name = std::move(name), .online = true };
}

QStringList titlesOf(const QList<Option> &options)
{
    QStringList titles;
    for (const Option &option : options)
        titles.append(option.title);
    return titles;
}

// This computer is also among the account's devices, as Desk, but must appear once only: first,
// and under its fixed title. The cloud follows, then the others, although the account lists Studio
// first.
TEST(NewAgentLocationTest, OffersThisComputerTheCloudAndTheOtherComputers)
{
    const QList<PlatformDevice> devices { onlineComputer(studioID, u"Studio"_s),
        onlineComputer(thisComputerID, u"Desk"_s) };
    const QList<Option> options = NewAgentLocation::options(thisComputerIn(Phase::ready), thisComputerID, devices);
    const QList<Option> expected {
        Option { .choice = Choice::mac(thisComputerID), .title = u"This Computer"_s, .isThisMac = true },
        Option { .choice = Choice::cloud(), .title = u"Cloud"_s },
        Option { .choice = Choice::mac(studioID), .title = u"Studio"_s },
    };
    EXPECT_EQ(options, expected);
}

// Without a place of its own it is treated like any other device: it comes after the cloud, sorted
// by name, so Desk precedes Studio. The choice still holds the same id, and only the mark for this
// computer is gone.
TEST(NewAgentLocationTest, ThisComputerWithoutItsOwnPlaceIsListedUnderItsName)
{
    const QList<PlatformDevice> devices { onlineComputer(studioID, u"Studio"_s),
        onlineComputer(thisComputerID, u"Desk"_s) };
    const QList<Option> options
        = NewAgentLocation::options(thisComputerIn(Phase::ready, {}, false), thisComputerID, devices);
    EXPECT_EQ(titlesOf(options), (QStringList { u"Cloud"_s, u"Desk"_s, u"Studio"_s }));
    EXPECT_EQ(options.value(1).choice, Choice::mac(thisComputerID));
    EXPECT_FALSE(options.value(1).isThisMac);
}

// Being ready is not enough: without an id there is nothing to place an agent on. The option then
// stays in the list with an empty id, and the headline, even one that says ready, is given as the
// reason. An empty id counts the same as none.
TEST(NewAgentLocationTest, SaysWhyThisComputerCannotTakeAnAgent)
{
    struct Case
    {
        const char *name;
        ThisMacStatus status;
        std::optional<QString> thisDevice;
        Choice choice;
        std::optional<QString> unavailable;
    };
    // The last case has no headline to show, so a fixed sentence tells the user what to do
    // instead. A blank reason would leave the option disabled without a word.
    const std::vector<Case> cases {
        { "ready", thisComputerIn(Phase::ready, u"Ready for agents"_s), thisComputerID, Choice::mac(thisComputerID),
            std::nullopt },
        { "ready with its id unknown", thisComputerIn(Phase::ready, u"Ready for agents"_s), std::nullopt,
            Choice::mac({}), u"Ready for agents"_s },
        { "ready with an empty id", thisComputerIn(Phase::ready, u"Ready for agents"_s), u""_s, Choice::mac({}),
            u"Ready for agents"_s },
        { "offline", thisComputerIn(Phase::offline, u"This computer is offline."_s), thisComputerID,
            Choice::mac(thisComputerID), u"This computer is offline."_s },
        { "not set up, no headline", thisComputerIn(Phase::notSetUp), std::nullopt, Choice::mac({}),
            u"Set up this computer in Larkwell first: open Larkwell, then This Computer."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Option> options = NewAgentLocation::options(c.status, c.thisDevice, {});
        // No devices are passed, so the list is exactly this computer and the cloud, and the
        // indexes below are fixed. The cloud stays available whatever state this computer is in.
        ASSERT_EQ(options.size(), 2);
        EXPECT_EQ(options[0].choice, c.choice);
        EXPECT_TRUE(options[0].isThisMac);
        EXPECT_EQ(options[0].unavailable, c.unavailable);
        EXPECT_EQ(options[1].choice, Choice::cloud());
        EXPECT_FALSE(options[1].unavailable);
    }
}

// The text shown is the part of the current step's detail after the last separator, or the step's
// title when the detail has no separator or is missing. The progress value is passed on as it is,
// and may be absent.
TEST(NewAgentLocationTest, ThisComputerBeingPreparedShowsItsCurrentStep)
{
    using Step = ThisMacStatus::Step;
    const auto preparing = [](QList<Step> steps, ThisMacStatus::Action action = ThisMacStatus::Action::none) {
        return ThisMacStatus(ThisMacStatus::Outline {
            .phase = Phase::preparing, .headline = u"Getting ready"_s, .action = action, .steps = std::move(steps) });
    };
    // Finished and later steps surround the current one in some cases, so that taking simply the
    // first or the last step of the list would fail.
    const Step done { u"Connect"_s, std::nullopt, Step::State::done, std::nullopt };
    const Step later { u"Start"_s, std::nullopt, Step::State::later, std::nullopt };

    struct Case
    {
        const char *name;
        ThisMacStatus status;
        std::optional<NewAgentLocation::SettingUp> settingUp;
    };
    // A detail of "A · B · 7%" gives "7%", which shows that the last separator counts.
    // "Downloading" has none, so the title "Download" is used and not the detail. Of two current
    // steps the first wins. In the last case a current step exists, but the phase is not
    // preparing, so nothing is shown.
    const std::vector<Case> cases {
        { "detail with a separator",
            preparing({ done, Step { u"Download"_s, u"Downloading · 40%"_s, Step::State::now, 0.4 }, later }),
            NewAgentLocation::SettingUp { u"40%"_s, 0.4 } },
        { "the last part of several", preparing({ Step { u"Download"_s, u"A · B · 7%"_s, Step::State::now, {} } }),
            NewAgentLocation::SettingUp { u"7%"_s, std::nullopt } },
        { "detail without a separator", preparing({ Step { u"Download"_s, u"Downloading"_s, Step::State::now, 0.1 } }),
            NewAgentLocation::SettingUp { u"Download"_s, 0.1 } },
        { "no detail", preparing({ done, Step { u"Start"_s, std::nullopt, Step::State::now, std::nullopt } }),
            NewAgentLocation::SettingUp { u"Start"_s, std::nullopt } },
        { "the first current step",
            preparing({ Step { u"One"_s, {}, Step::State::now, {} }, Step { u"Two"_s, {}, Step::State::now, {} } }),
            NewAgentLocation::SettingUp { u"One"_s, std::nullopt } },
        { "no current step", preparing({ done, later }), std::nullopt },
        { "not preparing",
            ThisMacStatus(ThisMacStatus::Outline {
                .phase = Phase::starting, .steps = { Step { u"Start"_s, {}, Step::State::now, {} } } }),
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Option option = NewAgentLocation::options(c.status, thisComputerID, {}).value(0);
        EXPECT_TRUE(option.isThisMac);
        EXPECT_EQ(option.settingUp, c.settingUp);
        // None of the cases carries the set-up action, so no set-up is offered, even while the
        // computer is being prepared.
        EXPECT_FALSE(option.offersSetUp);
    }

    // The offer follows the action and not the phase: it appears both while preparing, here
    // without any steps, and when the computer is not set up.
    EXPECT_TRUE(NewAgentLocation::options(preparing({}, ThisMacStatus::Action::setUp), thisComputerID, {})
                    .value(0)
                    .offersSetUp);
    EXPECT_TRUE(NewAgentLocation::options(
        ThisMacStatus(ThisMacStatus::Outline { .phase = Phase::notSetUp, .action = ThisMacStatus::Action::setUp }),
        std::nullopt, {})
                    .value(0)
                    .offersSetUp);
}

// Numbers inside names compare by value, so "mac 2" comes before "Mac 10", and case is ignored, so
// "alpha" comes before "Zed" and between no capitals first. The sort must be stable to keep "mac
// 2" ahead of "MAC 2".
TEST(NewAgentLocationTest, OtherComputersInTheFileManagersOrder)
{
    QList<PlatformDevice> devices;
    const QStringList names { u"Mac 10"_s, u"mac 2"_s, u"Zed"_s, u"Mac 1"_s, u"alpha"_s, u"MAC 2"_s };
    // The index has one digit for these six names, which completes the twelve characters after the
    // prefix.
    for (qsizetype i = 0; i < names.size(); ++i)
        devices.append(onlineComputer(u"dev-00000000000%1"_s.arg(i), names[i]));
    // A hidden status gives this computer no entry at all, so the cloud comes first.
    const QList<Option> options = NewAgentLocation::options(ThisMacStatus::hidden(), std::nullopt, devices);
    // Names equal but for case keep the account's order.
    EXPECT_EQ(titlesOf(options),
        (QStringList { u"Cloud"_s, u"alpha"_s, u"Mac 1"_s, u"mac 2"_s, u"MAC 2"_s, u"Mac 10"_s, u"Zed"_s }));
}

// One reason is given even when several apply, in a fixed order: offline, then out of disk space,
// then setting up. A computer that is offline, low on disk and still building is therefore just
// offline.
TEST(NewAgentLocationTest, SaysWhyAnotherComputerCannotTakeAnAgent)
{
    using BaseDisk = PlatformDevice::BaseDisk;
    struct Case
    {
        const char *name;
        bool online;
        bool diskLow;
        std::optional<BaseDisk> baseDisk;
        std::optional<QString> unavailable;
    };
    // A failed base disk does not rule the computer out, and neither does one that was not
    // reported; only one still being built does.
    const std::vector<Case> cases {
        { "ready", true, false, BaseDisk::ready(), std::nullopt },
        { "no base disk reported", true, false, std::nullopt, std::nullopt },
        { "base disk failed", true, false, BaseDisk::failed(), std::nullopt },
        { "offline", false, false, BaseDisk::ready(), u"offline"_s },
        { "offline and low on disk", false, true, BaseDisk::building(u"Copying"_s, 0.5), u"offline"_s },
        { "low on disk", true, true, BaseDisk::ready(), u"out of disk space"_s },
        { "low on disk and building", true, true, BaseDisk::building(u"Copying"_s, 0.5), u"out of disk space"_s },
        { "building", true, false, BaseDisk::building(u"Copying"_s, 0.5), u"setting up"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformDevice device {
            .id = studioID, .name = u"Studio"_s, .online = c.online, .diskLow = c.diskLow, .baseDisk = c.baseDisk
        };
        const QList<Option> options
            = NewAgentLocation::options(thisComputerIn(Phase::ready), thisComputerID, { device });
        // This computer and the cloud take the first two places, which puts the device under test
        // at index 2.
        ASSERT_EQ(options.size(), 3);
        EXPECT_EQ(options[2].unavailable, c.unavailable);
        EXPECT_FALSE(options[2].isThisMac);
    }
}

// The last place is used if it is still offered and available, otherwise this computer if it is
// available, otherwise the cloud. Another computer is not picked unless it was the one remembered:
// with this computer offline and nothing remembered, the cloud is chosen although Studio is
// online.
TEST(NewAgentLocationTest, DefaultIsTheLastPlaceWhileItWorks)
{
    PlatformDevice offline = onlineComputer(laptopID, u"Laptop"_s);
    offline.online = false;
    const QList<PlatformDevice> devices { onlineComputer(studioID, u"Studio"_s), offline };
    const QList<Option> withThisComputer
        = NewAgentLocation::options(thisComputerIn(Phase::ready), thisComputerID, devices);
    const QList<Option> thisComputerOffline
        = NewAgentLocation::options(thisComputerIn(Phase::offline, u"Offline"_s), thisComputerID, devices);
    // Here this computer is listed with an empty id and a reason, so it is shown but must be
    // skipped when the default is sought.
    const QList<Option> thisComputerUnknown
        = NewAgentLocation::options(thisComputerIn(Phase::ready, u"Ready"_s), std::nullopt, devices);

    struct Case
    {
        const char *name;
        QList<Option> options;
        std::optional<Choice> last;
        Choice expected;
    };
    // A computer that is offline and one that has left the account are treated alike: the
    // remembered choice is dropped and the search goes on with this computer.
    const std::vector<Case> cases {
        { "remembered computer", withThisComputer, Choice::mac(studioID), Choice::mac(studioID) },
        { "remembered cloud", withThisComputer, Choice::cloud(), Choice::cloud() },
        { "nothing remembered", withThisComputer, std::nullopt, Choice::mac(thisComputerID) },
        { "remembered computer offline", withThisComputer, Choice::mac(laptopID), Choice::mac(thisComputerID) },
        { "remembered computer gone", withThisComputer, Choice::mac(u"dev-dddddddddddd"_s),
            Choice::mac(thisComputerID) },
        { "offline, and this computer too", thisComputerOffline, Choice::mac(laptopID), Choice::cloud() },
        { "this computer offline", thisComputerOffline, std::nullopt, Choice::cloud() },
        { "this computer's id unknown", thisComputerUnknown, std::nullopt, Choice::cloud() },
        { "this computer's id unknown, computer remembered", thisComputerUnknown, Choice::mac(studioID),
            Choice::mac(studioID) },
        // The unavailable place with an empty id is never the default, even when remembered so.
        { "empty id remembered", thisComputerUnknown, Choice::mac({}), Choice::cloud() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewAgentLocation::defaultChoice(c.options, c.last), c.expected);
    }
}

// The launch pairs the default choice with its placement, and both must name the same place. No
// folder is given, so a local placement has just the computer's id. With this computer hidden the
// cloud is used, even though Studio is online.
TEST(NewAgentLocationTest, ProfileLaunchIsTheDefaultWithoutAFolder)
{
    const QList<PlatformDevice> devices { onlineComputer(studioID, u"Studio"_s) };
    EXPECT_EQ(NewAgentLocation::profileLaunch(thisComputerIn(Phase::ready), thisComputerID, devices, std::nullopt),
        (NewAgentLocation::Launch { Choice::mac(thisComputerID), PlatformPlacement::local(thisComputerID) }));
    EXPECT_EQ(
        NewAgentLocation::profileLaunch(thisComputerIn(Phase::ready), thisComputerID, devices, Choice::mac(studioID)),
        (NewAgentLocation::Launch { Choice::mac(studioID), PlatformPlacement::local(studioID) }));
    EXPECT_EQ(NewAgentLocation::profileLaunch(ThisMacStatus::hidden(), std::nullopt, devices, std::nullopt),
        (NewAgentLocation::Launch { Choice::cloud(), PlatformPlacement::cloud() }));
}

// The folder counts only on a computer, and the read-only wish only with a granted folder. The
// cloud case passes both and the copy case asks for read-only, to show that neither leaks into the
// placement.
TEST(NewAgentLocationTest, PlacementOfAChoice)
{
    const QString grant = u"fld-000000000001"_s;
    struct Case
    {
        const char *name;
        Choice choice;
        FolderChoice folder;
        bool readOnly;
        PlatformPlacement expected;
    };
    const std::vector<Case> cases {
        { "cloud", Choice::cloud(), FolderChoice::grant(grant), true, PlatformPlacement::cloud() },
        { "folder", Choice::mac(studioID), FolderChoice::grant(grant), false,
            PlatformPlacement::local(studioID, PlatformPlacement::FolderRef { grant, false }) },
        { "folder read-only", Choice::mac(studioID), FolderChoice::grant(grant), true,
            PlatformPlacement::local(studioID, PlatformPlacement::FolderRef { grant, true }) },
        { "copy", Choice::mac(studioID), FolderChoice::copy(), true, PlatformPlacement::local(studioID) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewAgentLocation::placement(c.choice, c.folder, c.readOnly), c.expected);
    }
}

TEST(NewAgentLocationTest, FoldersOfAPlace)
{
    const auto grantIn = [](QString id, std::optional<QString> path, std::optional<QString> state, bool readOnlyOnly) {
        // The name is built before the id is moved into the grant below; after the move the id
        // would no longer hold its text.
        const QString name = u"name of "_s + id;
        FolderGrant grant { .id = std::move(id), .name = name, .path = std::move(path), .readOnlyOnly = readOnlyOnly };
        // With no state given, the grant keeps the default of its type, which the case below named
        // quiet needs.
        if (state)
            grant.state = FolderGrant::State(*state);
        return grant;
    };
    // Only the grants whose state is ok are to be offered. Missing, replaced, an unfamiliar state
    // and no state at all each leave the folder out, so grants 1, 6 and 7 remain of the seven.
    const QList<FolderGrant> grants {
        grantIn(u"fld-000000000001"_s, u"/home/ann/src/app"_s, u"ok"_s, false),
        grantIn(u"fld-000000000002"_s, u"/home/ann/gone"_s, u"missing"_s, false),
        grantIn(u"fld-000000000003"_s, u"/home/ann/swapped"_s, u"replaced"_s, false),
        grantIn(u"fld-000000000004"_s, u"/home/ann/odd"_s, u"checking"_s, false),
        grantIn(u"fld-000000000005"_s, u"/home/ann/quiet"_s, std::nullopt, false),
        grantIn(u"fld-000000000006"_s, std::nullopt, u"ok"_s, true),
        grantIn(u"fld-000000000007"_s, u"/srv/data"_s, u"ok"_s, true),
    };
    PlatformDevice studio = onlineComputer(studioID, u"Studio"_s);
    studio.folders = {
        PlatformDevice::Folder { u"fld-00000000000a"_s, u"site"_s, false },
        PlatformDevice::Folder { u"fld-00000000000b"_s, u"notes"_s, true },
    };
    const QList<PlatformDevice> devices { studio };
    const FolderOption copy { FolderChoice::copy(), u"A copy Larkwell keeps"_s, false };
    const QString home = u"/home/ann"_s;

    // A path inside the home folder is shortened, one outside is shown whole, and a grant without
    // a path falls back to its name. The copy comes last, and the third value tells whether the
    // folder allows reading only.
    EXPECT_EQ(NewAgentLocation::folders(Choice::mac(thisComputerID), thisComputerID, grants, devices, home),
        (QList<FolderOption> {
            { FolderChoice::grant(u"fld-000000000001"_s), u"~/src/app"_s, false },
            { FolderChoice::grant(u"fld-000000000006"_s), u"name of fld-000000000006"_s, true },
            { FolderChoice::grant(u"fld-000000000007"_s), u"/srv/data"_s, true },
            copy,
        }));
    // For another computer the folders come from its device record and are shown by name; the
    // grants, which belong to this computer, are not used.
    EXPECT_EQ(NewAgentLocation::folders(Choice::mac(studioID), thisComputerID, grants, devices, home),
        (QList<FolderOption> {
            { FolderChoice::grant(u"fld-00000000000a"_s), u"site"_s, false },
            { FolderChoice::grant(u"fld-00000000000b"_s), u"notes"_s, true },
            copy,
        }));
    // The laptop is not among the devices, so no folders are known for it and the copy is all that
    // can be offered. The cloud has no folders, not even the copy.
    EXPECT_EQ(NewAgentLocation::folders(Choice::mac(laptopID), thisComputerID, grants, devices, home), QList { copy });
    EXPECT_TRUE(NewAgentLocation::folders(Choice::cloud(), thisComputerID, grants, devices, home).isEmpty());
    // Without this computer's id, its grants cannot be told apart from another computer's.
    EXPECT_EQ(NewAgentLocation::folders(Choice::mac({}), std::nullopt, grants, devices, home), QList { copy });
}

// The home folder must match whole path components from the start: "/Users/ann" is not a prefix of
// "/Users/annie/x" in this sense, and a match in the middle of a path does not count. A slash at
// the end of the home folder makes no difference.
TEST(NewAgentLocationTest, ShortPathShowsTheHomeFolderAsTilde)
{
    struct Case
    {
        QString path;
        QString home;
        QString shown;
    };
    // The home folder itself becomes "~", but a slash at the end of the path is kept, giving "~/".
    // A home of "/" has to be ruled out on its own, as every absolute path lies below it and
    // "/etc" would turn into "~/etc".
    const std::vector<Case> cases {
        { u"/Users/ann"_s, u"/Users/ann/"_s, u"~"_s },
        { u"/Users/ann/src/app"_s, u"/Users/ann/"_s, u"~/src/app"_s },
        { u"/Users/annie/x"_s, u"/Users/ann/"_s, u"/Users/annie/x"_s },
        { u"/Users/ann/"_s, u"/Users/ann"_s, u"~/"_s },
        { u"/opt/tool"_s, u"/Users/ann"_s, u"/opt/tool"_s },
        { u"relative/Users/ann/x"_s, u"/Users/ann"_s, u"relative/Users/ann/x"_s },
        // With no home folder known, nothing is shortened.
        { u"/etc"_s, u""_s, u"/etc"_s },
        { u"/etc"_s, u"/"_s, u"/etc"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.path + u" in "_s + c.home).toStdString());
        EXPECT_EQ(NewAgentLocation::shortPath(c.path, c.home), c.shown);
    }
}

// A folder can be picked only where its path means something, which needs a known id equal to the
// one chosen. Two empty ids are equal too, yet the last case must be refused, so equality alone is
// not the test.
TEST(NewAgentLocationTest, FoldersArePickedOnlyOnThisComputer)
{
    EXPECT_TRUE(NewAgentLocation::canChooseFolder(Choice::mac(thisComputerID), thisComputerID));
    EXPECT_FALSE(NewAgentLocation::canChooseFolder(Choice::mac(studioID), thisComputerID));
    EXPECT_FALSE(NewAgentLocation::canChooseFolder(Choice::cloud(), thisComputerID));
    EXPECT_FALSE(NewAgentLocation::canChooseFolder(Choice::mac(thisComputerID), std::nullopt));
    EXPECT_FALSE(NewAgentLocation::canChooseFolder(Choice::mac({}), u""_s));
}

// A folder missing from the options is treated as read-only, since nothing says that writing to it
// is allowed. The copy is the opposite case: it stays writable even when read-only was asked for.
TEST(NewAgentLocationTest, ReadOnlyWhenAskedOrWhenTheFolderAllowsNothingElse)
{
    // The readOnly function searches this list for the chosen folder, so the three entries cover a
    // writable grant, a read-only grant and the copy.
    const QList<FolderOption> options {
        { FolderChoice::grant(u"fld-000000000001"_s), u"~/app"_s, false },
        { FolderChoice::grant(u"fld-000000000002"_s), u"~/docs"_s, true },
        { FolderChoice::copy(), u"A copy Larkwell keeps"_s, false },
    };
    struct Case
    {
        const char *name;
        FolderChoice folder;
        bool asked;
        bool readOnly;
    };
    const std::vector<Case> cases {
        { "writable, not asked", FolderChoice::grant(u"fld-000000000001"_s), false, false },
        { "writable, asked", FolderChoice::grant(u"fld-000000000001"_s), true, true },
        { "read-only only", FolderChoice::grant(u"fld-000000000002"_s), false, true },
        { "not offered", FolderChoice::grant(u"fld-000000000009"_s), false, true },
        { "copy, asked", FolderChoice::copy(), true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewAgentLocation::readOnly(c.folder, c.asked, options), c.readOnly);
    }
}

// Reading back is strict: the whole text must match, with lower-case characters, the full length
// and nothing after the id. Anything else gives no choice, so a damaged setting falls back to the
// usual default instead of naming a computer that cannot exist.
TEST(NewAgentLocationTest, StoredFormOfAPlace)
{
    EXPECT_EQ(NewAgentLocation::stored(Choice::cloud()), u"cloud"_s);
    EXPECT_EQ(NewAgentLocation::stored(Choice::mac(studioID)), u"mac:dev-bbbbbbbbbbbb"_s);

    // The failing texts are each one change away from a valid one: capitals, one character short,
    // a space at the end, no id, no prefix, and a capital in the cloud's name. Empty and absent
    // text give the same result.
    const std::vector<std::pair<std::optional<QString>, std::optional<Choice>>> cases {
        { u"cloud"_s, Choice::cloud() },
        { u"mac:dev-bbbbbbbbbbbb"_s, Choice::mac(studioID) },
        { u"mac:dev-BBBBBBBBBBBB"_s, std::nullopt },
        { u"mac:dev-bbbbbbbbbbb"_s, std::nullopt },
        { u"mac:dev-bbbbbbbbbbbb "_s, std::nullopt },
        { u"mac:"_s, std::nullopt },
        { u"dev-bbbbbbbbbbbb"_s, std::nullopt },
        { u"Cloud"_s, std::nullopt },
        { u""_s, std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto &[text, choice] : cases) {
        SCOPED_TRACE(text.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(NewAgentLocation::choice(text), choice);
    }
}

// Written with rememberPlace and read with lastPlace, a choice must survive the round trip. The
// raw value is checked as well, because settings already saved depend on the key and on the text
// staying the same.
TEST(NewAgentLocationTest, LastPlaceIsRemembered)
{
    MemoryDefaultsStore defaults;
    EXPECT_EQ(NewAgentLocation::lastPlace(defaults), std::nullopt);

    EXPECT_TRUE(NewAgentLocation::rememberPlace(defaults, Choice::mac(studioID)));
    EXPECT_EQ(defaults.value(u"PlatformLastLocation"_s), JSONValue(u"mac:dev-bbbbbbbbbbbb"_s));
    EXPECT_EQ(NewAgentLocation::lastPlace(defaults), Choice::mac(studioID));

    EXPECT_TRUE(NewAgentLocation::rememberPlace(defaults, Choice::cloud()));
    EXPECT_EQ(defaults.value(u"PlatformLastLocation"_s), JSONValue(u"cloud"_s));
    EXPECT_EQ(NewAgentLocation::lastPlace(defaults), Choice::cloud());
    // The second choice replaced the first under the same key and left no other entry behind.
    EXPECT_EQ(defaults.keys(), QStringList { u"PlatformLastLocation"_s });

    // A value of another type is no last place.
    for (const JSONValue &stored :
        { JSONValue(1.0), JSONValue(true), JSONValue(JSONValue::Array { JSONValue(u"cloud"_s) }) }) {
        // The value is put in directly, since rememberPlace writes only text. The array holds a
        // valid text, which must not be dug out and accepted.
        defaults.plant(u"PlatformLastLocation"_s, stored);
        EXPECT_EQ(NewAgentLocation::lastPlace(defaults), std::nullopt);
    }
    // A store that turns the change down says so, and keeps what it had.
    defaults.plant(u"PlatformLastLocation"_s, JSONValue(u"mac:dev-bbbbbbbbbbbb"_s));
    // The refusal starts once a known place is stored, so that the check at the end can tell an
    // untouched value from a cleared one.
    defaults.setRefuseChanges(true);
    EXPECT_FALSE(NewAgentLocation::rememberPlace(defaults, Choice::cloud()));
    EXPECT_EQ(NewAgentLocation::lastPlace(defaults), Choice::mac(studioID));
}

// A hash must agree with equality for sets to work: the repeated cloud and the repeated copy each
// collapse into one entry, so three values leave two.
TEST(NewAgentLocationTest, ChoicesHashAlikeWhenEqual)
{
    EXPECT_EQ(NewAgentLocation::qHash(Choice::mac(studioID)), NewAgentLocation::qHash(Choice::mac(studioID)));
    EXPECT_EQ(QSet<Choice>({ Choice::cloud(), Choice::mac(studioID), Choice::cloud() }).size(), 2);
    EXPECT_EQ(
        QSet<FolderChoice>({ FolderChoice::copy(), FolderChoice::grant(u"fld-000000000001"_s), FolderChoice::copy() })
            .size(),
        2);
    // A computer with an empty id must not be mistaken for the cloud, because the list can hold
    // both at once and the default is found by comparing choices.
    EXPECT_NE(Choice::mac({}), Choice::cloud());
}

} // namespace
