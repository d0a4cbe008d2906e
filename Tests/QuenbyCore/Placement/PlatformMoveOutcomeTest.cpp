/*
 * Checks what PlatformMoveProgress tells the user once a move has ended badly or left conflicts
 * behind. A failure sentence is built from a reason, a part saying where the agent is now and, for
 * a failed save, a part on its last saved version. That last part starts in lastSaved, which runs
 * a loader as a coroutine, and its result is then passed to failure. The builders at the top make
 * moves from raw words, so unknown states, codes and steps can be tested as well. Clock and zone
 * are constants here, which keeps the expected times the same on every machine.
 */
#include "Placement/PlatformMoveOutcome.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Support/RunTask.h"

#include <QDateTime>
#include <QTimeZone>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Step = PlatformMove::Step;

// The offset is in seconds, so this is two hours ahead of UTC. A fixed offset has no daylight
// saving change that could shift the expected times.
const QTimeZone outcomeZone(2 * 3600);
// 14:00 in the zone.
const QDateTime outcomeNow(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// Sets only an id, a state, an outcome and a starting place; tests add the rest themselves. By
// default the move starts on a local computer, which is why most sentences say "on Desk".
PlatformMove outcomeMove(const QString &state, std::optional<QString> outcome = std::nullopt,
    std::optional<PlatformPlacement> from = PlatformPlacement::local(u"dev-00000000000a"_s))
{
    PlatformMove move;
    move.id = u"mv-0123456789ab"_s;
    move.state = PlatformMove::State(state);
    // Leaves the outcome unset when none is given. A missing outcome and an unknown word are
    // separate cases in the tests below.
    if (outcome)
        move.outcome = PlatformMove::Outcome(*outcome);
    move.from = std::move(from);
    return move;
}

// The code and the step belong to the error, not to the move itself. The outcome defaults to
// "stayed", so a test that isn't about the outcome gets the usual "still on Desk" ending.
PlatformMove outcomeFailed(
    const QString &code, std::optional<QString> step = std::nullopt, std::optional<QString> outcome = u"stayed"_s)
{
    PlatformMove move = outcomeMove(u"failed"_s, std::move(outcome));
    move.error = PlatformMove::Failure { code, step ? std::optional(Step(*step)) : std::nullopt };
    return move;
}

// A table sentence as these words show it.
QString outcomeTyped(const QString &code)
{
    // The table's text may hold straight apostrophes while the finished sentence has curly ones.
    // Building the expected text from the table keeps these tests valid when a table sentence is
    // reworded.
    return CloudWords::sentence(code).replace(u'\'', u'\u2019');
}

// Fixes the computer's name, the clock and the zone, so a test states only what it varies. The
// default for the last save is the empty optional, meaning not known.
std::optional<QString> outcomeFailure(const PlatformMove &move,
    const std::optional<LastSaved> &lastSaved = std::nullopt, const QString &agent = u"scout"_s)
{
    return PlatformMoveProgress::failure(move, agent, u"Desk"_s, lastSaved, outcomeNow, outcomeZone);
}

TEST(PlatformMoveOutcomeTest, FailureSentencesWithoutAReasonOfTheirOwn)
{
    // This move has no error at all, so there is neither a code nor a step to explain it, and the
    // reason shrinks to "It stopped." Starting in the cloud changes the place to "in the cloud"
    // and leaves Desk unused.
    PlatformMove bare = outcomeMove(u"failed"_s, u"stayed"_s, PlatformPlacement::cloud());
    EXPECT_EQ(outcomeFailure(bare), u"It stopped. scout is still in the cloud; nothing was lost."_s);

    struct Case
    {
        PlatformMove move;
        QString sentence;
    };
    // The code isn't in the table, so the step supplies the reason: "saved" adds "while saving its
    // latest version", and the unknown step "thawed" adds nothing. The outcome then picks the
    // ending. Only "stayed" and "restarted" name a place; moved, missing and unknown outcomes send
    // the reader to the page instead of claiming where the agent is.
    const Case cases[] = {
        { outcomeFailed(u"move_nobody_knows"_s, u"saved"_s),
            u"It stopped while saving its latest version. scout is still on Desk; nothing was lost."_s },
        { outcomeFailed(u"move_nobody_knows"_s, u"merged"_s, u"restarted"_s),
            u"It stopped while merging its work into your folder. scout was restarted on Desk."_s },
        { outcomeFailed(u"move_nobody_knows"_s, u"thawed"_s, u"moved"_s),
            u"It stopped. Its page shows where scout is now."_s },
        { outcomeFailed(u"move_nobody_knows"_s, std::nullopt, std::nullopt),
            u"It stopped. Its page shows where scout is now."_s },
        { outcomeFailed(u"move_nobody_knows"_s, std::nullopt, u"vanished"_s),
            u"It stopped. Its page shows where scout is now."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        EXPECT_EQ(outcomeFailure(c.move), c.sentence);
    }

    // A placement this copy does not know reads as a computer's name.
    PlatformMove elsewhere = outcomeMove(u"failed"_s, u"stayed"_s, PlatformPlacement::unknown(u"pod"_s));
    EXPECT_EQ(outcomeFailure(elsewhere), u"It stopped. scout is still on Desk; nothing was lost."_s);
    // With no starting place recorded, the computer's name is used as well.
    PlatformMove nowhere = outcomeMove(u"failed"_s, u"stayed"_s, std::nullopt);
    EXPECT_EQ(outcomeFailure(nowhere), u"It stopped. scout is still on Desk; nothing was lost."_s);
}

TEST(PlatformMoveOutcomeTest, AKnownCodeSpeaksForItselfWhateverTheStep)
{
    const QString code = u"move_turn_running"_s;
    // The test means something only if the table has a sentence for this code, so it stops here if
    // the code gets the default one.
    ASSERT_NE(CloudWords::sentence(code), CloudWords::defaultSentence());
    // The step "paused" has a phrase of its own, but the table's sentence replaces the whole
    // reason, so no "while pausing it" appears.
    EXPECT_EQ(outcomeFailure(outcomeFailed(code, u"paused"_s)),
        outcomeTyped(code) + u" scout is still on Desk; nothing was lost."_s);
}

TEST(PlatformMoveOutcomeTest, AFailedSaveSaysHowRecentTheLastSavedVersionIs)
{
    // The last save has three cases. An empty optional adds no words, because nothing is known;
    // never() states that no version exists; at() gives a time, with "today" or the date chosen by
    // the calendar day in the given zone.
    const PlatformMove move = outcomeFailed(u"move_save_failed"_s, u"saved"_s);
    const QString start = outcomeTyped(u"move_save_failed"_s) + u" scout is still on Desk; nothing was lost."_s;

    EXPECT_EQ(outcomeFailure(move), start);
    EXPECT_EQ(outcomeFailure(move, LastSaved::never()),
        start + u" It has no saved version; everything it did is only on Desk."_s);
    // 09:15 in the zone, the same day.
    EXPECT_EQ(outcomeFailure(move, LastSaved::at(QDateTime(QDate(2024, 5, 1), QTime(7, 15), QTimeZone::utc()))),
        start + u" Its last saved version is from today 09:15; anything newer is only on Desk."_s);
    // 23:30 the day before in the zone, although the same day in UTC.
    EXPECT_EQ(outcomeFailure(move, LastSaved::at(QDateTime(QDate(2024, 4, 30), QTime(21, 30), QTimeZone::utc()))),
        start + u" Its last saved version is from Apr 30, 23:30; anything newer is only on Desk."_s);

    // Only a failed save has the saved part.
    EXPECT_EQ(outcomeFailure(outcomeFailed(u"move_nobody_knows"_s), LastSaved::never()),
        u"It stopped. scout is still on Desk; nothing was lost."_s);
}

TEST(PlatformMoveOutcomeTest, CancelledAndOtherStates)
{
    // A cancelled move gets its own opening but shares the endings with a failed one, here
    // "restarted" together with the cloud.
    EXPECT_EQ(outcomeFailure(outcomeMove(u"cancelled"_s, u"restarted"_s, PlatformPlacement::cloud())),
        u"The move was cancelled. scout was restarted in the cloud."_s);
    EXPECT_EQ(outcomeFailure(outcomeMove(u"cancelled"_s, u"stayed"_s)),
        u"The move was cancelled. scout is still on Desk; nothing was lost."_s);
    // Every other state gives no sentence, even with an outcome set. That includes "parked", a
    // word the code has no meaning for.
    for (const QString &state : { u"running"_s, u"done"_s, u"parked"_s }) {
        SCOPED_TRACE(state.toStdString());
        EXPECT_EQ(outcomeFailure(outcomeMove(state, u"stayed"_s)), std::nullopt);
    }
    PlatformMove stateless = outcomeMove(u"failed"_s, u"stayed"_s);
    // The state is optional. Without it the move isn't known to have failed, so again there is no
    // sentence.
    stateless.state.reset();
    EXPECT_EQ(outcomeFailure(stateless), std::nullopt);
}

TEST(PlatformMoveOutcomeTest, EveryStraightApostropheBecomesTypographic)
{
    // The replacement covers the finished sentence, including the agent and computer names passed
    // in, and not just the fixed words.
    EXPECT_EQ(PlatformMoveProgress::failure(outcomeMove(u"cancelled"_s, u"stayed"_s), u"Ada's scout"_s,
                  u"Lab's computer"_s, std::nullopt, outcomeNow, outcomeZone),
        u"The move was cancelled. Ada’s scout is still on Lab’s computer; nothing was lost."_s);
    const std::optional<QString> known = outcomeFailure(outcomeFailed(u"move_turn_running"_s));
    // Stops the test before the dereference below, which would be undefined on an empty optional.
    ASSERT_TRUE(known);
    EXPECT_FALSE(known->contains(u'\''));
}

TEST(PlatformMoveOutcomeTest, StoppedPhrases)
{
    // Each phrase has to read on after "It stopped while", as the failure sentences above use it,
    // so it starts in lower case and has no full stop.
    const std::pair<const char16_t *, const char16_t *> phrases[] = {
        { u"checked", u"checking it can move" },
        { u"prepared", u"getting its new place ready" },
        { u"paused", u"pausing it" },
        { u"saved", u"saving its latest version" },
        { u"fenced", u"handing it over" },
        { u"restored", u"putting its files in place" },
        { u"resumed", u"bringing its conversation back" },
        { u"merged", u"merging its work into your folder" },
        { u"committed", u"finishing the move" },
        { u"released", u"letting go of where it was" },
    };
    for (const auto &[step, phrase] : phrases) {
        SCOPED_TRACE(QString::fromUtf16(step).toStdString());
        EXPECT_EQ(PlatformMoveProgress::stopped(Step(QString::fromUtf16(step))), QString::fromUtf16(phrase));
    }
    // Steps are matched with their letter case. An unknown step gives nullopt and not an empty
    // string, which lets the sentence drop the whole "while" part.
    EXPECT_EQ(PlatformMoveProgress::stopped(Step(u"Merged"_s)), std::nullopt);
}

// Takes the list by value, so the coroutine owns its copy. The counter is only pointed to and has
// to outlive the task.
QCoro::Task<FilesVersionList> outcomeVersions(FilesVersionList list, int *calls)
{
    ++*calls;
    co_return list;
}

QCoro::Task<FilesVersionList> outcomeVersionsFail(int *calls)
{
    ++*calls;
    throw CloudFailure(u"unavailable"_s, std::nullopt);
    // Never reached, but needed: without a co_return the function would not be a coroutine, and
    // the exception would leave the call itself instead of travelling through the task.
    co_return FilesVersionList {};
}

TEST(PlatformMoveOutcomeTest, LastSavedReadsVersionsOnlyAfterAFailedSave)
{
    const QDateTime saved(QDate(2024, 5, 1), QTime(7, 15), QTimeZone::utc());
    int calls = 0;
    // Makes a loader for a given list. The loader keeps its own copy of the list but refers to the
    // counter, so all loaders made here add to the same count.
    const auto reading
        = [&calls](FilesVersionList list) { return [list, &calls] { return outcomeVersions(list, &calls); }; };
    // The second version is a minute older, so a result taken from the wrong entry fails the
    // comparison.
    const FilesVersionList two { { FilesVersion { u"v2"_s, u"move"_s, saved },
                                     FilesVersion { u"v1"_s, u"turn-ended"_s, saved.addSecs(-60) } },
        false };
    const PlatformMove saveFailed = outcomeFailed(u"move_save_failed"_s);

    EXPECT_EQ(test::runTask(PlatformMoveProgress::lastSaved(saveFailed, reading(two))), LastSaved::at(saved));
    // An empty list is a definite answer, that nothing was ever saved, and is kept apart from not
    // knowing.
    EXPECT_EQ(test::runTask(PlatformMoveProgress::lastSaved(saveFailed, reading({}))), LastSaved::never());
    // A version exists but has no date. Neither never() nor a time would be true, so the result is
    // nullopt.
    const FilesVersionList undated { { FilesVersion { u"v2"_s, u"move"_s, std::nullopt } }, true };
    EXPECT_EQ(test::runTask(PlatformMoveProgress::lastSaved(saveFailed, reading(undated))), std::nullopt);
    EXPECT_EQ(calls, 3);

    // A loader that throws must not make lastSaved throw: the result is nullopt, and the failure
    // sentence then leaves out the saved part. The count rising to 4 shows the loader really ran.
    EXPECT_EQ(
        test::runTask(PlatformMoveProgress::lastSaved(saveFailed, [&calls] { return outcomeVersionsFail(&calls); })),
        std::nullopt);
    EXPECT_EQ(calls, 4);

    // A different code, a cancelled move, a failure without an error and a finished move all
    // return nullopt without running the loader. The count below has to stay at 4.
    for (const PlatformMove &other : { outcomeFailed(u"move_turn_running"_s), outcomeMove(u"cancelled"_s),
             outcomeMove(u"failed"_s), outcomeMove(u"done"_s) }) {
        EXPECT_EQ(test::runTask(PlatformMoveProgress::lastSaved(other, reading(two))), std::nullopt);
    }
    EXPECT_EQ(calls, 4);
}

TEST(PlatformMoveOutcomeTest, ConflictsAreLeftOnlyByAFinishedMoveThatMerged)
{
    // Appends one merge step to a copy of the move and returns it, so calls can be nested to give
    // a move several merge records.
    const auto withMerge = [](PlatformMove move, std::optional<qint64> conflicts, bool skipped = false,
                               std::optional<QString> merge = u"mg-1"_s) {
        PlatformMove::StepRecord record;
        record.step = Step(u"merged"_s);
        record.conflicts = conflicts;
        record.skipped = skipped;
        record.merge = std::move(merge);
        move.steps.append(record);
        return move;
    };
    const PlatformMoveProgress::ConflictsLeft two { u"mg-1"_s, 2 };

    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"done"_s), 2)), two);
    // A failed move still reports conflicts when its outcome is "moved", since the work did reach
    // the folder.
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"failed"_s, u"moved"_s), 2)), two);
    EXPECT_EQ(
        PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"cancelled"_s, u"stayed"_s), 2)), std::nullopt);
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"running"_s, u"moved"_s), 2)), std::nullopt);

    // The state word alone doesn't say whether an unknown state is final. Until endedAt is set the
    // move counts as still going; with it set, the same record yields its conflicts.
    PlatformMove parked = withMerge(outcomeMove(u"parked"_s, u"moved"_s), 2);
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(parked), std::nullopt);
    parked.endedAt = outcomeNow;
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(parked), two);

    // From here on each line breaks one condition on the record: it must not be skipped, must
    // carry a merge id, and must have a count above zero. A missing count or no merge step at all
    // gives nullopt too.
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"done"_s), 2, true)), std::nullopt);
    EXPECT_EQ(
        PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"done"_s), 2, false, std::nullopt)), std::nullopt);
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"done"_s), 0)), std::nullopt);
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(withMerge(outcomeMove(u"done"_s), std::nullopt)), std::nullopt);
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(outcomeMove(u"done"_s)), std::nullopt);

    // The latest merge record counts.
    PlatformMove twice = withMerge(withMerge(outcomeMove(u"done"_s), 5), 1, false, u"mg-2"_s);
    // The 5 conflicts of the first record are neither added nor kept. The extra parentheses are
    // needed because the preprocessor would otherwise split the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(PlatformMoveProgress::conflictsLeft(twice), (PlatformMoveProgress::ConflictsLeft { u"mg-2"_s, 1 }));
}

TEST(PlatformMoveOutcomeTest, ConflictWords)
{
    // One conflict takes the singular and "it", larger numbers the plural and "them".
    EXPECT_EQ(PlatformMoveProgress::conflictsWords(1), u"Your folder changed too: 1 conflict to resolve"_s);
    EXPECT_EQ(PlatformMoveProgress::conflictsWords(3), u"Your folder changed too: 3 conflicts to resolve"_s);
    EXPECT_EQ(PlatformMoveProgress::resolveTitle(1), u"Resolve conflict"_s);
    EXPECT_EQ(PlatformMoveProgress::resolveTitle(2), u"Resolve conflicts"_s);
    EXPECT_EQ(PlatformMoveProgress::askToResolveTitle(u"scout"_s, 1), u"Ask scout to resolve it"_s);
    EXPECT_EQ(PlatformMoveProgress::askToResolveTitle(u"scout"_s, 4), u"Ask scout to resolve them"_s);

    // The request is written in the user's voice, speaking to the agent about "my folder".
    const QString tail
        = u". Please resolve them: keep what each side meant, remove the conflict markers, and tell me what you chose."_s;
    const QString head = u"Moving back into my folder left conflicts in "_s;
    // Without any paths the sentence names the folder, so it never has a gap where the list
    // belongs.
    EXPECT_EQ(PlatformMoveProgress::askToResolve({}), head + u"my folder"_s + tail);
    EXPECT_EQ(PlatformMoveProgress::askToResolve({ u"a.txt"_s }), head + u"a.txt"_s + tail);
    EXPECT_EQ(PlatformMoveProgress::askToResolve({ u"a"_s, u"b"_s }), head + u"a and b"_s + tail);
    // Commas join all but the last two paths, and "and" joins those without a comma before it.
    EXPECT_EQ(PlatformMoveProgress::askToResolve({ u"a"_s, u"b"_s, u"c"_s }), head + u"a, b and c"_s + tail);
}

} // namespace
