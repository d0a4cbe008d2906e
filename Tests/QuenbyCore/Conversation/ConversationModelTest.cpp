/*
 * Feeds hand-built lines one at a time into a ConversationModel and checks the fields and derived
 * values that result. The helpers wrap a numbered event, a state or a streamed piece as the
 * ConversationLine that apply takes, so a test reads like the traffic of one connection. Event
 * numbers carry the meaning: an event counts when its number is above model.last, a state
 * reporting a lower number rolls the model back, and an item keeps the number of the event that
 * opened it. The order of the apply calls is therefore part of each test, and several tests
 * compare whole models or item lists to show that nothing else moved.
 */
#include "Conversation/ConversationModel.h"

#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Event = ConversationEvent;
using Item = ConversationItem;

// The payload comes in by value and is moved into the event, so a test can write any payload
// struct straight into the call.
ConversationLine event(qint64 n, Event::Payload payload)
{
    return ConversationLine { ConversationEvent { n, std::move(payload) } };
}

// Keeps "no number reported" apart from "reported 0". With no argument value, last becomes 0 but
// reportedLast stays empty, and the model must not take that as a rollback to 0.
ConversationState stateWith(std::optional<qint64> last)
{
    ConversationState state;
    state.last = last.value_or(0);
    state.reportedLast = last;
    return state;
}

ConversationLine stateLine(std::optional<qint64> last)
{
    return ConversationLine { stateWith(last) };
}

// The default kind is the one the model adds to its streamed text. Tests pass another kind to show
// that it is skipped.
ConversationLine delta(const QString &text, const QString &kind = u"message"_s)
{
    return ConversationLine { ConversationLine::Delta { kind, text } };
}

// The summary is built from the id, so tool("a") carries "sum a" and two tools in one group can be
// told apart. The status starts as "running" and there is no detail, which lets a test see exactly
// what an update changed.
Event::Tool tool(const QString &id, const QString &title = u"edit"_s)
{
    return Event::Tool { id, u"edit"_s, title, u"running"_s, u"sum "_s + id, std::nullopt };
}

// Fills in the id alone. The rest keeps its defaults, so two approvals made with the same id
// compare equal.
ConversationApproval approval(const QString &id)
{
    ConversationApproval a;
    a.id = id;
    return a;
}

// Reduces items to their numbers in list order, which shows which events opened an item and which
// were folded into an older one.
QList<qint64> idsOf(const QList<Item> &items)
{
    QList<qint64> ids;
    for (const Item &item : items)
        ids.append(item.id);
    return ids;
}

// Asking for the tools of an item of another kind throws, so a wrong kind fails the test. The
// result refers into the item and must not outlive it.
const QList<ConversationTool> &toolsOf(const Item &item)
{
    return std::get<Item::Tools>(item.kind).tools;
}

// Both ends are included: withUsers(1, 3) gives items 1, 2 and 3 and leaves last at 3. The range
// has to start above 0, because a new model ignores number 0.
ConversationModel withUsers(qint64 from, qint64 to)
{
    ConversationModel model;
    for (qint64 n = from; n <= to; ++n)
        model.apply(event(n, Event::User { QString::number(n) }));
    return model;
}

} // namespace

TEST(ConversationModelTest, NewModelIsOfflineAndEmpty)
{
    const ConversationModel model;
    // The model counts as offline until a state has been applied.
    EXPECT_EQ(model.status(), ConversationModel::Status { ConversationModel::Offline {} });
    EXPECT_FALSE(model.canSend());
    EXPECT_FALSE(model.steers());
    EXPECT_FALSE(model.caughtUp());
    EXPECT_TRUE(model.current().isEmpty());
    EXPECT_TRUE(model.earlier().isEmpty());
    EXPECT_FALSE(model.lastPrompt());
    EXPECT_FALSE(model.unshownApproval());
    // The stream starts out cut, so pieces that arrive before the model knows where it stands are
    // dropped.
    EXPECT_TRUE(model.streamCut);
    EXPECT_EQ(model.last, 0);
}

// Pieces are appended only while streamCut is false. A progress line opens the stream and sets the
// text so far, and the end of the connection closes it and throws the text away.
TEST(ConversationModelTest, DeltasAreTakenOnlyWhileTheStreamIsOpen)
{
    ConversationModel model;
    // The piece is lost for good: it does not turn up in the text once the stream opens below.
    model.apply(delta(u"lost"_s));
    EXPECT_FALSE(model.streaming);

    model.apply(ConversationLine { ConversationLine::Progress { u"Hello"_s, u"thinking"_s } });
    model.apply(delta(u", world"_s));
    // The kind is compared exactly, so both "thought" and "Message" with a capital are skipped.
    // Only ", world" joins "Hello".
    model.apply(delta(u"ignored"_s, u"thought"_s));
    model.apply(delta(u"ignored"_s, u"Message"_s));
    EXPECT_EQ(model.streaming, u"Hello, world"_s);
    EXPECT_FALSE(model.streamCut);

    // A delta changes nothing but the streamed text.
    ConversationModel expected = model;
    model.apply(delta(u"!"_s));
    expected.streaming = u"Hello, world!"_s;
    EXPECT_EQ(model, expected);

    model.connectionEnded();
    EXPECT_FALSE(model.streaming);
    EXPECT_TRUE(model.streamCut);
    model.apply(delta(u"after end"_s));
    EXPECT_FALSE(model.streaming);

    // A progress line without message text still opens the stream but leaves streaming unset. An
    // open stream and a started message are separate facts.
    model.apply(ConversationLine { ConversationLine::Progress { QString(), u"x"_s } });
    EXPECT_FALSE(model.streaming);
    EXPECT_FALSE(model.streamCut);
}

// After a state arrives, cutAt holds the number it reported. Events up to that number are replay,
// and pieces stay shut out until an event goes beyond it.
TEST(ConversationModelTest, StreamResumesOnlyAfterAnEventNewerThanTheReportedLast)
{
    ConversationModel model;
    // The new model is at 0 and the state reports 5, so events 1 to 5 may still be replayed.
    model.apply(stateLine(5));
    EXPECT_EQ(model.cutAt, 5);

    // A second state while still cut keeps the first number.
    model.apply(stateLine(7));
    EXPECT_EQ(model.cutAt, 5);

    // Event 5 is applied, since 5 is above last, but it is not above cutAt, so the stream stays
    // cut and the next piece is dropped.
    model.apply(event(5, Event::Thought { u"t"_s }));
    EXPECT_TRUE(model.streamCut);
    model.apply(delta(u"no"_s));
    EXPECT_FALSE(model.streaming);

    // 6 is above 5, so the replay is over: the cut ends and cutAt is emptied with it.
    model.apply(event(6, Event::Thought { u"t"_s }));
    EXPECT_FALSE(model.streamCut);
    EXPECT_FALSE(model.cutAt);
    model.apply(delta(u"yes"_s));
    EXPECT_EQ(model.streaming, u"yes"_s);

    // The final message drops the streamed text.
    model.apply(event(7, Event::Message { u"yes."_s }));
    EXPECT_FALSE(model.streaming);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(model.items.last(), (Item { 7, Item::Message { u"yes."_s }, std::nullopt }));
}

TEST(ConversationModelTest, EventsNotNewerThanLastAreIgnoredEntirely)
{
    ConversationModel fresh;
    // A new model has last at 0, and 0 is not above 0, so the event leaves no trace. The first
    // number that counts is 1.
    fresh.apply(event(0, Event::User { u"zero"_s }));
    EXPECT_EQ(fresh, ConversationModel {});

    ConversationModel model = withUsers(1, 3);
    // The refusal is there to be lost: an event that is applied clears it, so its survival shows
    // that the stale events were skipped before any side effect.
    model.apply(ConversationLine { ConversationRefusal { u"credits_exhausted"_s, {}, {}, {} } });
    const ConversationModel before = model;
    model.apply(event(2, Event::User { u"again"_s }));
    // Number 3 equals last and is stale too. Had it been applied, this clear would have emptied
    // the list.
    model.apply(event(3, Event::Cleared { true }));
    EXPECT_EQ(model, before);

    // A held event makes no item, yet it is applied: last moves to 4 and the refusal goes.
    model.apply(event(4, Event::Held { u"terminal"_s }));
    EXPECT_EQ(model.last, 4);
    EXPECT_FALSE(model.refusal);
    EXPECT_EQ(model.items, before.items);
}

TEST(ConversationModelTest, StateWithLowerLastRollsBack)
{
    ConversationModel model = withUsers(1, 9);
    // No number was reported, so nothing is rolled back, although the state's plain last field
    // reads 0.
    model.apply(stateLine(std::nullopt));
    EXPECT_EQ(idsOf(model.items).size(), 9);
    EXPECT_EQ(model.last, 9);

    // A higher number does not raise model.last, which follows applied events only. The model is
    // at 9 of 12 and so is not caught up.
    model.apply(stateLine(12));
    EXPECT_EQ(model.last, 9);
    EXPECT_FALSE(model.caughtUp());

    // 4 is below 9, so items 5 to 9 go and last drops to 4. That equals the reported number, which
    // makes the model caught up again.
    model.apply(stateLine(4));
    EXPECT_EQ(idsOf(model.items), (QList<qint64> { 1, 2, 3, 4 }));
    EXPECT_EQ(model.last, 4);
    EXPECT_TRUE(model.caughtUp());
    // Gives the number to fall back to, and only for a report strictly below the current one: 9
    // against 4 gives 4, while 4 against 4 or a missing report gives nothing.
    EXPECT_EQ(ConversationModel::wentBack(9, stateWith(4)), 4);
    EXPECT_FALSE(ConversationModel::wentBack(4, stateWith(4)));
    EXPECT_FALSE(ConversationModel::wentBack(9, stateWith(std::nullopt)));

    // Events under the dropped numbers are applied anew.
    model.apply(event(5, Event::User { u"new five"_s }));
    EXPECT_EQ(model.items.last(), (Item { 5, Item::User { u"new five"_s }, std::nullopt }));
}

// Neighbouring tool calls share one item under the first call's number. Tool ids may repeat across
// groups, so an update has to pick one, and it takes the newest.
TEST(ConversationModelTest, ToolsGroupAndUpdatesFindTheNewestTool)
{
    ConversationModel model;
    model.apply(event(3, tool(u"a"_s)));
    model.apply(event(4, tool(u"b"_s)));
    ASSERT_EQ(idsOf(model.items), (QList<qint64> { 3 }));
    EXPECT_EQ(toolsOf(model.items[0]).size(), 2);

    // The message stands between the calls, so the next tool opens a group of its own instead of
    // joining item 3.
    model.apply(event(5, Event::Message { u"m"_s }));
    model.apply(event(6, tool(u"a"_s)));
    ASSERT_EQ(idsOf(model.items), (QList<qint64> { 3, 5, 6 }));

    // There are now two tools "a". The update reaches the one in item 6, and the fields it leaves
    // out keep their values, so only the status changes.
    model.apply(event(7, Event::ToolUpdate { u"a"_s, u"done"_s, {}, {}, {} }));
    EXPECT_EQ(
        toolsOf(model.items[2])[0], (ConversationTool { u"a"_s, u"edit"_s, u"edit"_s, u"done"_s, u"sum a"_s, {} }));
    EXPECT_EQ(toolsOf(model.items[0])[0].status, u"running"_s);

    // "b" exists only in item 3, so the search goes back past the newer items. Its status is left
    // out here and stays "running".
    model.apply(event(8, Event::ToolUpdate { u"b"_s, {}, u"Edit b"_s, u"changed"_s, u"diff"_s }));
    EXPECT_EQ(toolsOf(model.items[0])[1],
        (ConversationTool { u"b"_s, u"edit"_s, u"Edit b"_s, u"running"_s, u"changed"_s, u"diff"_s }));

    const QList<Item> before = model.items;
    // An update for an unknown id creates nothing, but its number is still used up and last
    // becomes 9.
    model.apply(event(9, Event::ToolUpdate { u"zzz"_s, u"done"_s, {}, {}, {} }));
    EXPECT_EQ(model.items, before);
    EXPECT_EQ(model.last, 9);
}

// For the titles of team tools, the shown summary is worked out from title and detail, and the
// summary in the event is set aside.
TEST(ConversationModelTest, TeamToolCallsShowTheTeamSummary)
{
    ConversationModel model;
    Event::Tool call = tool(u"t"_s, u"larkwell.send_message"_s);
    call.detail = u"Sent to Bob Jones. Done"_s;
    model.apply(event(1, call));
    // The name is taken from the detail, between "Sent to" and the full stop, and replaces the
    // "sum t" that the call carried.
    EXPECT_EQ(toolsOf(model.items[0])[0].summary, u"Message · Bob Jones"_s);

    // An update's own summary yields to the team summary of the updated title and detail.
    model.apply(event(2, Event::ToolUpdate { u"t"_s, {}, u"delegate_task"_s, u"plain"_s, u"Given to Ann."_s }));
    // The title has no prefix this time and is still recognised as a team tool.
    EXPECT_EQ(toolsOf(model.items[0])[0].summary, u"Give a task · Ann"_s);

    // "edit" is no team title, so the update's own summary is shown again.
    model.apply(event(3, Event::ToolUpdate { u"t"_s, {}, u"edit"_s, u"plain"_s, {} }));
    EXPECT_EQ(toolsOf(model.items[0])[0].summary, u"plain"_s);
}

// A group keeps its first number however many later calls join it. A rollback that looked at item
// numbers alone would leave tools from dropped events inside it.
TEST(ConversationModelTest, RollbackDropsToolsLaterEventsAddedToAnOlderItem)
{
    const QList<ConversationLine> log {
        event(3, tool(u"a"_s)),
        event(4, tool(u"b"_s)),
        event(5, tool(u"c"_s)),
    };
    ConversationModel once;
    for (const ConversationLine &line : log)
        once.apply(line);

    ConversationModel replayed = once;
    // Item 3 holds a, b and c from events 3, 4 and 5. Rolling back to 3 keeps the item but takes b
    // and c out of it.
    replayed.apply(stateLine(3));
    ASSERT_EQ(idsOf(replayed.items), (QList<qint64> { 3 }));
    ASSERT_EQ(toolsOf(replayed.items[0]).size(), 1);
    EXPECT_EQ(toolsOf(replayed.items[0])[0].id, u"a"_s);

    // With last back at 3, events 4 and 5 count as new. Had b and c stayed in the group, this
    // replay would add them a second time.
    replayed.apply(log[1]);
    replayed.apply(log[2]);
    EXPECT_EQ(replayed.items, once.items);
    EXPECT_EQ(toolsOf(replayed.items[0]).size(), 3);

    // Rolling back below the item removes it whole; rolling back at the newest keeps all.
    ConversationModel whole = once;
    whole.apply(stateLine(5));
    EXPECT_EQ(whole.items, once.items);
    whole.apply(stateLine(2));
    EXPECT_TRUE(whole.items.isEmpty());
}

// A plan directly after a plan overwrites its entries, and an answer goes to the newest approval
// with its id.
TEST(ConversationModelTest, PlansReplaceTheLastPlanAndAnswersMarkTheNewestApproval)
{
    ConversationModel model;
    const QList<ConversationPlanEntry> first { { u"one"_s, u"pending"_s } };
    const QList<ConversationPlanEntry> second { { u"one"_s, u"completed"_s }, { u"two"_s, u"pending"_s } };
    model.apply(event(7, Event::Plan { first }));
    // Item 7 takes over the entries of event 8 and keeps its own number.
    model.apply(event(8, Event::Plan { second }));
    ASSERT_EQ(idsOf(model.items), (QList<qint64> { 7 }));
    EXPECT_EQ(std::get<Item::Plan>(model.items[0].kind).entries, second);
    model.apply(event(9, Event::User { u"u"_s }));
    // The last item is now the user's, so this plan opens item 10 and leaves the plan in item 7
    // alone.
    model.apply(event(10, Event::Plan { first }));
    EXPECT_EQ(idsOf(model.items), (QList<qint64> { 7, 9, 10 }));

    model.apply(event(11, Event::Approval { approval(u"ap"_s) }));
    // The same approval id appears in items 11 and 12, so the answers below must choose between
    // them.
    model.apply(event(12, Event::Approval { approval(u"ap"_s) }));
    model.apply(event(13, Event::Answered { u"ap"_s, u"yes"_s }));
    // A second answer to the same approval replaces the first: item 12 ends with "no", and item 11
    // stays unanswered.
    model.apply(event(14, Event::Answered { u"ap"_s, u"no"_s }));
    model.apply(event(15, Event::Answered { u"other"_s, u"yes"_s }));
    EXPECT_EQ(model.items[3], (Item { 11, Item::Approval { approval(u"ap"_s), std::nullopt }, std::nullopt }));
    EXPECT_EQ(model.items[4], (Item { 12, Item::Approval { approval(u"ap"_s), u"no"_s }, std::nullopt }));
    // Items 7, 9, 10, 11 and 12. Answers add no item of their own, not even the one for an unknown
    // approval.
    EXPECT_EQ(model.items.size(), 5);
}

// A turn event may carry its own time; without one the time comes from the clock passed to apply.
// The test clock makes both cases exact.
TEST(ConversationModelTest, TurnTimes)
{
    test::TestClock clock;
    const QDateTime t0 = clock.now();
    const QDateTime stamped(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC);
    ConversationModel model;

    // No turn was running, so this end has no start to pair with and records no finished turn.
    model.apply(event(1, Event::Turn { false, {}, {} }), clock);
    EXPECT_FALSE(model.lastTurnStartedAt);
    EXPECT_FALSE(model.lastTurnEndedAt);

    model.apply(ConversationLine { ConversationLine::Progress { u"x"_s, {} } });
    model.apply(event(2, Event::Turn { true, {}, {} }), clock);
    EXPECT_EQ(model.turnStartedAt, t0);
    EXPECT_EQ(model.streaming, u"x"_s);
    // A second start while a turn runs replaces the start time, here with the event's own stamp
    // instead of the clock's.
    model.apply(event(3, Event::Turn { true, {}, stamped }), clock);
    EXPECT_EQ(model.turnStartedAt, stamped);

    clock.advance(std::chrono::seconds(30));
    // The end brings no time, so it gets the clock's, 30 seconds after t0. It also moves the
    // running start to the last turn and drops the streamed text.
    model.apply(event(4, Event::Turn { false, u"done"_s, {} }), clock);
    EXPECT_FALSE(model.turnStartedAt);
    EXPECT_FALSE(model.streaming);
    EXPECT_EQ(model.lastTurnStartedAt, stamped);
    EXPECT_EQ(model.lastTurnEndedAt, t0.addSecs(30));

    // An end without a start keeps the last finished turn.
    model.apply(event(5, Event::Turn { false, {}, stamped }), clock);
    EXPECT_EQ(model.lastTurnEndedAt, t0.addSecs(30));
}

// Cleared { false } leaves a marker and turns what came before into earlier items; Cleared { true
// } removes the items altogether.
TEST(ConversationModelTest, ClearingMarksOrEmpties)
{
    ConversationModel model = withUsers(1, 3);
    model.apply(ConversationLine { ConversationLine::Task { ConversationTask { u"n"_s, u"s"_s } } });
    model.apply(ConversationLine { ConversationLine::Usage { { 5, 10 } } });
    model.apply(event(4, Event::Turn { true, {}, QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC) }));
    // The finished-turn times are set by hand so that the turn from event 4 is still running. The
    // clear can then be seen to drop the one and keep the other.
    model.lastTurnStartedAt = model.turnStartedAt;
    model.lastTurnEndedAt = model.turnStartedAt;

    // The marker is item 5 and belongs to the earlier items itself. Number 4 is missing from them
    // because a turn event makes no item.
    model.apply(event(5, Event::Cleared { false }));
    EXPECT_TRUE(model.current().isEmpty());
    EXPECT_EQ(idsOf(model.earlier()), (QList<qint64> { 1, 2, 3, 5 }));
    EXPECT_FALSE(model.task);
    EXPECT_FALSE(model.lastTurnStartedAt);
    EXPECT_FALSE(model.lastTurnEndedAt);
    EXPECT_TRUE(model.turnStartedAt);
    EXPECT_TRUE(model.context);

    model.apply(event(6, Event::User { u"six"_s }));
    EXPECT_EQ(idsOf(model.current()), (QList<qint64> { 6 }));
    EXPECT_EQ(idsOf(model.earlier()), (QList<qint64> { 1, 2, 3, 5 }));
    EXPECT_EQ(model.lastPrompt(), u"six"_s);

    model.apply(ConversationLine { ConversationLine::Progress { u"x"_s, {} } });
    // This clear takes the older items from before the marker as well, along with the streamed
    // text.
    model.apply(event(7, Event::Cleared { true }));
    EXPECT_TRUE(model.items.isEmpty());
    EXPECT_TRUE(model.current().isEmpty());
    EXPECT_TRUE(model.earlier().isEmpty());
    EXPECT_FALSE(model.streaming);
}

// Each event uses the next number, so a gap in the expected items points to an event that makes
// none.
TEST(ConversationModelTest, SmallEventsMakeTheirItems)
{
    DeliveredTurn turn = DeliveredTurn::of(u"hello"_s, DeliveredSender {}, std::nullopt);
    ConversationModel model;
    model.apply(event(1, Event::User { u"typed"_s }));
    // The item shows the turn's body and keeps the whole turn beside it. Items from other events
    // have nothing in that place.
    model.apply(event(2, Event::Delivered { turn }));
    model.apply(event(3, Event::Thought { u"hm"_s }));
    // This kind of notice makes no item, which is why 4 is missing below. Other notices keep their
    // text and lose their kind.
    model.apply(event(4, Event::Notice { u"continued_in_terminal"_s, u"gone"_s }));
    model.apply(event(5, Event::Notice { u"other"_s, u"note"_s }));
    model.apply(event(6, Event::NotSignedIn { u"rt"_s, u"sign in"_s }));
    // An event of an unknown kind is kept as an item that carries the kind's name, so it is not
    // silently lost.
    model.apply(event(7, Event::Unknown { u"sparkle"_s }));

    const QList<Item> expected {
        { 1, Item::User { u"typed"_s }, std::nullopt },
        { 2, Item::User { turn.body }, turn },
        { 3, Item::Thought { u"hm"_s }, std::nullopt },
        { 5, Item::Notice { u"note"_s }, std::nullopt },
        { 6, Item::NotConnected { u"rt"_s }, std::nullopt },
        { 7, Item::Unknown { u"sparkle"_s }, std::nullopt },
    };
    EXPECT_EQ(model.items, expected);
    EXPECT_EQ(model.last, 7);
    // The delivered turn is newer, but only typed prompts count.
    EXPECT_EQ(model.lastPrompt(), u"typed"_s);
}

// The first match wins: a terminal holder, then a waiting approval, then a running turn, then
// idle. Sending is possible only when idle.
TEST(ConversationModelTest, StatusFollowsTheState)
{
    struct Case
    {
        const char *name;
        QString holder;
        QString turn;
        bool withApproval;
        ConversationModel::Status status;
        bool canSend;
    };
    const ConversationApproval ap = approval(u"ap"_s);
    // Holder and turn are compared exactly, so "Terminal" and "Running" in the last row match
    // neither check and the status is idle.
    const Case cases[] = {
        { "terminal beats approval", u"terminal"_s, u"idle"_s, true, ConversationModel::HeldByTerminal {}, false },
        { "approval beats running", u"chat"_s, u"running"_s, true, ConversationModel::NeedsOK { ap }, false },
        { "running", u"chat"_s, u"running"_s, false, ConversationModel::Working {}, false },
        { "idle", u"chat"_s, u"idle"_s, false, ConversationModel::Idle {}, true },
        { "case-sensitive holder", u"Terminal"_s, u"Running"_s, false, ConversationModel::Idle {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConversationState state;
        state.holder = c.holder;
        state.turn = c.turn;
        if (c.withApproval)
            state.approval = ap;
        // Each row gets a new model, so no status carries over from the row before.
        ConversationModel model;
        model.apply(ConversationLine { state });
        EXPECT_EQ(model.status(), c.status);
        EXPECT_EQ(model.canSend(), c.canSend);
    }
}

TEST(ConversationModelTest, CommandsMatchTheTypedPrefix)
{
    ConversationState state;
    state.commands = { { u"review"_s, u"r"_s, {} }, { u"Reset"_s, u"x"_s, {} }, { u"help"_s, u"h"_s, {} } };
    ConversationModel model;
    // The commands come from the state, so before the first state even a bare slash finds none.
    EXPECT_TRUE(model.commands(u"/"_s).isEmpty());
    model.apply(ConversationLine { state });

    auto names = [&](const QString &typed) {
        QStringList found;
        for (const ConversationCommand &command : model.commands(typed))
            found.append(command.name);
        return found;
    };
    struct Case
    {
        QString typed;
        QStringList expected;
    };
    // The text must start with a slash, and the rest is matched as a prefix of the name without
    // regard to case. "/RE" finds "review" and "Reset" in the state's order, while "RE" and " /re"
    // find nothing.
    const Case cases[] = {
        { u"/"_s, { u"review"_s, u"Reset"_s, u"help"_s } },
        { u"/RE"_s, { u"review"_s, u"Reset"_s } },
        { u"/res"_s, { u"Reset"_s } },
        { u"/x"_s, {} },
        { u"RE"_s, {} },
        { QString(), {} },
        { u" /re"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(names(c.typed), c.expected);
    }
}

TEST(ConversationModelTest, StateDerivedValues)
{
    ConversationModel model;
    ConversationState state = stateWith(2);
    state.approval = approval(u"ap"_s);
    state.accepts = { u"steer"_s };
    model.apply(ConversationLine { ConversationRefusal { u"agent_unavailable"_s, u"starting"_s, {}, {} } });
    ASSERT_TRUE(model.refusal);
    // A state clears a refusal, just as an applied event does.
    model.apply(ConversationLine { state });
    EXPECT_FALSE(model.refusal);
    EXPECT_TRUE(model.steers());
    // The state names an approval that no item shows yet, so the model offers it separately.
    EXPECT_EQ(model.unshownApproval(), approval(u"ap"_s));

    // An approval item with another id does not count as showing this one; the ids have to match.
    model.apply(event(1, Event::Approval { approval(u"other"_s) }));
    EXPECT_EQ(model.unshownApproval(), approval(u"ap"_s));
    model.apply(event(2, Event::Approval { approval(u"ap"_s) }));
    EXPECT_FALSE(model.unshownApproval());
    // The state's approval stays until a state says otherwise.
    EXPECT_EQ(model.state->approval, approval(u"ap"_s));

    model.apply(ConversationLine { ConversationRefusal { u"x"_s, {}, {}, {} } });
    // Opening a link drops the refusal at once, before any line has arrived.
    model.linkOpened();
    EXPECT_FALSE(model.refusal);
}

TEST(ConversationModelTest, ModelsUsageAndTask)
{
    ConversationModel model;
    const ConversationRunningModel named { std::nullopt, u"Big"_s, u"d"_s };
    model.apply(ConversationLine { ConversationLine::Models { named } });
    EXPECT_EQ(model.runningModel, named);
    const ConversationRunningModel byId { u"m1"_s, std::nullopt, std::nullopt };
    model.apply(ConversationLine { ConversationLine::Models { byId } });
    EXPECT_EQ(model.runningModel, byId);
    // A description alone does not name a model. The line still counts, so the earlier value is
    // cleared and not kept.
    model.apply(ConversationLine { ConversationLine::Models { { std::nullopt, std::nullopt, u"only"_s } } });
    EXPECT_FALSE(model.runningModel);

    model.apply(ConversationLine { ConversationLine::Usage { { 3, 9 } } });
    EXPECT_EQ(model.context, (ConversationContext { 3, 9 }));

    model.apply(ConversationLine { ConversationLine::Task { ConversationTask { u"n"_s, u"s"_s } } });
    EXPECT_EQ(model.task, (ConversationTask { u"n"_s, u"s"_s }));
    // A task line without a task is how the current task is taken away.
    model.apply(ConversationLine { ConversationLine::Task { std::nullopt } });
    EXPECT_FALSE(model.task);
}
