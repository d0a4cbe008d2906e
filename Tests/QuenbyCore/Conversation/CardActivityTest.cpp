/*
 * Checks how a ConversationModel is reduced to the short activity text of a card. CardActivity::of
 * first decides from the state whether there is an activity at all, then looks at the tool calls
 * of the current turn: the live ones choose the step, and those that changed files add to the
 * totals. Step::of words a single call as a verb and an optional subject, while metrics() and
 * elapsed() write the totals and the running time. The helpers below build models and calls, and
 * the current time is passed in, so results do not depend on the system clock.
 */
#include "Conversation/CardActivity.h"

#include "Conversation/ConversationModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Item = ConversationItem;
using ActivityStep = CardActivity::Step;

const QDateTime kActivityNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// A call is live unless another status is given. The default id is shared by calls built in the
// same list, and the expected counts of such lists show that live calls are counted one by one,
// not by id.
ConversationTool call(const QString &kind, const QString &title, const QString &status = u"running"_s,
    const QString &summary = {}, std::optional<QString> detail = std::nullopt, const QString &id = u"t1"_s)
{
    return ConversationTool { id, kind, title, status, summary, std::move(detail) };
}

ConversationState runningState()
{
    ConversationState state;
    state.turn = u"running"_s;
    return state;
}

// Streaming text and start time stay unset, so a test that needs them sets them on the returned
// model.
ConversationModel working(QList<Item> items)
{
    ConversationModel model;
    model.state = runningState();
    model.items = std::move(items);
    return model;
}

Item userItem(qint64 id, const QString &text)
{
    return Item { id, Item::User { text }, std::nullopt };
}

Item tools(qint64 id, QList<ConversationTool> calls)
{
    return Item { id, Item::Tools { std::move(calls), {} }, std::nullopt };
}

TEST(CardActivityTest, PresentOnlyWhileTheAgentWorks)
{
    struct Case
    {
        const char *name;
        std::optional<ConversationState> state;
        bool present;
    };
    ConversationState idle;
    // This state and the next start from the running one and change a single field, so each shows
    // that its field alone is enough to hide the activity.
    ConversationState terminal = runningState();
    terminal.holder = u"terminal"_s;
    ConversationState approval = runningState();
    approval.approval = ConversationApproval { u"ap-1"_s, u"May I?"_s, std::nullopt, {} };
    const QList<Case> cases = {
        { "no state", std::nullopt, false },
        { "idle turn", idle, false },
        { "held by a terminal while running", terminal, false },
        { "approval waiting while running", approval, false },
        { "running turn held by the chat", runningState(), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConversationModel model;
        model.state = c.state;
        EXPECT_EQ(CardActivity::of(model).has_value(), c.present);
    }
}

TEST(CardActivityTest, WithoutLiveCallsThinksOrWrites)
{
    // Both calls are finished, one completed and one failed, so neither is live and the step falls
    // back to thinking.
    ConversationModel model = working({ userItem(1, u"go"_s),
        tools(2, { call(u"edit"_s, u"Edit a.txt"_s, u"completed"_s), call(u"read"_s, u"Read b"_s, u"failed"_s) }) });
    model.turnStartedAt = kActivityNow.addSecs(-5);

    std::optional<CardActivity> activity = CardActivity::of(model);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->step, (ActivityStep { u"Thinking…"_s, std::nullopt }));
    // Without a subject the text is the verb part alone, with no trailing space.
    EXPECT_EQ(activity->step.text(), u"Thinking…"_s);
    EXPECT_EQ(activity->startedAt, kActivityNow.addSecs(-5));

    // Present but still empty streamed text already counts as writing.
    model.streaming = QString();
    activity = CardActivity::of(model);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->step, (ActivityStep { u"Writing a reply…"_s, std::nullopt }));
}

TEST(CardActivityTest, LiveCallsOfTheTurnChooseTheStep)
{
    struct Case
    {
        const char *name;
        QList<Item> items;
        ActivityStep expected;
    };
    const auto read = [](const QString &file, const QString &status = u"running"_s) {
        return call(u"read"_s, u"Read "_s + file, status);
    };
    // Running and pending calls are live. If all live calls read, or all change files, and there
    // are several, the step gives their number, even across items. Edit, write, delete and move
    // form one group, so a delete with an edit gives Editing 2 files. A mixture of groups takes
    // the last live call. The turn starts after the last user item or cleared marker: with reads a
    // and b before the prompt and c after it, only c counts.
    const QList<Case> cases = {
        { "two live reads", { tools(1, { read(u"a"_s), read(u"b"_s, u"pending"_s) }) },
            { u"Reading 2 files"_s, std::nullopt } },
        { "finished calls are not live", { tools(1, { read(u"a"_s), read(u"b"_s, u"completed"_s) }) },
            { u"Reading"_s, u"a"_s } },
        { "delete and edit count as editing",
            { tools(1, { call(u"delete"_s, u"Delete x"_s), call(u"edit"_s, u"Edit y"_s, u"pending"_s) }) },
            { u"Editing 2 files"_s, std::nullopt } },
        { "write and move count as editing",
            { tools(1, { call(u"write"_s, u"Write x"_s) }), tools(2, { call(u"move"_s, u"Move y"_s) }) },
            { u"Editing 2 files"_s, std::nullopt } },
        { "mixed kinds take the last call", { tools(1, { read(u"a"_s), call(u"execute"_s, u"Run make test"_s) }) },
            { u"Running"_s, u"make test"_s } },
        { "a read and an edit take the last call", { tools(1, { call(u"edit"_s, u"Edit x.c"_s), read(u"y.c"_s) }) },
            { u"Reading"_s, u"y.c"_s } },
        { "calls before the last prompt belong to an older turn",
            { tools(1, { read(u"a"_s), read(u"b"_s) }), userItem(2, u"next"_s), tools(3, { read(u"c"_s) }) },
            { u"Reading"_s, u"c"_s } },
        { "a prompt as the last item leaves an empty turn", { tools(1, { read(u"a"_s) }), userItem(2, u"next"_s) },
            { u"Thinking…"_s, std::nullopt } },
        { "calls before a cleared marker are gone",
            { userItem(1, u"go"_s), tools(2, { read(u"a"_s), read(u"b"_s) }), Item { 3, Item::Cleared {}, std::nullopt },
                tools(4, { read(u"c"_s) }) },
            { u"Reading"_s, u"c"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CardActivity> activity = CardActivity::of(working(c.items));
        ASSERT_TRUE(activity);
        EXPECT_EQ(activity->step, c.expected);
    }
}

TEST(CardActivityTest, StepOfOneCall)
{
    struct Case
    {
        const char *name;
        ConversationTool tool;
        ActivityStep expected;
    };
    // The title is reduced step by step: "  Delete old/log.txt  (gone)" loses its outer spaces,
    // the part after the double space, the verb word and the folder, which leaves log.txt. The
    // note (1-40) has to go before the path is cut, or it would stay attached to the file name. A
    // path of slashes alone has no last component and is kept whole. A search tries double quotes,
    // single quotes, backticks and then the whole subject, passing over empty quotes. An https
    // address shortens to its host, but other text counts as a web search.
    const QList<Case> cases = {
        { "verb word and enclosing backticks dropped, last path component kept",
            call(u"edit"_s, u"Edit `site/app/index.html`"_s), { u"Editing"_s, u"index.html"_s } },
        { "trailing note goes before the path is cut", call(u"read"_s, u"Read site/app/index.html (1-40)"_s),
            { u"Reading"_s, u"index.html"_s } },
        { "backticks not enclosing the rest stay", call(u"read"_s, u"Read `notes.md` twice"_s),
            { u"Reading"_s, u"`notes.md` twice"_s } },
        { "verb word alone has no subject", call(u"read"_s, u"Read"_s), { u"Reading a file"_s, std::nullopt } },
        { "verb words are case-sensitive", call(u"read"_s, u"read notes.md"_s), { u"Reading"_s, u"read notes.md"_s } },
        { "title after two spaces is dropped", call(u"delete"_s, u"  Delete old/log.txt  (gone)\n"_s),
            { u"Deleting"_s, u"log.txt"_s } },
        { "file count in the title", call(u"write"_s, u"Wrote 3 files"_s), { u"Editing 3 files"_s, std::nullopt } },
        { "file count in the summary wins over the title",
            call(u"edit"_s, u"Edit a.txt"_s, u"completed"_s, u"Edited 4 files  +1 −0"_s),
            { u"Editing 4 files"_s, std::nullopt } },
        { "a path of slashes only stays whole", call(u"move"_s, u"Move ///"_s), { u"Moving"_s, u"///"_s } },
        { "empty title gives a file", call(u"move"_s, u" \t "_s), { u"Moving a file"_s, std::nullopt } },
        { "command takes its first line", call(u"execute"_s, u"Run npm test\n\nnpm run lint"_s),
            { u"Running"_s, u"npm test"_s } },
        { "command without subject", call(u"execute"_s, u"Execute"_s), { u"Running a command"_s, std::nullopt } },
        { "search takes the double-quoted pattern", call(u"search"_s, u"Search \"foo bar\" in src"_s),
            { u"Searching for"_s, u"foo bar"_s } },
        { "empty double quotes pass to single quotes", call(u"search"_s, u"grep \"\" 'todo' src"_s),
            { u"Searching for"_s, u"todo"_s } },
        { "then to backticks", call(u"search"_s, u"rg \"\" `fixme`"_s), { u"Searching for"_s, u"fixme"_s } },
        { "then to the whole subject", call(u"search"_s, u"Find \"\" here"_s), { u"Searching for"_s, u"\"\" here"_s } },
        { "search without subject", call(u"search"_s, u"Searched"_s), { u"Searching"_s, std::nullopt } },
        { "web address shows its host", call(u"fetch"_s, u"Fetch https://docs.example.com/a/b?q=1"_s),
            { u"Fetching"_s, u"docs.example.com"_s } },
        { "another scheme counts as words", call(u"fetch"_s, u"Fetch ftp://example.com/f"_s),
            { u"Searching the web for"_s, u"ftp://example.com/f"_s } },
        { "plain words are a web search", call(u"fetch"_s, u"rust borrow checker\nmore"_s),
            { u"Searching the web for"_s, u"rust borrow checker"_s } },
        { "fetch without subject", call(u"fetch"_s, u"Fetched"_s), { u"Fetching a page"_s, std::nullopt } },
        { "thinking never has a subject", call(u"think"_s, u"Plan the change"_s), { u"Thinking…"_s, std::nullopt } },
        { "other tools use their title", call(u"browser"_s, u"`open the page`"_s), { u"Using"_s, u"open the page"_s } },
        { "other tool without title", call(u"browser"_s, QString()), { u"Using a tool"_s, std::nullopt } },
        { "team tool shows its summary", call(u"other"_s, u"send_message"_s, u"running"_s, u"Message · Ada"_s),
            { u"Message · Ada"_s, std::nullopt } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Status does not matter here: the completed edit still reads Editing 4 files, because
        // choosing live calls is the work of CardActivity::of.
        EXPECT_EQ(ActivityStep::of(c.tool), c.expected);
    }
    // Verb and subject are joined by one space.
    EXPECT_EQ((ActivityStep { u"Editing"_s, u"index.html"_s }).text(), u"Editing index.html"_s);
}

TEST(CardActivityTest, CountsTheTurnsChangesLiveOrFinished)
{
    // Only the calls after the prompt count, so +50 −50 is left out. The completed and the running
    // edit add up to 10 + 1 = 11 and 2 + 1 = 3, and as both name src/a.c they make one file. The
    // failed write is skipped although its summary says +99, and so is the read, since reading
    // changes nothing. The numbers come from the summary text.
    ConversationModel model = working(
        { tools(1, { call(u"edit"_s, u"Edit old"_s, u"completed"_s, u"Edited old  +50 −50"_s) }), userItem(2, u"go"_s),
            tools(3,
                { call(u"edit"_s, u"Edit a"_s, u"completed"_s, u"Edited src/a.c  +10 −2"_s, std::nullopt, u"t1"_s),
                    call(u"edit"_s, u"Edit a"_s, u"running"_s, u"Edited src/a.c  +1 −1"_s, std::nullopt, u"t2"_s),
                    call(u"write"_s, u"Write"_s, u"failed"_s, u"Wrote b.c  +99"_s, std::nullopt, u"t3"_s),
                    call(u"read"_s, u"Read"_s, u"completed"_s, u"Read c.c  +4"_s, std::nullopt, u"t4"_s) }) });
    const std::optional<CardActivity> activity = CardActivity::of(model);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->files, 1);
    EXPECT_EQ(activity->added, 11);
    EXPECT_EQ(activity->removed, 3);
}

TEST(CardActivityTest, MetricsJoinChangesAndElapsedTime)
{
    struct Case
    {
        const char *name;
        qint64 files;
        qint64 added;
        qint64 removed;
        std::optional<QDateTime> startedAt;
        std::optional<QString> expected;
    };
    // Line counts appear only together with at least one file, and then both signs are written,
    // even for zero: +5 −0. The time part appears only with a start time. 125 s reads 2m 5s, and
    // 59.999 s is cut to 59s, not rounded to a minute. A start after the given moment reads 0s.
    // With neither part the result is nullopt, not an empty string.
    const QList<Case> cases = {
        { "nothing to show", 0, 0, 0, std::nullopt, std::nullopt },
        { "lines without files are not shown", 0, 4, 1, std::nullopt, std::nullopt },
        { "one file", 1, 5, 0, std::nullopt, u"1 file · +5 −0"_s },
        { "files and time", 3, 40, 7, kActivityNow.addSecs(-125), u"3 files · +40 −7 · 2m 5s"_s },
        { "time only", 0, 0, 0, kActivityNow.addMSecs(-59'999), u"59s"_s },
        { "a start after now reads as none", 0, 0, 0, kActivityNow.addSecs(30), u"0s"_s },
        { "half a second before the start", 0, 0, 0, kActivityNow.addMSecs(500), u"0s"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The braces fill step, files, added, removed and startedAt by position. The three numbers
        // have the same type, so a changed field order would swap them without a compile error.
        CardActivity activity { { u"Thinking…"_s, std::nullopt }, c.files, c.added, c.removed, c.startedAt };
        EXPECT_EQ(activity.metrics(kActivityNow), c.expected);
    }
}

TEST(CardActivityTest, ElapsedWritesWholeUnits)
{
    struct Case
    {
        double seconds;
        QString expected;
    };
    // Two units are shown at most: seconds below a minute, minutes with seconds below an hour,
    // then hours with minutes. Seconds are dropped from there on, so 3900.7 gives 1h 5m, and there
    // are no days: 90061 gives 25h 1m. Negative values and NaN give 0s. Infinity is held at the
    // 64-bit maximum of 9223372036854775807 s, which is 2562047788015215 hours and 30 minutes.
    // These values need handling before the conversion, because casting a double outside the
    // integer range is undefined in C++.
    const QList<Case> cases = {
        { 0, u"0s"_s },
        { 42.4, u"42s"_s },
        { 59.9, u"59s"_s },
        { 60, u"1m 0s"_s },
        { 303, u"5m 3s"_s },
        { 3599, u"59m 59s"_s },
        { 3600, u"1h 0m"_s },
        { 3900.7, u"1h 5m"_s },
        { 90061, u"25h 1m"_s },
        { -0.5, u"0s"_s },
        { -7200, u"0s"_s },
        { std::nan(""), u"0s"_s },
        { std::numeric_limits<double>::infinity(), u"2562047788015215h 30m"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CardActivity::elapsed(c.seconds), c.expected);
    }
}

} // namespace
