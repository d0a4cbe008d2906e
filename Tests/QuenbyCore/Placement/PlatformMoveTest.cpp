/*
 * Checks how PlatformMove is read from JSON and what it answers about itself afterwards. Reading
 * is lenient: without a usable id there is no move, but any other member that is absent or
 * mistyped is left at its default while the rest is kept. Words outside the known vocabulary
 * survive with their text, so a move with a new state or step can still be read and shown. The
 * last tests cover the answers built on those members: whether the move has ended, which record
 * describes its merge and whether it goes into a folder.
 */
#include "Placement/PlatformMove.h"
#include "Support/JsonText.h"

#include <QMap>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Step = PlatformMove::Step;

// The id is the one member a move can't do without: an empty string, a number, a missing id and
// JSON that is no object all give an empty optional.
TEST(PlatformMoveTest, OnlyANonEmptyStringIdMakesAMove)
{
    for (const QByteArray &text :
        { QByteArray(R"({"id":""})"), QByteArray(R"({"id":7})"), QByteArray(R"({"state":"done"})"),
            QByteArray(R"(["mv-1"])"), QByteArray(R"("mv-1")"), QByteArray("null") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlatformMove::fromJSON(json(text)), std::nullopt);
    }
    EXPECT_EQ(PlatformMove::fromJSON(std::nullopt), std::nullopt);

    PlatformMove bare;
    bare.id = u"mv-1"_s;
    // Equality with a default move that has just its id set proves that no other member is filled
    // in with a made-up value.
    EXPECT_EQ(PlatformMove::fromJSON(json(R"({"id":"mv-1"})")), bare);
}

TEST(PlatformMoveTest, ReadsEveryMemberOfAFullMove)
{
    const std::optional<PlatformMove> move = PlatformMove::fromJSON(json(R"({
        "id": "mv-0123456789ab", "agent": "agt-0123456789ab",
        "from": {"target": "cloud"},
        "to": {"target": "local", "device": "dev-1", "folder": {"id": "fld-1", "readOnly": false}},
        "state": "failed", "step": "saved", "outcome": "stayed",
        "steps": [{"step": "checked", "at": "2024-05-01T10:00:00.250Z", "unit": "copy", "version": 4,
                   "versions": 2, "bytes": 1048576, "waitedMs": 1500, "skipped": true, "merge": "mg-1",
                   "changed": 3.0, "conflicts": 0}],
        "force": true, "fromVersion": false,
        "error": {"code": "move_save_failed", "step": "saved"},
        "createdAt": "2024-05-01T10:00:00Z", "endedAt": "2024-05-01T12:00:00.5+02:00"
    })"));

    ASSERT_TRUE(move);
    EXPECT_EQ(move->agent, u"agt-0123456789ab"_s);
    EXPECT_EQ(move->from, PlatformPlacement::cloud());
    EXPECT_EQ(move->to, PlatformPlacement::local(u"dev-1"_s, PlatformPlacement::FolderRef { u"fld-1"_s, false }));
    EXPECT_EQ(move->state, PlatformMove::State::failed);
    EXPECT_EQ(move->step, Step::saved);
    EXPECT_EQ(move->outcome, PlatformMove::Outcome::stayed);
    EXPECT_EQ(move->force, true);
    EXPECT_EQ(move->fromVersion, false);
    EXPECT_EQ(move->error, (PlatformMove::Failure { u"move_save_failed"_s, Step(u"saved"_s) }));
    EXPECT_EQ(move->createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
    // The text carries an offset and a fraction: 12:00:00.5 at +02:00 is 10:00:00.500 in UTC.
    EXPECT_EQ(move->endedAt, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 500), QTimeZone::utc()));

    // Guards the call to first() below, which must not run on an empty list.
    ASSERT_EQ(move->steps.size(), 1);
    const PlatformMove::StepRecord &record = move->steps.first();
    EXPECT_EQ(record.step, Step::checked);
    EXPECT_EQ(record.at, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250), QTimeZone::utc()));
    EXPECT_EQ(record.unit, u"copy"_s);
    EXPECT_EQ(record.version, 4);
    EXPECT_EQ(record.versions, 2);
    EXPECT_EQ(record.bytes, 1048576);
    EXPECT_EQ(record.waitedMs, 1500);
    EXPECT_TRUE(record.skipped);
    EXPECT_EQ(record.merge, u"mg-1"_s);
    // Written as 3.0 in the JSON; a number with a zero fraction still counts as whole.
    EXPECT_EQ(record.changed, 3);
    EXPECT_EQ(record.conflicts, 0);
}

TEST(PlatformMoveTest, MistypedMembersAreLeftAbsent)
{
    // Each member has a wrong type or form: "from" lacks its target, "to" is a string instead of
    // an object, "steps" is an object instead of an array, "createdAt" has a date but no time.
    // None of them may make the whole move unreadable.
    const std::optional<PlatformMove> move = PlatformMove::fromJSON(json(R"({
        "id": "mv-1", "agent": 5, "from": {"device": "dev-1"}, "to": "cloud", "state": 1, "step": null,
        "outcome": true, "steps": {}, "force": "true", "fromVersion": 1, "error": "move_save_failed",
        "createdAt": "2024-05-01", "endedAt": 1714557600
    })"));

    PlatformMove bare;
    bare.id = u"mv-1"_s;
    // One comparison covers all members, and it also fails if the move could not be read, since an
    // empty optional never equals a value.
    EXPECT_EQ(move, bare);
}

TEST(PlatformMoveTest, UnknownWordsAreKeptWithTheirText)
{
    const std::optional<PlatformMove> move
        = PlatformMove::fromJSON(json(R"({"id":"mv-1","state":"paused","step":"Merged","outcome":"parked"})"));

    ASSERT_TRUE(move);
    // Comparing with the unknown case ignores the text, so raw() is needed to see which word
    // arrived.
    EXPECT_EQ(move->state, PlatformMove::State::unknown);
    EXPECT_EQ(move->state->raw(), u"paused"_s);
    EXPECT_EQ(move->step, Step::unknown);
    EXPECT_EQ(move->step->raw(), u"Merged"_s);
    // Matching is exact in letter case: "Merged" is an unknown word, not the merged step.
    EXPECT_NE(move->step, Step(u"merged"_s));
    EXPECT_EQ(move->outcome->raw(), u"parked"_s);
    // Two unknown values with different texts are different, so a change from one new word to
    // another is still noticed by a comparison.
    EXPECT_NE(PlatformMove::State(u"paused"_s), PlatformMove::State(u"parked"_s));
}

TEST(PlatformMoveTest, TheKnownStepsComeInTheOrderAMovePassesThem)
{
    QStringList words;
    // The list must hold real steps alone, and its order carries meaning: the progress groups are
    // checked against this same sequence.
    for (const Step &step : Step::known()) {
        EXPECT_NE(step, Step::unknown);
        words.append(step.raw());
    }
    EXPECT_EQ(words,
        (QStringList { u"checked"_s, u"prepared"_s, u"paused"_s, u"saved"_s, u"fenced"_s, u"restored"_s, u"resumed"_s,
            u"merged"_s, u"committed"_s, u"released"_s }));
}

TEST(PlatformMoveTest, StepListKeepsTheReadableRecordsInOrder)
{
    // Five entries, two of them kept. The bare string, the object without a step and the one whose
    // step is a number are dropped, and the others move up without changing their order.
    const std::optional<PlatformMove> move = PlatformMove::fromJSON(json(R"({"id":"mv-1","steps":[
        "checked", {"at":"2024-05-01T10:00:00Z"}, {"step":"prepared","skipped":"yes"}, {"step":7},
        {"step":"paused","changed":2.5,"versions":"3","bytes":9e15,"waitedMs":-8999999999999999}
    ]})"));

    ASSERT_TRUE(move);
    ASSERT_EQ(move->steps.size(), 2);
    // "skipped" was the string "yes", which is not a boolean, so the record equals one built from
    // its step alone.
    EXPECT_EQ(move->steps[0], PlatformMove::StepRecord { Step(u"prepared"_s) });
    EXPECT_EQ(move->steps[1].step, Step::paused);
    EXPECT_EQ(move->steps[1].changed, std::nullopt);
    EXPECT_EQ(move->steps[1].versions, std::nullopt);
    // 9e15 lies just outside the accepted range, while the negative number below is the last one
    // inside it.
    EXPECT_EQ(move->steps[1].bytes, std::nullopt);
    EXPECT_EQ(move->steps[1].waitedMs, -8999999999999999LL);
}

TEST(PlatformMoveTest, AFailureNeedsAStringCode)
{
    // A failure without a string code is dropped as a whole, whereas an unreadable step costs just
    // the step. In both cases the move itself stays readable.
    const QList<std::pair<QByteArray, std::optional<PlatformMove::Failure>>> cases {
        { R"({"code":"move_save_failed"})", PlatformMove::Failure { u"move_save_failed"_s, std::nullopt } },
        { R"({"code":"move_save_failed","step":3})", PlatformMove::Failure { u"move_save_failed"_s, std::nullopt } },
        { R"({"code":"x","step":"fenced"})", PlatformMove::Failure { u"x"_s, Step(u"fenced"_s) } },
        { R"({"step":"saved"})", std::nullopt },
        { R"({"code":5})", std::nullopt },
        { R"("move_save_failed")", std::nullopt },
    };
    for (const auto &[error, expected] : cases) {
        SCOPED_TRACE(error.toStdString());
        const std::optional<PlatformMove> move = PlatformMove::fromJSON(json(R"({"id":"mv-1","error":)" + error + '}'));
        ASSERT_TRUE(move);
        EXPECT_EQ(move->error, expected);
    }
}

TEST(PlatformMoveTest, WholeNumbersOutsideTheExactRangeAreLeftAbsent)
{
    struct Case
    {
        QByteArray number;
        std::optional<qint64> expected;
    };
    // Both bounds are exclusive: 8999999999999999 is read, 9e15 and -9e15 are not. The range stays
    // below 2^53, about 9.007e15, up to which a double holds each whole number exactly. Fractions,
    // strings, booleans and null are no whole numbers either.
    const std::vector<Case> cases {
        { "3", 3 },
        { "3.0", 3 },
        { "-12", -12 },
        { "8999999999999999", 8999999999999999LL },
        { "2.5", std::nullopt },
        { "9e15", std::nullopt },
        { "-9e15", std::nullopt },
        { "1e300", std::nullopt },
        { "-1e300", std::nullopt },
        { R"("3")", std::nullopt },
        { "true", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // The same rule has to hold for each of the numeric members, so each number is tried under
        // each key, in a record such as {"step":"saved","bytes":2.5}.
        for (const char *key : { "version", "versions", "bytes", "waitedMs", "changed", "conflicts" }) {
            SCOPED_TRACE(key);
            const std::optional<PlatformMove::StepRecord> record = PlatformMove::StepRecord::fromJSON(
                json(R"({"step":"saved",")" + QByteArray(key) + R"(":)" + c.number + '}'));
            // An unreadable number must not cost the record.
            ASSERT_TRUE(record);
            // Maps the JSON key back to the field it should have filled. Keep it in step with the
            // keys of the loop: QMap::value returns an empty optional for a key it lacks, which
            // the cases expecting nothing would accept.
            const QMap<QByteArray, std::optional<qint64>> read { { "version", record->version },
                { "versions", record->versions }, { "bytes", record->bytes }, { "waitedMs", record->waitedMs },
                { "changed", record->changed }, { "conflicts", record->conflicts } };
            EXPECT_EQ(read.value(key), c.expected);
        }
    }
}

TEST(PlatformMoveTest, TimesReadWithAndWithoutFractionsAndNothingElse)
{
    const QDateTime ten(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc());
    struct Case
    {
        QByteArray text;
        std::optional<QDateTime> expected;
    };
    // A time needs a date, a "T", a time of day and here a zone; the fraction is optional. Noon at
    // +02:00 is the same instant as 10:00 UTC. A date alone, a space instead of the "T" and a bare
    // number are left absent.
    const std::vector<Case> cases {
        { R"("2024-05-01T10:00:00Z")", ten },
        { R"("2024-05-01T10:00:00.125Z")", ten.addMSecs(125) },
        { R"("2024-05-01T12:00:00+02:00")", ten },
        { R"("2024-05-01")", std::nullopt },
        { R"("2024-05-01 10:00:00Z")", std::nullopt },
        { R"("yesterday")", std::nullopt },
        { "1714557600", std::nullopt },
        { "null", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The text brings its own quotes, so numbers and null can be spliced in as they are. One
        // text fills all three time members, which must follow the same rule.
        const std::optional<PlatformMove> move = PlatformMove::fromJSON(json(R"({"id":"mv-1","createdAt":)" + c.text
            + R"(,"endedAt":)" + c.text + R"(,"steps":[{"step":"saved","at":)" + c.text + "}]}"));
        ASSERT_TRUE(move);
        EXPECT_EQ(move->createdAt, c.expected);
        EXPECT_EQ(move->endedAt, c.expected);
        // A record with an unreadable time stays in the list.
        ASSERT_EQ(move->steps.size(), 1);
        EXPECT_EQ(move->steps.first().at, c.expected);
    }
}

TEST(PlatformMoveTest, EndedByStateOrForAnUnknownStateByItsEndTime)
{
    struct Case
    {
        const char *name;
        QByteArray members;
        bool ended;
    };
    // A known state decides alone: running is not ended even with an end time, and cancelled is
    // ended without one. If the state is unknown, absent or mistyped, a readable end time decides,
    // so "parked" with "soon" is still going on.
    const std::vector<Case> cases {
        { "running", R"("state":"running")", false },
        { "running with an end time", R"("state":"running","endedAt":"2024-05-01T10:00:00Z")", false },
        { "done", R"("state":"done")", true },
        { "failed", R"("state":"failed")", true },
        { "cancelled without an end time", R"("state":"cancelled")", true },
        { "unknown state", R"("state":"parked")", false },
        { "unknown state, unreadable end time", R"("state":"parked","endedAt":"soon")", false },
        { "unknown state with an end time", R"("state":"parked","endedAt":"2024-05-01T10:00:00Z")", true },
        { "no state", R"("step":"saved")", false },
        { "no state with an end time", R"("endedAt":"2024-05-01T10:00:00.5Z")", true },
        { "state of another type", R"("state":1,"endedAt":"2024-05-01T10:00:00Z")", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlatformMove> move = PlatformMove::fromJSON(json(R"({"id":"mv-1",)" + c.members + '}'));
        ASSERT_TRUE(move);
        EXPECT_EQ(move->isEnded(), c.ended);
    }
}

TEST(PlatformMoveTest, TheMergeStepIsTheLastMergedRecord)
{
    // Two merged records with others between and after them: the later one wins, with 4 changed
    // files, though it is not the last record in the list.
    const std::optional<PlatformMove> twice = PlatformMove::fromJSON(json(R"({"id":"mv-1","steps":[
        {"step":"merged","changed":1}, {"step":"committed"}, {"step":"merged","changed":4,"merge":"mg-2"},
        {"step":"released"}]})"));
    ASSERT_TRUE(twice);
    const std::optional<PlatformMove::StepRecord> merge = twice->mergeStep();
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->changed, 4);
    EXPECT_EQ(merge->merge, u"mg-2"_s);

    // "Merged" is an unknown step and does not count as a merge.
    EXPECT_EQ(PlatformMove::fromJSON(json(R"({"id":"mv-1","steps":[{"step":"Merged"},{"step":"saved"}]})"))->mergeStep(),
        std::nullopt);
}

TEST(PlatformMoveTest, IntoAFolderOnlyForAComputerDestinationWithAFolder)
{
    // Needs a local target and a folder with an id; readOnly may be missing. A folder with just a
    // name does not count, and neither does one attached to the cloud or to an unknown target.
    const std::vector<std::pair<QByteArray, bool>> cases {
        { R"({"target":"local","device":"dev-1","folder":{"id":"fld-1"}})", true },
        { R"({"target":"local","device":"dev-1","folder":{"id":"fld-1","readOnly":false}})", true },
        { R"({"target":"local","device":"dev-1"})", false },
        { R"({"target":"local","device":"dev-1","folder":{"name":"work"}})", false },
        { R"({"target":"cloud","folder":{"id":"fld-1"}})", false },
        { R"({"target":"orbit","folder":{"id":"fld-1"}})", false },
        { R"(null)", false },
    };
    for (const auto &[to, expected] : cases) {
        SCOPED_TRACE(to.toStdString());
        EXPECT_EQ(PlatformMove::fromJSON(json(R"({"id":"mv-1","to":)" + to + '}'))->intoFolder(), expected);
    }
}

TEST(PlatformMoveTest, AStepIsNamedByItsWord)
{
    // name() gives back the word the step was made from, known or not, without changing its case
    // or punctuation.
    EXPECT_EQ(Step(u"merged"_s).name(), u"merged"_s);
    EXPECT_EQ(Step(u"Merged"_s), Step::unknown);
    EXPECT_EQ(Step(u"Merged"_s).name(), u"Merged"_s);
    EXPECT_EQ(Step(u"warming-up"_s).name(), u"warming-up"_s);
}

} // namespace
