/*
 * Checks the BoardTasks functions that find out which tasks are open and put them into words.
 * There are two sources: open() folds a sequence of Seen events into Given entries, while
 * fromRoute() and waitingFromRoute() read the JSON of the platform route. The texts of chip() and
 * popoverLine() are built from Open entries, which also carry the time a task was given. That time
 * is compared with a moment passed in by the caller, so the tests use the fixed kTasksNow and do
 * not depend on the system clock.
 */
#include "Conversation/BoardTasks.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using BoardTasks::Given;
using BoardTasks::Open;
using BoardTasks::Seen;

namespace {

const QDateTime kTasksNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// A negative secondsAgo puts the task after kTasksNow, as when two clocks disagree. A title of
// nullopt means untitled, which is not the same as an empty title.
Open openTask(const QString &task, std::optional<QString> title, qint64 secondsAgo)
{
    return Open { task, u"agt-a"_s, u"agt-b"_s, std::move(title), kTasksNow.addSecs(-secondsAgo) };
}

TEST(BoardTasksTest, OpenFoldsGivenAndClosingEvents)
{
    struct Case
    {
        const char *name;
        QList<Seen> seen;
        QList<Given> open;
    };
    const Given t1 { u"task-1"_s, u"a"_s, u"b"_s, u"First"_s };
    const Given t2 { u"task-2"_s, u"b"_s, u"c"_s, std::nullopt };
    // Closing wins whatever the order: returned(task-1) followed by given(task-1) leaves nothing
    // open, so a late given event does not reopen a task. A repeated given neither moves the entry
    // nor changes its agents, and fills the title only while it is missing: nullopt, Late, Later
    // ends as Late. The result follows the order of first giving, hence task-2 before task-1 in
    // the last case.
    const QList<Case> cases = {
        { "nothing seen", {}, {} },
        { "given stays open", { Seen::given(u"task-1"_s, u"a"_s, u"b"_s, u"First"_s) }, { t1 } },
        { "result closes", { Seen::given(u"task-1"_s, u"a"_s, u"b"_s, u"First"_s), Seen::result(u"task-1"_s) }, {} },
        { "returned closes", { Seen::given(u"task-1"_s, u"a"_s, u"b"_s, u"First"_s), Seen::returned(u"task-1"_s) },
            {} },
        { "a return before the task was given still closes it",
            { Seen::returned(u"task-1"_s), Seen::given(u"task-1"_s, u"a"_s, u"b"_s, u"First"_s) }, {} },
        { "closing an unknown task leaves the others",
            { Seen::result(u"task-9"_s), Seen::given(u"task-2"_s, u"b"_s, u"c"_s, std::nullopt) }, { t2 } },
        { "a second given keeps the first agents and title",
            { Seen::given(u"task-1"_s, u"a"_s, u"b"_s, u"First"_s),
                Seen::given(u"task-1"_s, u"x"_s, u"y"_s, u"Second"_s) },
            { t1 } },
        { "a second given fills a missing title only",
            { Seen::given(u"task-2"_s, u"b"_s, u"c"_s, std::nullopt),
                Seen::given(u"task-2"_s, u"x"_s, u"y"_s, u"Late"_s),
                Seen::given(u"task-2"_s, u"x"_s, u"y"_s, u"Later"_s) },
            { Given { u"task-2"_s, u"b"_s, u"c"_s, u"Late"_s } } },
        { "order of first giving, not of later events",
            { Seen::given(u"task-2"_s, u"b"_s, u"c"_s, std::nullopt),
                Seen::given(u"task-1"_s, u"a"_s, u"b"_s, u"First"_s),
                Seen::given(u"task-2"_s, u"b"_s, u"c"_s, std::nullopt),
                Seen::given(u"task-3"_s, u"c"_s, u"a"_s, std::nullopt), Seen::result(u"task-3"_s) },
            { t2, t1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardTasks::open(c.seen), c.open);
    }
}

TEST(BoardTasksTest, SeenComparesCaseAndPayload)
{
    EXPECT_EQ(Seen::returned(u"task-1"_s), Seen::returned(u"task-1"_s));
    // The same id with another kind of event must differ, or a result and a return would be taken
    // for one event.
    EXPECT_NE(Seen::returned(u"task-1"_s), Seen::result(u"task-1"_s));
    EXPECT_NE(Seen::returned(u"task-1"_s), Seen::returned(u"task-2"_s));
    // A missing title and an empty one are different payloads.
    EXPECT_NE(Seen::given(u"t"_s, u"a"_s, u"b"_s, std::nullopt), Seen::given(u"t"_s, u"a"_s, u"b"_s, u""_s));
}

TEST(BoardTasksTest, ChipTexts)
{
    // 26 letters and 2 digits make 28 characters, the longest title that is shown whole.
    const QString title28 = u"abcdefghijklmnopqrstuvwxyz01"_s;
    // "e" with a combining acute accent is one character a person sees, in two code units.
    const QString accented = QString(27, u'x') + u"e\u0301"_s;
    const QString accented29 = accented + u"!"_s;
    struct Case
    {
        const char *name;
        QList<Open> tasks;
        QString chip;
    };
    // Age is in whole minutes, rounded down and not below zero: 90 s gives 1m, 59 s gives 0m, and
    // a start 600 s ahead also gives 0m. Hours are not split off, so 3600 s reads 60m. A title
    // over the limit keeps 28 characters and gets the ellipsis on top. With several tasks the
    // titles give way to the count, and the largest age counts: of 60, 300 and -30 s it is 300 s,
    // or 5m.
    const QList<Case> cases = {
        { "no tasks", {}, QString() },
        { "untitled task 90 s old", { openTask(u"t1"_s, std::nullopt, 90) }, u"Task · 1m"_s },
        { "59 s is zero minutes", { openTask(u"t1"_s, u"Fix"_s, 59) }, u"Fix · 0m"_s },
        { "given after now", { openTask(u"t1"_s, u"Fix"_s, -600) }, u"Fix · 0m"_s },
        { "an empty title is shown as it is", { openTask(u"t1"_s, u""_s, 120) }, u" · 2m"_s },
        { "an hour", { openTask(u"t1"_s, u"Fix"_s, 3600) }, u"Fix · 60m"_s },
        { "28 characters shown whole", { openTask(u"t1"_s, title28, 0) }, title28 + u" · 0m"_s },
        { "29 characters cut", { openTask(u"t1"_s, title28 + u"Z"_s, 0) }, title28 + u"… · 0m"_s },
        { "combining mark counts once", { openTask(u"t1"_s, accented, 0) }, accented + u" · 0m"_s },
        { "cut keeps the combining mark", { openTask(u"t1"_s, accented29, 0) }, accented + u"… · 0m"_s },
        { "several tasks use the oldest age",
            { openTask(u"t1"_s, u"A"_s, 60), openTask(u"t2"_s, std::nullopt, 300), openTask(u"t3"_s, u"C"_s, -30) },
            u"3 tasks · 5m"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardTasks::chip(c.tasks, kTasksNow), c.chip);
    }
}

TEST(BoardTasksTest, PopoverLineNamesCountAndOldestTime)
{
    // Collects the times passed to the formatter, so the test can see which task was picked and
    // how often the formatter ran.
    QList<QDateTime> asked;
    const auto clock = [&asked](const QDateTime &time) {
        asked.append(time);
        return time.toString(u"HH:mm"_s);
    };

    EXPECT_EQ(BoardTasks::popoverLine({}, kTasksNow, clock), u"No open tasks"_s);
    // An empty list must return before the formatter is used, since there is no oldest time to
    // pass to it.
    EXPECT_TRUE(asked.isEmpty());

    // 90 s before 12:00 is 11:58:30, and the HH:mm format drops the seconds.
    EXPECT_EQ(BoardTasks::popoverLine({ openTask(u"t1"_s, u"A"_s, 90) }, kTasksNow, clock), u"1 open task · since 11:58"_s);

    // Of two with the same earliest time, the first in the list is the oldest.
    const Open first { u"t2"_s, u"x"_s, u"y"_s, std::nullopt, kTasksNow.addSecs(-7200) };
    // The same instant as the entry before it, but written at UTC+1, where the clock shows 11:00.
    // Choosing this one would change the line to 11:00, so the tie becomes visible.
    const Open second { u"t3"_s, u"x"_s, u"y"_s, std::nullopt, kTasksNow.addSecs(-7200).toTimeZone(QTimeZone(3600)) };
    // Drops the time recorded by the one-task line above; otherwise the count below would be 2.
    asked.clear();
    const QList<Open> three { openTask(u"t1"_s, u"A"_s, 60), first, second };
    EXPECT_EQ(BoardTasks::popoverLine(three, kTasksNow, clock), u"3 open tasks · since 10:00"_s);
    ASSERT_EQ(asked.size(), 1);
    // Offset 0 belongs to the first of the tied entries; the second has 3600.
    EXPECT_EQ(asked.first().offsetFromUtc(), 0);

    // The current time does not change the line.
    EXPECT_EQ(BoardTasks::popoverLine(three, kTasksNow.addDays(3), clock), u"3 open tasks · since 10:00"_s);
}

TEST(BoardTasksTest, WaitingWords)
{
    // Zero and negative counts give no words at all, so a caller has nothing to show instead of a
    // text such as 0 waiting.
    EXPECT_EQ(BoardTasks::waitingWords(0), std::nullopt);
    EXPECT_EQ(BoardTasks::waitingWords(-4), std::nullopt);
    EXPECT_EQ(BoardTasks::waitingWords(1), u"1 waiting"_s);
    EXPECT_EQ(BoardTasks::waitingWords(2), u"2 waiting"_s);
}

TEST(BoardTasksTest, FromRouteReadsOpenEntriesAndSkipsTheRest)
{
    // Entries t1 to t5 are open and the rest must be skipped without spoiling the list. A missing
    // or null state counts as open, while completed and failed do not. A field of the wrong type,
    // such as title 5 or state true, drops its whole entry, and so does a missing id or receiver.
    // The time must be text with a T and a zone, so x5, x6 and x7 fall out.
    const QByteArray body = R"({"tasks":[
        {"id":"t1","from":"a","to":"b","title":"Write docs","state":"working","createdAt":"2026-03-01T11:00:00.250Z"},
        {"id":"t2","from":"a","to":"c","createdAt":"2026-03-01T13:00:00+02:00","extra":1},
        {"id":"t3","from":"b","to":"c","title":"","state":null,"createdAt":"2026-03-01T10:00:00Z"},
        {"id":"t4","from":"b","to":"c","title":null,"state":"input-required","createdAt":"2026-03-01T10:00:00Z"},
        {"id":"t5","from":"b","to":"c","state":"submitted","createdAt":"2026-03-01T10:00:00Z"},
        {"id":"x1","from":"a","to":"b","state":"completed","createdAt":"2026-03-01T10:00:00Z"},
        {"id":"x2","from":"a","to":"b","state":"failed","createdAt":"2026-03-01T10:00:00Z"},
        {"id":"x3","from":"a","to":"b","title":5,"createdAt":"2026-03-01T10:00:00Z"},
        {"id":"x4","from":"a","to":"b","state":true,"createdAt":"2026-03-01T10:00:00Z"},
        {"id":"x5","from":"a","to":"b","createdAt":"2026-03-01T10:00:00"},
        {"id":"x6","from":"a","to":"b","createdAt":"2026-03-01 10:00:00Z"},
        {"id":"x7","from":"a","to":"b","createdAt":1772359200},
        {"id":"x8","from":"a","createdAt":"2026-03-01T10:00:00Z"},
        {"id":7,"from":"a","to":"b","createdAt":"2026-03-01T10:00:00Z"},
        {"from":"a","to":"b","createdAt":"2026-03-01T10:00:00Z"},
        "t9", null, []
    ]})";

    const std::optional<QList<Open>> tasks = BoardTasks::fromRoute(body);

    ASSERT_TRUE(tasks);
    const QDateTime ten(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    // Entry t2 was written as 13:00 at +02:00, which is 11:00 UTC. The empty title of t3 and the
    // null title of t4 both become nullopt here.
    const QList<Open> expected {
        Open { u"t1"_s, u"a"_s, u"b"_s, u"Write docs"_s, QDateTime(QDate(2026, 3, 1), QTime(11, 0, 0, 250), Qt::UTC) },
        Open { u"t2"_s, u"a"_s, u"c"_s, std::nullopt, QDateTime(QDate(2026, 3, 1), QTime(11, 0), Qt::UTC) },
        Open { u"t3"_s, u"b"_s, u"c"_s, std::nullopt, ten },
        Open { u"t4"_s, u"b"_s, u"c"_s, std::nullopt, ten },
        Open { u"t5"_s, u"b"_s, u"c"_s, std::nullopt, ten },
    };
    // Must stop the test on a mismatch, because the loop indexes both lists up to the expected
    // size.
    ASSERT_EQ(tasks->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tasks->at(i).task, expected.at(i).task);
        EXPECT_EQ(tasks->at(i).from, expected.at(i).from);
        EXPECT_EQ(tasks->at(i).to, expected.at(i).to);
        EXPECT_EQ(tasks->at(i).title, expected.at(i).title);
        // The same instant, whatever zone the answer wrote it in.
        EXPECT_EQ(tasks->at(i).since.toMSecsSinceEpoch(), expected.at(i).since.toMSecsSinceEpoch());
    }
}

TEST(BoardTasksTest, FromRouteWithoutATasksArrayIsNone)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        std::optional<qsizetype> count;
    };
    // A count of 0 stands for a readable answer with no tasks, and nullopt for an answer that
    // could not be read. Only an object whose tasks value is an array gives the first.
    const QList<Case> cases = {
        { "empty array", R"({"tasks":[]})", 0 },
        { "waiting alone does not help", R"({"waiting":[{"agent":"a","count":1}]})", std::nullopt },
        { "null tasks", R"({"tasks":null})", std::nullopt },
        { "tasks an object", R"({"tasks":{"id":"t1"}})", std::nullopt },
        { "top level array", R"([{"tasks":[]}])", std::nullopt },
        { "not JSON", "<html>", std::nullopt },
        { "empty body", "", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QList<Open>> tasks = BoardTasks::fromRoute(c.body);
        EXPECT_EQ(tasks.has_value(), c.count.has_value());
        // Sizes are compared only when both sides hold a value; the check above already reports a
        // difference in presence.
        if (tasks && c.count) {
            EXPECT_EQ(tasks->size(), *c.count);
        }
    }
}

TEST(BoardTasksTest, WaitingFromRouteSumsPositiveCounts)
{
    using Counts = QHash<QString, qint64>;
    struct Case
    {
        const char *name;
        QByteArray body;
        Counts counts;
    };
    // Negative counts are ignored, not subtracted: -2 and 4 for b give 4. An agent whose counts
    // are all zero gets no key. A number must be whole and within range, so 1.5 and 1e300 are
    // skipped but 2.0 counts as 2. Unlike fromRoute, an unreadable body gives an empty map and not
    // nullopt.
    const QList<Case> cases = {
        { "entries of one agent are summed",
            R"({"tasks":[],"waiting":[{"agent":"a","count":2},{"agent":"b","count":1},{"agent":"a","count":3}]})",
            Counts { { u"a"_s, 5 }, { u"b"_s, 1 } } },
        { "zero and negative counts add nothing",
            R"({"waiting":[{"agent":"a","count":0},{"agent":"b","count":-2},{"agent":"b","count":4},{"agent":"c","count":0}]})",
            Counts { { u"b"_s, 4 } } },
        { "unreadable entries are skipped",
            R"({"waiting":[{"agent":"a","count":1.5},{"agent":"a","count":"3"},{"agent":4,"count":1},{"count":1},
                        {"agent":"a"},{"agent":"a","count":1e300},"a",null,{"agent":"a","count":2.0}]})",
            Counts { { u"a"_s, 2 } } },
        { "missing waiting", R"({"tasks":[]})", Counts {} },
        { "null waiting", R"({"waiting":null})", Counts {} },
        { "waiting an object", R"({"waiting":{"agent":"a","count":1}})", Counts {} },
        { "not an object", R"([1])", Counts {} },
        { "not JSON", "nope", Counts {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardTasks::waitingFromRoute(c.body), c.counts);
    }
}

TEST(BoardTasksTest, WaitingSumSaturatesInsteadOfOverflowing)
{
    // Each count is readable (below 9e15), but about a thousand of them pass the 64-bit range.
    QByteArray body = R"({"waiting":[)";
    // 1100 times about 9e15 is about 9.9e18, above the 64-bit maximum of about 9.22e18, which is
    // passed at entry 1025. The entries after it check that the sum stays at the maximum.
    for (int i = 0; i < 1100; ++i)
        body += R"({"agent":"a","count":8999999999999999},)";
    // Closes the array without a trailing comma, which would make the JSON invalid, and shows that
    // another agent's sum is not affected by the saturated one.
    body += R"({"agent":"b","count":1}]})";

    const QHash<QString, qint64> counts = BoardTasks::waitingFromRoute(body);

    EXPECT_EQ(counts.value(u"a"_s), std::numeric_limits<qint64>::max());
    EXPECT_EQ(counts.value(u"b"_s), 1);
}

} // namespace
