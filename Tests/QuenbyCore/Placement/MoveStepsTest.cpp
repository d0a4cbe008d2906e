/*
 * Pins how a recorded move is turned into the list of lines shown while it runs. Each test parses
 * a small JSON move, hands it to MoveSteps with a device list, the id of this computer and a fixed
 * now, and compares titles, details, times and states. Several records can belong to one line, so
 * the tests check how steps are grouped, which line is current and from which moment its time
 * counts. Title, total, duration and progress are also tested by themselves, with edge values for
 * each.
 */
#include "Placement/MoveSteps.h"

#include "Agentd/PlatformDevice.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Line = MoveSteps::Line;
using LineState = MoveSteps::Line::State;

// Listed as Workstation in sheetDevices, yet texts call it this computer when the same id is
// passed as the device in use.
const QString kHere = u"dev-00000000000a"_s;
const QString kAnnas = u"dev-00000000000b"_s;

// Throws for text that does not parse as a move, which ends the test there instead of reading an
// empty optional. The state may be left out, as the title and total tests do.
PlatformMove sheetMove(const QByteArray &text)
{
    std::optional<PlatformMove> move = PlatformMove::fromJSON(json(text));
    if (!move)
        throw std::invalid_argument("not a move");
    return *move;
}

// Moments on the day and in the hour used by the JSON texts. With a move created at 10:00:00Z,
// at(2, 0) is 120 seconds after its start.
QDateTime at(int minute, int second, int millisecond = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(10, minute, second, millisecond), QTimeZone::utc());
}

QList<PlatformDevice> sheetDevices()
{
    PlatformDevice here;
    here.id = kHere;
    here.name = u"Workstation"_s;
    PlatformDevice annas;
    annas.id = kAnnas;
    // The straight apostrophe is deliberate: expected texts have the curly one, so the tests also
    // cover that names are typeset before they are shown. The folder name below works the same
    // way.
    annas.name = u"Anna's laptop"_s;
    annas.folders = { PlatformDevice::Folder { u"fld-0000000000f1"_s, u"Anna's notes"_s, false } };
    return { here, annas };
}

// Reduces lines to their states, so the table of move states does not have to repeat titles and
// times.
QList<LineState> statesOf(const QList<Line> &lines)
{
    QList<LineState> states;
    for (const Line &line : lines)
        states.append(line.state);
    return states;
}

TEST(MoveStepsTest, AMoveJustStartedIsAtItsFirstLineTimedFromItsStart)
{
    const PlatformMove move = sheetMove(R"({"id":"mv-1","state":"running","createdAt":"2024-05-01T10:00:00Z",
        "from":{"target":"local","device":"dev-00000000000a"},"to":{"target":"cloud"}})");

    // 42.7 seconds after the start. A running line drops the fraction, so it reads 42 s and does
    // not run ahead of the clock.
    const QList<Line> lines = MoveSteps::design(move, sheetDevices(), kHere, at(0, 42, 700));

    // No step is recorded, so the first line is current and it alone has a time. Fixed details,
    // such as the one on the paused line, are present before their line is reached.
    const QList<Line> expected {
        { u"The cloud is ready"_s, std::nullopt, u"42 s"_s, LineState::now },
        { u"Paused at a safe point"_s, u"Between two steps; nothing half-done"_s, std::nullopt, LineState::later },
        { u"Saved where it was"_s, std::nullopt, std::nullopt, LineState::later },
        { u"Handed over"_s, u"This computer stops writing to it"_s, std::nullopt, LineState::later },
        { u"Starting in the cloud"_s, std::nullopt, std::nullopt, LineState::later },
        { u"Back in the conversation"_s, std::nullopt, std::nullopt, LineState::later },
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(MoveSteps::running(move, sheetDevices(), kHere, at(0, 42, 700)),
        (MoveSteps::Current { u"The cloud is ready"_s, 1, 6 }));
    EXPECT_EQ(MoveSteps::progress(lines), 0.0);
}

TEST(MoveStepsTest, AMoveIntoAFolderTimesEachDoneLineFromTheOneBefore)
{
    // Left open after the last record, so it can be closed at once for the merging case or
    // continued with further records for the merged one.
    const QByteArray beforeMerge = R"({"id":"mv-1","state":"running","createdAt":"2024-05-01T10:00:00Z",
        "from":{"target":"cloud"},
        "to":{"target":"local","device":"dev-00000000000b","folder":{"id":"fld-0000000000f1","readOnly":false}},
        "step":"resumed","steps":[
        {"step":"checked","at":"2024-05-01T10:00:01Z"},
        {"step":"prepared","at":"2024-05-01T10:00:02.400Z","unit":"copy"},
        {"step":"paused","at":"2024-05-01T10:00:05Z"},
        {"step":"saved","at":"2024-05-01T10:00:20Z","changed":1},
        {"step":"fenced","at":"2024-05-01T10:00:21Z"},
        {"step":"restored","at":"2024-05-01T10:00:40Z"},
        {"step":"resumed","at":"2024-05-01T10:01:50Z"})";
    const PlatformMove merging = sheetMove(beforeMerge + "]}");

    // A done line counts from the last timed record of the line before. Ready takes 2.4 s from the
    // start up to prepared, not to checked; paused takes 5 - 2.4 = 2.6 s. Started ends at resumed,
    // 110 - 21 = 89 seconds, which is cut to 1 min. The open merge line counts from resumed to
    // now, 120 - 110 = 10 s.
    const QList<Line> expected {
        { u"Anna’s laptop is ready"_s, std::nullopt, u"2.4 s"_s, LineState::done },
        { u"Paused at a safe point"_s, u"Between two steps; nothing half-done"_s, u"2.6 s"_s, LineState::done },
        { u"Saved where it was"_s, u"1 changed file"_s, u"15 s"_s, LineState::done },
        { u"Handed over"_s, u"The cloud stops writing to it"_s, u"1 s"_s, LineState::done },
        { u"Started on Anna’s laptop"_s, u"Only the changes travel"_s, u"1 min"_s, LineState::done },
        { u"Merging with your folder"_s, std::nullopt, u"10 s"_s, LineState::now },
        { u"Back in the conversation"_s, std::nullopt, std::nullopt, LineState::later },
    };
    const QList<Line> lines = MoveSteps::design(merging, sheetDevices(), kHere, at(2, 0));
    EXPECT_EQ(lines, expected);
    // A destination with a folder adds the merge line, so the plan has seven lines instead of six.
    EXPECT_EQ(MoveSteps::running(merging, sheetDevices(), kHere, at(2, 0)),
        (MoveSteps::Current { u"Merging with your folder"_s, 6, 7 }));
    EXPECT_EQ(MoveSteps::title(merging, sheetDevices()), u"Moving back into Anna’s notes"_s);

    // Once the merge is recorded and a later step reached, the line tells what it left.
    const PlatformMove merged = sheetMove(beforeMerge + R"(,
        {"step":"merged","at":"2024-05-01T10:01:55Z","changed":2,"conflicts":1,"merge":"mg-1"},
        {"step":"committed","at":"2024-05-01T10:01:58Z"}], "step":"committed"})");
    const QList<Line> after = MoveSteps::design(merged, sheetDevices(), kHere, at(2, 0));
    // Stops the test if a line is missing, since reading past the end of the list below would be
    // invalid.
    ASSERT_EQ(after.size(), 7);
    EXPECT_EQ(after.at(5), (Line { u"Merged with your folder"_s, u"2 files merged · 1 conflict"_s, u"5 s"_s, LineState::done }));
    // Counted from the merged record at 1:55 to now at 2:00. The committed record at 1:58 belongs
    // to this still open line and does not move the mark; otherwise it would read 2 s.
    EXPECT_EQ(after.at(6), (Line { u"Back in the conversation"_s, std::nullopt, u"5 s"_s, LineState::now }));
}

TEST(MoveStepsTest, LinesWithoutTimesLeaveTheMarkWhereItWas)
{
    // No start time: a done line with a time has nothing to count from, but moves the mark on.
    const PlatformMove move = sheetMove(R"({"id":"mv-1","state":"running","to":{"target":"cloud"},"steps":[
        {"step":"checked"}, {"step":"prepared","at":"2024-05-01T10:00:03Z"}, {"step":"paused"},
        {"step":"saved","at":"2024-05-01T10:00:13Z","skipped":true,"changed":4}]})");

    const QList<Line> lines = MoveSteps::design(move, {}, std::nullopt, at(0, 20));

    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(0).time, std::nullopt);
    // The paused line has no timed record, so the saved line counts from the prepared one.
    EXPECT_EQ(lines.at(1).time, std::nullopt);
    // 13 - 3 = 10 seconds. The skipped flag takes precedence over the count of 4 changed files in
    // the same record.
    EXPECT_EQ(lines.at(2), (Line { u"Saved where it was"_s, u"From its last saved version"_s, u"10 s"_s, LineState::done }));
    // Counts from the saved record, 20 - 13 = 7 seconds. The move names no source, so there is
    // nobody to say stops writing.
    EXPECT_EQ(lines.at(3), (Line { u"Handed over"_s, std::nullopt, u"7 s"_s, LineState::now }));
}

TEST(MoveStepsTest, TheSavedLineCountsChangedFiles)
{
    // Zero is a count and gets its own words, while a missing count gives no detail. A fraction is
    // not accepted as a count, and a count on the paused record does not leak into the saved line.
    const std::vector<std::pair<QByteArray, std::optional<QString>>> cases {
        { R"({"step":"saved","changed":0})", u"No files changed"_s },
        { R"({"step":"saved","changed":1})", u"1 changed file"_s },
        { R"({"step":"saved","changed":12})", u"12 changed files"_s },
        { R"({"step":"saved"})", std::nullopt },
        { R"({"step":"saved","changed":2.5})", std::nullopt },
        { R"({"step":"saved","skipped":true})", u"From its last saved version"_s },
        { R"({"step":"paused","changed":3})", std::nullopt },
    };
    for (const auto &[record, expected] : cases) {
        SCOPED_TRACE(record.toStdString());
        const PlatformMove move
            = sheetMove(R"({"id":"mv-1","state":"running","to":{"target":"cloud"},"steps":[)" + record + "]}");
        // Index 2 is the saved line; checked and prepared share the first line, so the index is
        // not the number of the step.
        EXPECT_EQ(MoveSteps::design(move, {}, std::nullopt, at(0, 0)).at(2).detail, expected);
    }
}

TEST(MoveStepsTest, PlacesAreNamedFromTheDevicesAndThisComputer)
{
    struct Case
    {
        const char *name;
        QByteArray from;
        QByteArray to;
        std::optional<QString> thisDevice;
        QString ready;
        std::optional<QString> handed;
        QString starting;
    };
    // The id of this computer is checked before the device's name: the same source reads This
    // computer with kHere and Workstation without it. An unlisted destination becomes the
    // computer, in lower case even in the ready title, while the handed over detail starts with a
    // capital. A source of unknown kind or null gives no such detail, though an unlisted computer
    // does.
    const std::vector<Case> cases {
        { "from this computer to a known one", R"({"target":"local","device":"dev-00000000000a"})",
            R"({"target":"local","device":"dev-00000000000b"})", kHere, u"Anna’s laptop is ready"_s,
            u"This computer stops writing to it"_s, u"Starting on Anna’s laptop"_s },
        { "from a known computer, this one unnamed", R"({"target":"local","device":"dev-00000000000a"})",
            R"({"target":"cloud"})", std::nullopt, u"The cloud is ready"_s, u"Workstation stops writing to it"_s,
            u"Starting in the cloud"_s },
        { "from a computer not among the devices", R"({"target":"local","device":"dev-0000000000ff"})",
            R"({"target":"local","device":"dev-0000000000ee"})", kHere, u"the computer is ready"_s,
            u"The computer stops writing to it"_s, u"Starting on the computer"_s },
        { "from an unknown place", R"({"target":"orbit"})", R"({"target":"orbit"})", kHere,
            u"the computer is ready"_s, std::nullopt, u"Starting on the computer"_s },
        { "from nowhere", "null", "null", kHere, u"the computer is ready"_s, std::nullopt,
            u"Starting on the computer"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformMove move
            = sheetMove(R"({"id":"mv-1","state":"running","from":)" + c.from + R"(,"to":)" + c.to + "}");
        const QList<Line> lines = MoveSteps::design(move, sheetDevices(), c.thisDevice, at(0, 0));
        // None of these destinations has a folder, so the plan has six lines and the indexes below
        // are ready, handed over and starting.
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines.at(0).title, c.ready);
        EXPECT_EQ(lines.at(3).detail, c.handed);
        EXPECT_EQ(lines.at(4).title, c.starting);
    }
}

TEST(MoveStepsTest, LineStatesFollowHowTheMoveStands)
{
    constexpr LineState done = LineState::done;
    constexpr LineState now = LineState::now;
    constexpr LineState later = LineState::later;
    constexpr LineState failed = LineState::failed;
    struct Case
    {
        const char *name;
        QByteArray members;
        QList<LineState> expected;
    };
    // Without an error step, the line after the last one reached fails: saved is reached, so the
    // fourth does. With one, the line holding that step fails, even if it was reached. Merged has
    // no line in a plan without a folder, so the failure lands on the next line after its place,
    // the last. A step with no known place falls back to what was reached, here nothing. An
    // unknown state counts as running until it has ended.
    const std::vector<Case> cases {
        { "running after saving", R"("state":"running","step":"saved")", { done, done, done, now, later, later } },
        { "done although the records stop early", R"("state":"done","steps":[{"step":"checked"}])",
            { done, done, done, done, done, done } },
        { "failed without a step", R"("state":"failed","step":"saved","error":{"code":"move_save_failed"})",
            { done, done, done, failed, later, later } },
        { "failed at a named step", R"("state":"failed","step":"paused","error":{"code":"x","step":"saved"})",
            { done, done, failed, later, later, later } },
        // The step named is the last of its group and counts as reached: the group still fails.
        { "failed at the last step of a group it reached",
            R"("state":"failed","step":"saved","error":{"code":"x","step":"saved"})",
            { done, done, failed, later, later, later } },
        { "failed at a step outside the plan",
            R"("state":"failed","step":"restored","error":{"code":"x","step":"merged"})",
            { done, done, done, done, done, failed } },
        { "failed at an unknown step", R"("state":"failed","error":{"code":"x","step":"warming"})",
            { failed, later, later, later, later, later } },
        { "cancelled after it moved", R"("state":"cancelled","outcome":"moved","step":"checked")",
            { done, done, done, done, done, done } },
        { "cancelled where it was", R"("state":"cancelled","outcome":"stayed","step":"fenced")",
            { done, done, done, done, later, later } },
        { "an unknown state without an end", R"("state":"parked","step":"prepared")",
            { done, now, later, later, later, later } },
        { "an unknown state that ended with the agent moved",
            R"("state":"parked","outcome":"moved","endedAt":"2024-05-01T10:00:00Z")",
            { done, done, done, done, done, done } },
        { "running at a step this copy does not know", R"("state":"running","step":"warming")",
            { now, later, later, later, later, later } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The members follow a comma, so each case must supply at least one.
        const PlatformMove move = sheetMove(R"({"id":"mv-1","to":{"target":"cloud"},)" + c.members + "}");
        const QList<Line> lines = MoveSteps::design(move, {}, std::nullopt, at(0, 0));
        EXPECT_EQ(statesOf(lines), c.expected);
        // Only a line being worked on has a place in the progress.
        const qsizetype current = c.expected.indexOf(now);
        // For the first case the current line has index 3, giving 3 / 6 = 0.5. The cast to double
        // matters: dividing integers would give zero for each of these cases.
        EXPECT_EQ(MoveSteps::progress(lines), current < 0 ? std::nullopt : std::optional(double(current) / 6));
    }
}

TEST(MoveStepsTest, AStepThisCopyDoesNotKnowIsSpokenOnTheCurrentLine)
{
    // The records reach paused, so two lines are done and the unknown step is shown on the third,
    // whatever that step really belongs to.
    const PlatformMove move = sheetMove(
        R"({"id":"mv-1","state":"running","to":{"target":"cloud"},"step":"warming-up_disk","steps":[{"step":"checked"},{"step":"prepared"},{"step":"paused"}]})");

    const QList<Line> lines = MoveSteps::design(move, {}, std::nullopt, at(0, 0));

    ASSERT_EQ(lines.size(), 6);
    // Dashes and underscores become spaces and the first letter is raised, so a raw step name can
    // be read as a detail.
    EXPECT_EQ(lines.at(2), (Line { u"Saved where it was"_s, u"Warming up disk"_s, std::nullopt, LineState::now }));
    EXPECT_EQ(lines.at(3).detail, std::nullopt);
}

TEST(MoveStepsTest, TitlesNameTheDestination)
{
    // A folder is named just when the given device lists it: an unlisted folder on a known device
    // and a known folder id on an unlisted device both become your folder. The folder decides
    // before the computer, whose name is left out of these titles.
    const std::vector<std::pair<QByteArray, QString>> cases {
        { R"({"target":"cloud"})", u"Moving to the cloud"_s },
        { R"({"target":"local","device":"dev-00000000000b","folder":{"id":"fld-0000000000f1"}})",
            u"Moving back into Anna’s notes"_s },
        { R"({"target":"local","device":"dev-00000000000b","folder":{"id":"fld-0000000000f2"}})",
            u"Moving back into your folder"_s },
        { R"({"target":"local","device":"dev-0000000000ff","folder":{"id":"fld-0000000000f1"}})",
            u"Moving back into your folder"_s },
        { R"({"target":"local","device":"dev-00000000000b"})", u"Moving to Anna’s laptop"_s },
        { R"({"target":"local","device":"dev-0000000000ff"})", u"Moving to the computer"_s },
        { R"({"target":"orbit"})", u"Moving to the computer"_s },
        { "null", u"Moving to the computer"_s },
    };
    for (const auto &[to, expected] : cases) {
        SCOPED_TRACE(to.toStdString());
        // Parsed without a state or a source, so the title must depend on the destination alone.
        EXPECT_EQ(MoveSteps::title(sheetMove(R"({"id":"mv-1","to":)" + to + "}"), sheetDevices()), expected);
    }
    EXPECT_EQ(MoveSteps::sheetLabel, u"Steps");
}

TEST(MoveStepsTest, TotalRunsFromTheStartToTheEndOrToNow)
{
    struct Case
    {
        const char *name;
        QByteArray members;
        std::optional<QString> expected;
    };
    // The end time is used just when the move has ended; a running move ignores it and counts to
    // now. An ended move without one also counts to now. Fractions are dropped even for an ended
    // move, 30.9 seconds reading 30 s, unlike the time of a done line. A start after now gives
    // zero, not a negative time.
    const std::vector<Case> cases {
        { "no start", R"("state":"done","endedAt":"2024-05-01T10:00:30Z")", std::nullopt },
        { "running", R"("state":"running","createdAt":"2024-05-01T10:00:00Z")", u"59 s"_s },
        { "running with an end time", R"("state":"running","createdAt":"2024-05-01T10:00:00Z","endedAt":"2024-05-01T10:00:30Z")",
            u"59 s"_s },
        { "ended", R"("state":"done","createdAt":"2024-05-01T10:00:00Z","endedAt":"2024-05-01T10:00:30.900Z")",
            u"30 s"_s },
        { "ended without an end time", R"("state":"failed","createdAt":"2024-05-01T10:00:00Z")", u"59 s"_s },
        { "unknown state ended", R"("state":"parked","createdAt":"2024-05-01T10:00:00Z","endedAt":"2024-05-01T10:03:00Z")",
            u"3 min"_s },
        { "started in the future", R"("state":"running","createdAt":"2024-05-01T10:05:00Z")", u"0 s"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Now is 59.9 seconds after the usual start, close enough to a minute to show that the
        // total is cut and not rounded up.
        EXPECT_EQ(MoveSteps::total(sheetMove(R"({"id":"mv-1",)" + c.members + "}"), at(0, 59, 900)), c.expected);
    }
}

TEST(MoveStepsTest, DurationsAreShortTexts)
{
    struct Case
    {
        double seconds;
        bool running;
        QString expected;
    };
    // A running time is cut to whole seconds. A finished one is rounded, to a tenth below ten
    // seconds and to a whole second from there: 9.94 gives 9.9 s, 10.5 gives 11 s, and a zero
    // tenth is dropped. Minutes are chosen by the unrounded value, so 59.9 reads 60 s and 60 reads
    // 1 min; minutes are always cut and never become hours. Negative values and NaN give 0 s.
    const std::vector<Case> cases {
        { 59.9, false, u"60 s"_s },
        { 59.9, true, u"59 s"_s },
        { 60, false, u"1 min"_s },
        { 60, true, u"1 min"_s },
        { 119.9, true, u"1 min"_s },
        { 3600, false, u"60 min"_s },
        { 9.96, false, u"10 s"_s },
        { 9.94, false, u"9.9 s"_s },
        { 2.45, false, u"2.5 s"_s },
        { 2.0, false, u"2 s"_s },
        { 0.04, false, u"0 s"_s },
        { 10.5, false, u"11 s"_s },
        { 10.4, false, u"10 s"_s },
        { 9.5, true, u"9 s"_s },
        { -3, false, u"0 s"_s },
        { -3, true, u"0 s"_s },
        { std::nan(""), false, u"0 s"_s },
        { -std::numeric_limits<double>::infinity(), true, u"0 s"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << (c.running ? " running" : ""));
        EXPECT_EQ(MoveSteps::duration(c.seconds, c.running), c.expected);
    }
    // Far too long to be a move, and still a count of minutes.
    EXPECT_TRUE(MoveSteps::duration(1e300, false).endsWith(u" min"_s));
    // Just the unit is checked, for both a huge and an infinite value. In C++ converting a double
    // that does not fit the integer type is undefined, so the number of minutes is not a value to
    // rely on.
    EXPECT_TRUE(MoveSteps::duration(std::numeric_limits<double>::infinity(), true).endsWith(u" min"_s));
}

TEST(MoveStepsTest, ProgressIsTheShareOfLinesBeforeTheCurrentOne)
{
    const Line doneLine { u"a"_s, std::nullopt, std::nullopt, LineState::done };
    const Line nowLine { u"b"_s, std::nullopt, std::nullopt, LineState::now };
    const Line laterLine { u"c"_s, std::nullopt, std::nullopt, LineState::later };

    // Two of four lines lie before the current one. The shares used here are exact in binary, so
    // comparing doubles for equality is fine.
    EXPECT_EQ(MoveSteps::progress({ doneLine, doneLine, nowLine, laterLine }), 0.5);
    // With two current lines the first one counts, giving 1 / 4.
    EXPECT_EQ(MoveSteps::progress({ doneLine, nowLine, nowLine, laterLine }), 0.25);
    // Without a current line there is no progress at all, not the share of done lines. An empty
    // list gives the same answer, so no division by zero lines can occur.
    EXPECT_EQ(MoveSteps::progress({ doneLine, doneLine, laterLine, laterLine }), std::nullopt);
    EXPECT_EQ(MoveSteps::progress({}), std::nullopt);
}

} // namespace
