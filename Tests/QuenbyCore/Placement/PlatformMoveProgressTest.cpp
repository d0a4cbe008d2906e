/*
 * Builds moves from small pieces of JSON and checks the progress lines derived from them: which
 * titles appear, which state each line has and what detail stands beside it. progressMove makes
 * the move, PlatformMoveProgress::lines turns it into three lines, or four when the move goes into
 * a folder on a computer, and the result is compared with a table. The later tests check the parts
 * behind those lines on their own: the sentence for a step, the words for a merge record, and the
 * grouping of steps into lines.
 */
#include "Placement/PlatformMoveProgress.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using State = ProgressLine::State;
using Step = PlatformMove::Step;

// A local destination whose folder has an id, which is what adds the fourth line, "Merged with
// your folder".
const QByteArray kToFolder
    = R"({"target":"local","device":"dev-00000000000b","folder":{"id":"fld-0000000000f1","readOnly":false}})";

// Both arguments are raw JSON text. `to` must be a whole value, and "null" gives a move without a
// destination. `members` holds key-value pairs without their braces and must not be empty, since a
// comma is already written before it.
PlatformMove progressMove(const QByteArray &to, const QByteArray &members)
{
    std::optional<PlatformMove> move = PlatformMove::fromJSON(json(R"({"id":"mv-1","to":)" + to + ',' + members + '}'));
    // gtest's ASSERT macros need a function returning void, so this helper throws instead; gtest
    // reports the exception as a failure of the running test.
    if (!move)
        throw std::invalid_argument("not a move");
    return *move;
}

TEST(PlatformMoveProgressTest, AMoveJustStartedIsCheckingItCanMove)
{
    // With neither a step nor records nothing has been passed yet, so the first line runs with the
    // sentence of the first step, checked.
    const PlatformMove move = progressMove(R"({"target":"cloud"})", R"("state":"running")");

    EXPECT_EQ(PlatformMoveProgress::lines(move, u"Workstation"_s, u"the cloud"_s),
        (QList<ProgressLine> {
            { u"State synchronized"_s, State::running, u"Checking it can move"_s },
            { u"Cloud sandbox started"_s, State::pending, std::nullopt },
            { u"Reconnected"_s, State::pending, std::nullopt },
        }));
}

// The step in the JSON is one already passed, so the running line takes its sentence from the step
// after it. With "fenced", the last step behind "State synchronized", that line is done and "Cloud
// sandbox started" runs with the sentence of restored.
TEST(PlatformMoveProgressTest, TheRunningLineSaysWhatComesAfterTheFurthestStep)
{
    struct Case
    {
        const char *name;
        QByteArray to;
        QByteArray members;
        QList<ProgressLine> expected;
    };
    // The first case has no "step", so its position comes from the "steps" records alone. A null
    // destination gets the wording for a computer and three lines. A finished merge line keeps a
    // detail if a merged record gives counts, as with 0 changed and 2 conflicts; "letting go" has
    // no such record and so no detail. A step word outside the plan is shown as it came, in place
    // of the sentence that would follow prepared.
    const std::vector<Case> cases {
        { "getting a computer ready", R"({"target":"local","device":"dev-00000000000b"})",
            R"("state":"running","steps":[{"step":"checked"}])",
            { { u"State synchronized"_s, State::running, u"Getting Anna's laptop ready"_s },
                { u"Started on Anna's laptop"_s, State::pending, std::nullopt },
                { u"Reconnected"_s, State::pending, std::nullopt } } },
        { "getting the cloud ready", R"({"target":"cloud"})", R"("state":"running","step":"checked")",
            { { u"State synchronized"_s, State::running, u"Getting a cloud sandbox ready"_s },
                { u"Cloud sandbox started"_s, State::pending, std::nullopt },
                { u"Reconnected"_s, State::pending, std::nullopt } } },
        { "restoring after the hand-over", R"({"target":"cloud"})", R"("state":"running","step":"fenced")",
            { { u"State synchronized"_s, State::done, std::nullopt },
                { u"Cloud sandbox started"_s, State::running, u"Putting its files in place"_s },
                { u"Reconnected"_s, State::pending, std::nullopt } } },
        { "bringing the conversation back", "null", R"("state":"running","step":"restored")",
            { { u"State synchronized"_s, State::done, std::nullopt },
                { u"Started on Anna's laptop"_s, State::done, std::nullopt },
                { u"Reconnected"_s, State::running, u"Bringing its conversation back"_s } } },
        { "merging into the folder", kToFolder, R"("state":"running","step":"resumed")",
            { { u"State synchronized"_s, State::done, std::nullopt },
                { u"Started on Anna's laptop"_s, State::done, std::nullopt },
                { u"Merged with your folder"_s, State::running, u"Merging its work into your folder"_s },
                { u"Reconnected"_s, State::pending, std::nullopt } } },
        { "finishing after the merge", kToFolder,
            R"("state":"running","step":"merged","steps":[{"step":"merged","changed":0,"conflicts":2}])",
            { { u"State synchronized"_s, State::done, std::nullopt },
                { u"Started on Anna's laptop"_s, State::done, std::nullopt },
                { u"Merged with your folder"_s, State::done, u"nothing merged · 2 conflicts"_s },
                { u"Reconnected"_s, State::running, u"Finishing the move"_s } } },
        { "letting go", kToFolder, R"("state":"running","step":"committed")",
            { { u"State synchronized"_s, State::done, std::nullopt },
                { u"Started on Anna's laptop"_s, State::done, std::nullopt },
                { u"Merged with your folder"_s, State::done, std::nullopt },
                { u"Reconnected"_s, State::running, u"Letting go of where it was"_s } } },
        { "a step this copy does not know", R"({"target":"cloud"})",
            R"("state":"running","step":"warming-up_disk","steps":[{"step":"checked"},{"step":"prepared"}])",
            { { u"State synchronized"_s, State::running, u"warming-up_disk"_s },
                { u"Cloud sandbox started"_s, State::pending, std::nullopt },
                { u"Reconnected"_s, State::pending, std::nullopt } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument names the destination and shows up in titles and details for a
        // computer. Cloud destinations have fixed wording, so the laptop's name appears in none of
        // their lines.
        EXPECT_EQ(PlatformMoveProgress::lines(progressMove(c.to, c.members), u"The cloud"_s, u"Anna's laptop"_s),
            c.expected);
    }
}

// The failed line is the one holding error.step if the plan has that step, otherwise the one
// holding the step after the last passed. A move without a folder that fails at "merged" after
// "fenced" therefore falls back to restored, and its second line fails.
TEST(PlatformMoveProgressTest, EndedMovesShowDoneAndFailedLinesWithoutARunningOne)
{
    struct Case
    {
        const char *name;
        QByteArray to;
        QByteArray members;
        // In line order. Its length is also the expected number of lines, four for a move into a
        // folder.
        QList<State> expected;
        // Compared just in the cases with four states; left empty, it demands a merge line without
        // detail.
        std::optional<QString> mergeDetail = std::nullopt;
    };
    // A done move, or a cancelled one with the outcome "moved", has all its lines done even if the
    // records stop early. A cancelled move that stayed keeps the lines it finished and leaves the
    // rest pending: "restored" gives done, done, pending. Of the two merged records in the folder
    // case the later one counts, hence "1 file merged" and not five.
    const std::vector<Case> cases {
        { "done, records stopping early", R"({"target":"cloud"})", R"("state":"done","step":"checked")",
            { State::done, State::done, State::done } },
        { "done into a folder", kToFolder,
            R"("state":"done","steps":[{"step":"merged","changed":5,"conflicts":1},{"step":"merged","changed":1}])",
            { State::done, State::done, State::done, State::done }, u"1 file merged"_s },
        { "failed while saving", R"({"target":"cloud"})",
            R"("state":"failed","step":"paused","error":{"code":"move_save_failed","step":"saved"})",
            { State::failed, State::pending, State::pending } },
        { "failed after starting, no step named", R"({"target":"cloud"})",
            R"("state":"failed","step":"restored","error":{"code":"move_resume_failed"})",
            { State::done, State::done, State::failed } },
        { "failed at the merge of a move that has none", R"({"target":"cloud"})",
            R"("state":"failed","step":"fenced","error":{"code":"x","step":"merged"})",
            { State::done, State::failed, State::pending } },
        { "failed at the merge into a folder", kToFolder,
            R"("state":"failed","step":"resumed","error":{"code":"x","step":"merged"})",
            { State::done, State::done, State::failed, State::pending } },
        { "cancelled after moving", R"({"target":"cloud"})", R"("state":"cancelled","outcome":"moved")",
            { State::done, State::done, State::done } },
        { "cancelled before moving", R"({"target":"cloud"})",
            R"("state":"cancelled","outcome":"stayed","step":"restored")", { State::done, State::done, State::pending } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ProgressLine> lines
            = PlatformMoveProgress::lines(progressMove(c.to, c.members), u"The cloud"_s, u"Anna's laptop"_s);
        // Has to end the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (qsizetype index = 0; index < lines.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(lines.at(index).state, c.expected.at(index));
            // Only the merge line of a move into a folder says anything once a line is not running.
            EXPECT_EQ(lines.at(index).detail, index == 2 && c.expected.size() == 4 ? c.mergeDetail : std::nullopt);
        }
    }
}

TEST(PlatformMoveProgressTest, EveryStepHasItsSentence)
{
    const PlatformMove toCloud = progressMove(R"({"target":"cloud"})", R"("state":"running")");
    const PlatformMove toComputer = progressMove(R"({"target":"local","device":"dev-1"})", R"("state":"running")");
    const PlatformMove toNowhere = progressMove("null", R"("state":"running")");
    // prepared is missing here because its sentence depends on the destination; it is checked
    // after the loop. The last two rows match no known step, letter case included, so the raw word
    // serves as the sentence.
    const std::vector<std::pair<QString, QString>> sentences {
        { u"checked"_s, u"Checking it can move"_s },
        { u"paused"_s, u"Pausing it once its turn is done"_s },
        { u"saved"_s, u"Saving its latest version"_s },
        { u"fenced"_s, u"Handing it over"_s },
        { u"restored"_s, u"Putting its files in place"_s },
        { u"resumed"_s, u"Bringing its conversation back"_s },
        { u"merged"_s, u"Merging its work into your folder"_s },
        { u"committed"_s, u"Finishing the move"_s },
        { u"released"_s, u"Letting go of where it was"_s },
        { u"Checked"_s, u"Checked"_s },
        { u"warming_up"_s, u"warming_up"_s },
    };
    for (const auto &[step, sentence] : sentences) {
        SCOPED_TRACE(step.toStdString());
        // The same sentence is expected for both destinations, so these words must not say where
        // the move goes.
        EXPECT_EQ(PlatformMoveProgress::doing(Step(step), toCloud, u"Workstation"_s), sentence);
        EXPECT_EQ(PlatformMoveProgress::doing(Step(step), toComputer, u"Workstation"_s), sentence);
    }
    EXPECT_EQ(PlatformMoveProgress::doing(Step(u"prepared"_s), toCloud, u"Workstation"_s),
        u"Getting a cloud sandbox ready"_s);
    EXPECT_EQ(PlatformMoveProgress::doing(Step(u"prepared"_s), toComputer, u"Workstation"_s),
        u"Getting Workstation ready"_s);
    // Without a destination the given name is used, as for a computer.
    EXPECT_EQ(PlatformMoveProgress::doing(Step(u"prepared"_s), toNowhere, u"Workstation"_s),
        u"Getting Workstation ready"_s);
}

TEST(PlatformMoveProgressTest, MergeWordsCountFilesAndConflicts)
{
    struct Case
    {
        QByteArray record;
        std::optional<QString> expected;
    };
    // A skipped merge outranks its counts, and without "changed" there are no words even if
    // conflicts are given. Conflicts add a second part when above zero. 1e300 is no readable whole
    // number, so that record counts as having no "changed" at all.
    const std::vector<Case> cases {
        { R"({"step":"merged","skipped":true,"changed":3,"conflicts":1})", u"Your folder is read-only: nothing written"_s },
        { R"({"step":"merged","conflicts":2})", std::nullopt },
        { R"({"step":"merged","changed":0})", u"nothing merged"_s },
        { R"({"step":"merged","changed":0,"conflicts":2})", u"nothing merged · 2 conflicts"_s },
        { R"({"step":"merged","changed":1})", u"1 file merged"_s },
        { R"({"step":"merged","changed":1,"conflicts":0})", u"1 file merged"_s },
        { R"({"step":"merged","changed":4,"conflicts":1})", u"4 files merged · 1 conflict"_s },
        { R"({"step":"merged","changed":12,"conflicts":3})", u"12 files merged · 3 conflicts"_s },
        { R"({"step":"merged","changed":1e300})", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        const std::optional<PlatformMove::StepRecord> record = PlatformMove::StepRecord::fromJSON(json(c.record));
        ASSERT_TRUE(record);
        EXPECT_EQ(PlatformMoveProgress::mergeWords(*record), c.expected);
    }
}

TEST(PlatformMoveProgressTest, GroupsCoverThePlanInOrder)
{
    QList<MovePlan::StepCase> all;
    for (const Step &step : Step::known())
        all.append(step.value());
    // Equal lists mean that each known step sits in exactly one group and in the known order. A
    // step added to Step::known() fails here until a group takes it.
    EXPECT_EQ(MovePlan::steps(PlatformMoveProgress::folderGroups()), all);
    // Without a folder the plan is the same, less the merge.
    all.removeAll(Step::merged);
    EXPECT_EQ(MovePlan::steps(PlatformMoveProgress::groups()), all);
    // One group stands behind each line, so the sizes match the four and three lines expected in
    // the tests above.
    EXPECT_EQ(PlatformMoveProgress::folderGroups().size(), 4);
    EXPECT_EQ(PlatformMoveProgress::groups().size(), 3);
}

} // namespace
