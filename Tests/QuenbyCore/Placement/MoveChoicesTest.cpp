/*
 * Checks the choices and wording offered around a move: whether it can be cancelled, retried or
 * tried again, where a retry goes, and the sentences that name places and outcomes. The functions
 * under test work from plain values, so each test builds moves and devices with the two helpers
 * and compares results, with no platform involved. Words are mostly matched by move state, step
 * and error code, and unknown ones have expected answers too.
 */
#include "Placement/MoveChoices.h"

#include "Agentd/PlatformDevice.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Retry = MoveChoices::Retry;

// The device and its folder are shared by choicesDevices and the placements below, so a name is
// found only where both use the same id.
const QString choicesAlpha = u"dev-00000000000b"_s;
const QString choicesFolder = u"fld-0000000000f1"_s;

// Builds a move with only the parts that are given. A missing state stays unset, which the tests
// treat differently from a state with an unknown word.
PlatformMove choicesMove(std::optional<QString> state, std::optional<QString> step = std::nullopt,
    std::optional<QString> code = std::nullopt)
{
    PlatformMove move;
    move.id = u"mv-0123456789ab"_s;
    if (state)
        move.state = PlatformMove::State(*state);
    if (step)
        move.step = PlatformMove::Step(*step);
    if (code)
        move.error = PlatformMove::Failure { *code, std::nullopt };
    return move;
}

// One device with one folder, enough to tell a place that can be named from one that can't.
QList<PlatformDevice> choicesDevices()
{
    PlatformDevice alpha;
    alpha.id = choicesAlpha;
    alpha.name = u"Lab's computer"_s;
    alpha.folders.append(PlatformDevice::Folder { choicesFolder, u"Projects"_s, false });
    return { alpha };
}

TEST(MoveChoicesTest, RetryChoicesByCode)
{
    EXPECT_EQ(MoveChoices::retry(std::nullopt), std::nullopt);
    EXPECT_EQ(MoveChoices::retry(u"move_turn_running"_s), Retry::force);
    EXPECT_EQ(MoveChoices::retry(u"move_source_unreachable"_s), Retry::fromVersion);
    EXPECT_EQ(MoveChoices::retry(u"move_source_offline"_s), Retry::fromVersion);
    // Only an unreachable or offline source can be replaced by the last saved version; an offline
    // destination gets no special retry.
    EXPECT_EQ(MoveChoices::retry(u"move_destination_offline"_s), std::nullopt);
    // Codes are matched with their case, so this counts as an unknown code.
    EXPECT_EQ(MoveChoices::retry(u"MOVE_TURN_RUNNING"_s), std::nullopt);

    EXPECT_EQ(MoveChoices::title(Retry::force), u"Stop the turn and move"_s);
    EXPECT_EQ(MoveChoices::title(Retry::fromVersion), u"Move from the last saved version"_s);
    EXPECT_EQ(MoveChoices::tryAgainTitle, u"Try again"_s);
}

TEST(MoveChoicesTest, CancellableUntilThePause)
{
    EXPECT_TRUE(MoveChoices::cancellable(choicesMove(u"running"_s)));
    EXPECT_TRUE(MoveChoices::cancellable(choicesMove(u"running"_s, u"checked"_s)));
    EXPECT_TRUE(MoveChoices::cancellable(choicesMove(u"running"_s, u"prepared"_s)));
    // From the pause on a running move can't be cancelled, while one with no step yet still can.
    EXPECT_FALSE(MoveChoices::cancellable(choicesMove(u"running"_s, u"paused"_s)));
    EXPECT_FALSE(MoveChoices::cancellable(choicesMove(u"running"_s, u"thawed"_s)));
    // A finished state wins over an early step.
    EXPECT_FALSE(MoveChoices::cancellable(choicesMove(u"done"_s, u"checked"_s)));
    EXPECT_FALSE(MoveChoices::cancellable(choicesMove(u"cancelled"_s)));

    // For a state that isn't known, or isn't given, the end time decides: the move can be
    // cancelled until endedAt is set.
    PlatformMove parked = choicesMove(u"parked"_s, u"checked"_s);
    EXPECT_TRUE(MoveChoices::cancellable(parked));
    parked.endedAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_FALSE(MoveChoices::cancellable(parked));
    PlatformMove stateless = choicesMove(std::nullopt);
    EXPECT_TRUE(MoveChoices::cancellable(stateless));
    stateless.endedAt = parked.endedAt;
    EXPECT_FALSE(MoveChoices::cancellable(stateless));
}

TEST(MoveChoicesTest, TryAgainAndThePrimaryClose)
{
    struct Case
    {
        PlatformMove move;
        bool tryAgain;
        bool closeIsPrimary;
    };
    // A move that is done but whose merge step left two conflicts, so there is still something to
    // do before closing.
    PlatformMove conflicted = choicesMove(u"done"_s);
    PlatformMove::StepRecord merge;
    merge.step = PlatformMove::Step(u"merged"_s);
    merge.merge = u"mg-1"_s;
    merge.conflicts = 2;
    conflicted.steps.append(merge);
    // Trying again is offered only for a failed move whose code has no retry choice of its own:
    // move_save_failed gets it, move_turn_running doesn't. Close is the primary button unless
    // trying again is offered or conflicts remain, as in the last row.
    const Case cases[] = {
        { choicesMove(u"failed"_s, {}, u"move_turn_running"_s), false, true },
        { choicesMove(u"failed"_s, {}, u"move_source_offline"_s), false, true },
        { choicesMove(u"failed"_s, {}, u"move_save_failed"_s), true, false },
        { choicesMove(u"failed"_s), true, false },
        { choicesMove(u"done"_s), false, true },
        { choicesMove(u"running"_s), false, true },
        { choicesMove(std::nullopt), false, true },
        { conflicted, false, false },
    };
    for (const Case &c : cases) {
        // The state and the code are both optional, so each is tested before it is read for the
        // trace.
        SCOPED_TRACE(testing::Message() << (c.move.state ? c.move.state->raw().toStdString() : "none") << " "
                                        << (c.move.error ? c.move.error->code.toStdString() : ""));
        EXPECT_EQ(MoveChoices::tryAgain(c.move), c.tryAgain);
        EXPECT_EQ(MoveChoices::closeIsPrimary(c.move), c.closeIsPrimary);
    }
}

TEST(MoveChoicesTest, PlaceNamesTitlesAndRowWords)
{
    const QList<PlatformDevice> devices = choicesDevices();
    EXPECT_EQ(MoveChoices::placeName(std::nullopt, devices), u"elsewhere"_s);
    EXPECT_EQ(MoveChoices::placeName(PlatformPlacement::unknown(u"pod"_s), devices), u"elsewhere"_s);
    EXPECT_EQ(MoveChoices::placeName(PlatformPlacement::cloud(), devices), u"the cloud"_s);
    EXPECT_EQ(MoveChoices::placeName(PlatformPlacement::local(choicesAlpha), devices), u"Lab's computer"_s);
    // Naming the place ignores the folder; only the title speaks of it.
    EXPECT_EQ(
        MoveChoices::placeName(
            PlatformPlacement::local(choicesAlpha, PlatformPlacement::FolderRef { choicesFolder, false }), devices),
        u"Lab's computer"_s);
    // An id that isn't in the list still gets words, so a device that has gone leaves no blank.
    EXPECT_EQ(MoveChoices::placeName(PlatformPlacement::local(u"dev-0000000000ff"_s), devices),
        u"a computer no longer connected"_s);

    const PlatformPlacement back
        = PlatformPlacement::local(choicesAlpha, PlatformPlacement::FolderRef { choicesFolder, false });
    // A folder placement reads "back into" with the folder's name, and the last argument picks
    // Moved over Moving.
    EXPECT_EQ(MoveChoices::title(u"scout"_s, back, devices, false), u"Moving scout back into Projects"_s);
    // With no devices the folder's name can't be looked up, so the title falls back to "your
    // folder".
    EXPECT_EQ(MoveChoices::title(u"scout"_s, back, {}, true), u"Moved scout back into your folder"_s);
    EXPECT_EQ(MoveChoices::title(u"scout"_s, PlatformPlacement::cloud(), devices, true), u"Moved scout to the cloud"_s);
    EXPECT_EQ(MoveChoices::title(u"scout"_s, PlatformPlacement::local(choicesAlpha), devices, false),
        u"Moving scout to Lab's computer"_s);
    EXPECT_EQ(MoveChoices::title(u"scout"_s, std::nullopt, devices, false), u"Moving scout to elsewhere"_s);

    // With no destination the row says just "Moving", whereas the title above says "to elsewhere".
    PlatformAgentMove rowMove { u"mv-0123456789ab"_s, std::nullopt, std::nullopt, std::nullopt };
    EXPECT_EQ(MoveChoices::rowWords(rowMove, devices), u"Moving"_s);
    rowMove.to = PlatformPlacement::cloud();
    EXPECT_EQ(MoveChoices::rowWords(rowMove, devices), u"Moving to the cloud"_s);
    rowMove.to = PlatformPlacement::local(choicesAlpha);
    EXPECT_EQ(MoveChoices::rowWords(rowMove, devices), u"Moving to Lab's computer"_s);
}

TEST(MoveChoicesTest, ClosingSentences)
{
    const QString cloud = u"the cloud"_s;
    const QString lab = u"Lab's computer"_s;
    // Shortens the calls below; from and to are place names already put into words, not
    // placements.
    const auto ended = [&](const PlatformMove &move, const QString &agent, const QString &from, const QString &to) {
        return MoveChoices::ended(move, agent, from, to);
    };
    // The wording depends on the place: "in" for the cloud, "on" for a computer.
    EXPECT_EQ(ended(choicesMove(u"done"_s), u"scout"_s, lab, cloud), u"scout is in the cloud now."_s);
    // The straight apostrophe in the name that was passed in comes out curly in the sentence.
    EXPECT_EQ(ended(choicesMove(u"done"_s), u"scout"_s, cloud, lab), u"scout is on Lab’s computer now."_s);
    // A cancelled move names the place it started from, since the agent never left it.
    EXPECT_EQ(ended(choicesMove(u"cancelled"_s), u"Ada's scout"_s, lab, cloud),
        u"The move was cancelled. Ada’s scout is still on Lab’s computer."_s);
    // Running, failed and stateless moves have no closing sentence.
    EXPECT_EQ(ended(choicesMove(u"running"_s), u"scout"_s, lab, cloud), std::nullopt);
    EXPECT_EQ(ended(choicesMove(u"failed"_s, {}, u"move_save_failed"_s), u"scout"_s, lab, cloud), std::nullopt);
    EXPECT_EQ(ended(choicesMove(std::nullopt), u"scout"_s, lab, cloud), std::nullopt);

    // An unknown state gets its sentence only once the move has an end time; until then it may
    // still be going on.
    PlatformMove parked = choicesMove(u"parked"_s);
    EXPECT_EQ(ended(parked, u"scout"_s, lab, cloud), std::nullopt);
    parked.endedAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(ended(parked, u"scout"_s, lab, cloud),
        u"The move ended as “parked”, which this Larkwell doesn’t know. The agent’s page shows where scout is."_s);
}

TEST(MoveChoicesTest, RetryDestinationPrefersTheMoveThenTheAgentsMoveThenTheRefusal)
{
    const PlatformPlacement cloud = PlatformPlacement::cloud();
    const PlatformPlacement alpha = PlatformPlacement::local(choicesAlpha);
    // The three sources hold different places, so each result shows which one was used. Clearing
    // them one at a time walks down the order.
    PlatformMove move = choicesMove(u"failed"_s);
    move.to = cloud;
    const PlatformAgentMove agentMove { u"mv-0123456789ab"_s, alpha, std::nullopt, std::nullopt };
    const MoveRefusal refusal { u"move_turn_running"_s, PlatformPlacement::unknown(u"pod"_s) };

    EXPECT_EQ(MoveChoices::retryDestination(move, agentMove, refusal), cloud);
    PlatformMove nowhere = move;
    nowhere.to.reset();
    EXPECT_EQ(MoveChoices::retryDestination(nowhere, agentMove, refusal), alpha);
    PlatformAgentMove agentNowhere = agentMove;
    agentNowhere.to.reset();
    // An unknown placement is still passed on as the destination; only an absent one counts as
    // nothing.
    EXPECT_EQ(MoveChoices::retryDestination(nowhere, agentNowhere, refusal), PlatformPlacement::unknown(u"pod"_s));
    EXPECT_EQ(
        MoveChoices::retryDestination(std::nullopt, std::nullopt, MoveRefusal { u"x"_s, std::nullopt }), std::nullopt);
    EXPECT_EQ(MoveChoices::retryDestination(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
}

} // namespace
