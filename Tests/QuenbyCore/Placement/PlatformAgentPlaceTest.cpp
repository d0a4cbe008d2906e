/*
 * Tests what is said about an agent because of where it is placed: where a paused folder can be
 * confirmed, that a full disk has paused it, and what happens to its memory while it sleeps. Each
 * function gets the agent as a value, two of them with the list of known computers as well, and
 * answers nullopt when there is nothing to say. Computers are looked up by device id in that list,
 * so an id that is not listed has its own expected outcome.
 */
#include "Placement/PlatformAgentPlace.h"

#include "Agentd/PlatformDevice.h"
#include "Placement/PlatformNotice.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using PlatformAgentPlace::Confirm;

namespace {

const QString placeThisComputer = u"dev-aaaaaaaaaaaa"_s;
const QString placeStudio = u"dev-bbbbbbbbbbbb"_s;
const PlatformPlacement::FolderRef placeFolder { u"fld-000000000001"_s, false };

// Running is the default state, so a test names a state only where the answer hangs on it.
PlatformAgent placedAgent(PlatformPlacement placement, PlatformAgentState state = PlatformAgentState::running)
{
    return PlatformAgent {
        .id = u"agt-000000000001"_s, .name = u"Ada"_s, .state = state, .placement = std::move(placement)
    };
}

TEST(PlatformAgentPlaceTest, ConfirmingAPausedFolder)
{
    const QList<PlatformDevice> devices { PlatformDevice { .id = placeStudio, .name = u"Studio"_s } };
    // Just the notice code and the placement vary between the calls. The notice carries the
    // current time, so no expectation below may depend on it.
    const auto confirmFor = [&](const QString &code, PlatformPlacement placement) {
        return PlatformAgentPlace::confirm(
            PlatformNotice { code, std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc() },
            placedAgent(std::move(placement)), placeThisComputer, devices);
    };

    // The folder belongs to this computer, so the answer carries the folder id to confirm instead
    // of a sentence.
    EXPECT_EQ(confirmFor(u"folder_missing_paused"_s, PlatformPlacement::local(placeThisComputer, placeFolder)),
        Confirm::here(placeFolder.id));
    // The folder is on another computer, so the answer is a sentence sending the user there. The
    // name Studio comes from the device list, matched by id.
    EXPECT_EQ(confirmFor(u"folder_replaced_paused"_s, PlatformPlacement::local(placeStudio, placeFolder)),
        Confirm::elsewhere(u"Confirm it in Larkwell on Studio."_s));
    // This id is not in the device list, so the sentence falls back to words without a name.
    EXPECT_EQ(confirmFor(u"folder_missing_paused"_s, PlatformPlacement::local(u"dev-cccccccccccc"_s, placeFolder)),
        Confirm::elsewhere(u"Confirm it in Larkwell on the computer it runs on."_s));
    // Confirming needs a folder on a computer together with one of the paused-folder codes. These
    // three calls each lack one part: no folder, no computer, and a code that is not about a
    // folder.
    EXPECT_EQ(confirmFor(u"folder_missing_paused"_s, PlatformPlacement::local(placeThisComputer)), std::nullopt);
    EXPECT_EQ(confirmFor(u"folder_missing_paused"_s, PlatformPlacement::cloud()), std::nullopt);
    EXPECT_EQ(confirmFor(u"disk_low"_s, PlatformPlacement::local(placeThisComputer, placeFolder)), std::nullopt);

    // The two kinds of answer exclude each other: here() has a folder and no sentence, elsewhere()
    // a sentence and no folder.
    EXPECT_EQ(Confirm::here(u"fld-000000000001"_s).folder(), u"fld-000000000001"_s);
    EXPECT_EQ(Confirm::here(u"fld-000000000001"_s).sentence(), std::nullopt);
    EXPECT_EQ(Confirm::elsewhere(u"Go there."_s).sentence(), u"Go there."_s);
    EXPECT_EQ(Confirm::elsewhere(u"Go there."_s).folder(), std::nullopt);
}

TEST(PlatformAgentPlaceTest, DiskLowOnlyForAnAgentOnAComputerLowOnDisk)
{
    const QList<PlatformDevice> devices {
        PlatformDevice { .id = placeStudio, .name = u"Studio"_s, .diskLow = true },
        PlatformDevice { .id = placeThisComputer, .name = u"Desk"_s },
        // A second record with the same id is never read: the first one counts.
        PlatformDevice { .id = placeThisComputer, .name = u"Desk again"_s, .diskLow = true },
    };
    const QString sentence
        = u"Your computer is nearly out of space, so its agents are paused. They carry on when there’s room again."_s;
    // Having a folder makes no difference to this warning; the computer's own flag decides it.
    EXPECT_EQ(PlatformAgentPlace::diskLow(placedAgent(PlatformPlacement::local(placeStudio)), devices), sentence);
    EXPECT_EQ(PlatformAgentPlace::diskLow(placedAgent(PlatformPlacement::local(placeStudio, placeFolder)), devices),
        sentence);
    EXPECT_EQ(
        PlatformAgentPlace::diskLow(placedAgent(PlatformPlacement::local(placeThisComputer)), devices), std::nullopt);
    // A computer missing from the list has no flag to read, so no warning is given rather than a
    // guessed one.
    EXPECT_EQ(PlatformAgentPlace::diskLow(placedAgent(PlatformPlacement::local(u"dev-cccccccccccc"_s)), devices),
        std::nullopt);
    EXPECT_EQ(PlatformAgentPlace::diskLow(placedAgent(PlatformPlacement::cloud()), devices), std::nullopt);
}

TEST(PlatformAgentPlaceTest, AsleepNoteOnlyForASuspendedAgentInAFolder)
{
    const QString note
        = u"Its memory is kept while its computer stays on. After a restart it starts fresh, with its files and conversation."_s;
    struct Case
    {
        const char *name;
        PlatformPlacement placement;
        PlatformAgentState state;
        std::optional<QString> note;
    };
    // The first row meets all the conditions. Each later row breaks one, the state, the folder or
    // the computer, and must give no note.
    const std::vector<Case> cases {
        { "asleep in a folder", PlatformPlacement::local(placeStudio, placeFolder), PlatformAgentState::suspended,
            note },
        { "running in a folder", PlatformPlacement::local(placeStudio, placeFolder), PlatformAgentState::running,
            std::nullopt },
        { "asleep without a folder", PlatformPlacement::local(placeStudio), PlatformAgentState::suspended,
            std::nullopt },
        { "asleep in the cloud", PlatformPlacement::cloud(), PlatformAgentState::suspended, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlatformAgentPlace::asleepNote(placedAgent(c.placement, c.state)), c.note);
    }
}

} // namespace
