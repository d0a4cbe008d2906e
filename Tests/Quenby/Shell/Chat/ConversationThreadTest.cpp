/*
 * Drives a conversation thread through its store, its props and its scroll bar, and checks which
 * rows it draws, rebuilds, moves and keeps. A ThreadWorld holds the store and a clock the tests
 * advance by hand; seeded lines become the store's model, and later changes reach the thread
 * through setModel, inject or the stream. Tests about content use layOut, while those about
 * scrolling use showAt, which also runs the event loop. The counters in the thread's state, such
 * as jump and kept, are compared before and after a step, so the order of steps within a test
 * matters.
 */
#include "Shell/Chat/ConversationThread.h"

#include "Testing/CanvasProbe.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/DeliveredBlock.h"
#include "Shell/Chat/Approval/RecordedApprovalCard.h"
#include "Shell/Chat/WorkingLine.h"
#include "Shell/Chat/LatestPill.h"
#include "Shell/Chat/NotConnectedCard.h"
#include "Shell/Chat/PromptBubble.h"
#include "Shell/Chat/StreamingRow.h"
#include "Shell/Chat/ThreadDivider.h"
#include "Shell/Chat/ThreadEarlierBar.h"
#include "Shell/Chat/ThreadPlainButton.h"
#include "Shell/Chat/ThreadRow.h"
#include "Shell/Models/ConversationStream.h"
#include "Shell/Kit/KitButton.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "ThreadFixture.h"

#include <QHash>
#include <QLabel>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Ids come in drawing order, so the first one tells where the drawn window starts: 75 items with
// 40 drawn begin at id 36.
QList<qint64> rowIds(const ConversationThread &thread)
{
    QList<qint64> ids;
    for (const ThreadRow *row : thread.itemRows())
        ids.append(row->props().item.id);
    return ids;
}

// Counts how often each watched widget is moved or resized.
class ThreadRowsPlaced final : public QObject
{
public:
    QHash<const QObject *, int> times;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A widget has no entry until its first move or resize, and ++ then starts it from 0.
        // Reading a widget that never moved with value() therefore gives 0 as well.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            ++times[watched];
        // The base filter returns false, so the event still reaches the widget. Returning true
        // would swallow it and change the layout being measured.
        return QObject::eventFilter(watched, event);
    }
};

// Sums over the rows the thread holds now. A row that leaves takes its count with it, so a
// difference between two totals means rebuilds only while the same rows stay.
int totalBuilds(const ConversationThread &thread)
{
    int builds = 0;
    for (const ThreadRow *row : thread.itemRows())
        builds += row->builds();
    return builds;
}

// The model with the text of item `id` replaced.
ConversationModel withText(ConversationModel model, qint64 id, const QString &text)
{
    // The model is a copy, so the store keeps its old one until setModel hands over the new one,
    // and the thread has a difference to find.
    for (ConversationItem &item : model.items) {
        if (item.id == id)
            item.kind = ConversationItem::Message { text };
    }
    return model;
}

// Guards the cost of an update: the first drawing builds 2000 rows, and changing one item brings
// the total to 2001. Without the reuse of unchanged rows, each new reply in a long conversation
// would build them all again.
TEST(ConversationThreadTest, OneChangedItemOfTwoThousandRebuildsOneRow)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(2000));
    auto thread = world.thread(ConversationStyle::card(1));
    ASSERT_EQ(thread->itemRows().size(), 2000);
    const int before = totalBuilds(*thread);
    EXPECT_EQ(before, 2000);

    world.store->setModel(withText(world.store->model(), 1000, u"A new answer"_s));
    EXPECT_EQ(thread->lastRebuilt(), 1);
    EXPECT_EQ(totalBuilds(*thread), before + 1);
    // Ids start at 1 and rows at 0, so item 1000 is the row at 999. Its two builds are the first
    // drawing and the changed text.
    const ThreadRow *changed = thread->itemRows().at(999);
    EXPECT_EQ(changed->props().item.id, 1000);
    EXPECT_EQ(changed->builds(), 2);

    // The same model published again rebuilds nothing.
    world.store->setModel(withText(world.store->model(), 1000, u"A newer answer"_s));
    ConversationModel same = world.store->model();
    // The models differ in last while their items are alike, so a change that touches no item has
    // to cost no row. The edit just before rebuilt a row, which keeps the 0 below from being a
    // leftover.
    same.last += 1;
    world.store->setModel(same);
    EXPECT_EQ(thread->lastRebuilt(), 0);
}

// One props value is carried along and changed a field at a time, so each count of 30 belongs to
// the field set just before it. Setting an equal style first shows that styles are compared by
// value: a freshly made card(1) rebuilds nothing.
TEST(ConversationThreadTest, StyleNameAndConnectFlagEachRebuildEveryRow)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(30));
    auto thread = world.thread(ConversationStyle::card(1));
    ConversationThread::Props props = thread->props();
    props.style = ConversationStyle::card(1);
    thread->setProps(props);
    EXPECT_EQ(thread->lastRebuilt(), 0);

    props.style = ConversationStyle::card(1.25);
    thread->setProps(props);
    EXPECT_EQ(thread->lastRebuilt(), 30);
    props.agentName = u"Grace"_s;
    thread->setProps(props);
    EXPECT_EQ(thread->lastRebuilt(), 30);
    // The actions hold no handlers, yet supplying them is enough to rebuild the rows.
    props.connectActions = ConnectActions {};
    thread->setProps(props);
    EXPECT_EQ(thread->lastRebuilt(), 30);
    // New insets move the column, not the rows.
    props.bottomInset = 80;
    thread->setProps(props);
    EXPECT_EQ(thread->lastRebuilt(), 0);
}

// With 75 items the page draws 40 and holds 35. The first request draws 60 and leaves 15, so the
// button then offers 15 rather than 20, and the second request draws all 75 and hides it.
TEST(ConversationThreadTest, PageDrawsTheNewestFortyAndRevealsTwentyMorePerRequest)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(75));
    auto thread = world.thread(ConversationStyle::page());
    layOut(*thread, 900);
    EXPECT_EQ(rowIds(*thread).first(), 36);
    EXPECT_EQ(thread->itemRows().size(), 40);
    ThreadPlainButton *more = byIdentifier<ThreadPlainButton>(*thread, u"chat-show-earlier"_s);
    ASSERT_TRUE(more);
    EXPECT_TRUE(shownIn(*thread, more));
    EXPECT_EQ(more->props().title, u"Show 20 earlier messages"_s);
    EXPECT_EQ(more->accessibleName(), u"Show 20 earlier messages"_s);

    // The rows drawn before the batch, and how often each is moved or resized by it.
    const QList<ThreadRow *> before = thread->itemRows();
    ThreadRowsPlaced placed;
    // The filters go on after layOut, so the first placing of the rows is not counted and any
    // entry comes from the reveal.
    for (ThreadRow *row : before)
        row->installEventFilter(&placed);

    more->click();
    EXPECT_EQ(thread->itemRows().size(), 60);
    // kept rises by one for each batch that reveals something; the request with nothing held,
    // further down, leaves it at 2.
    EXPECT_EQ(thread->state().kept, 1);
    // The batch is laid out at once, before the event loop runs: every row shown, each below
    // the one before it with the thread's spacing between them.
    const QList<ThreadRow *> revealed = thread->itemRows();
    // Widgets stand on whole pixels while the style's spacing need not be whole, so the expected
    // gap is rounded first.
    const int spacing = int(std::round(ConversationStyle::page().spacing));
    for (qsizetype i = 0; i < revealed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(revealed.at(i)->isVisibleTo(thread.get()));
        if (i > 0) {
            EXPECT_EQ(revealed.at(i)->mapTo(thread.get(), QPoint()).y(),
                revealed.at(i - 1)->mapTo(thread.get(), QPoint(0, revealed.at(i - 1)->height())).y() + spacing);
        }
    }
    // Rows above the drawn ones lay out what they join, not the newest rows, which stay put.
    for (qsizetype i = before.size() - 10; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed.times.value(before.at(i)), 0);
    }
    EXPECT_EQ(more->props().title, u"Show 15 earlier messages"_s);
    thread->showEarlier();
    EXPECT_EQ(thread->itemRows().size(), 75);
    EXPECT_EQ(thread->state().kept, 2);
    EXPECT_FALSE(shownIn(*thread, more));
    // Nothing held: a further request is no batch.
    thread->showEarlier();
    EXPECT_EQ(thread->state().kept, 2);

    thread->setShown(40);
    // Removing the 34 oldest of 75 leaves 41 items against a window of 40, so one is held. That is
    // the case where the button's title needs the singular.
    world.store->setModel([&] {
        ConversationModel model = world.store->model();
        model.items.remove(0, 34);
        return model;
    }());
    EXPECT_EQ(thread->held(), 1);
    EXPECT_EQ(more->props().title, u"Show 1 earlier message"_s);
}

// Two requests grow the window from 40 to 60 to 80. Time spent away from the bottom does not
// count, so five seconds there change nothing; the wait starts on reaching the bottom and ends at
// 1500 ms, not at 1499. Shrinking earlier would take rows away from a reader who is still looking
// at them.
TEST(ConversationThreadTest, WindowShrinksBackAfterOneAndAHalfSecondsAtTheBottom)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(100));
    auto thread = world.thread(ConversationStyle::page());
    thread->showEarlier();
    thread->showEarlier();
    ASSERT_EQ(thread->itemRows().size(), 80);

    thread->setAtBottom(false);
    world.time.advance(5s);
    EXPECT_EQ(thread->itemRows().size(), 80);
    thread->setAtBottom(true);
    world.time.advance(1499ms);
    EXPECT_EQ(thread->itemRows().size(), 80);
    world.time.advance(1ms);
    EXPECT_EQ(thread->itemRows().size(), 40);
    EXPECT_EQ(thread->state().shown, 40);
    // 100 items with the newest 40 drawn start at id 100 - 40 + 1 = 61.
    EXPECT_EQ(rowIds(*thread).first(), 61);
}

// A card has no window: all 75 items are drawn where a page would stop at 40. With nothing held, a
// request for earlier messages is no batch, so kept stays at 0.
TEST(ConversationThreadTest, CardDrawsEveryCurrentItemWithoutAnEarlierMessagesControl)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(75));
    auto thread = world.thread(ConversationStyle::card(1));
    EXPECT_EQ(thread->itemRows().size(), 75);
    EXPECT_EQ(thread->held(), 0);
    EXPECT_FALSE(shownIn(*thread, thread->showEarlierButton()));
    thread->showEarlier();
    EXPECT_EQ(thread->state().kept, 0);
}

TEST(ConversationThreadTest, EverythingBeforeTheLastClearIsFoldedUntilAskedFor)
{
    ThreadWorld world;
    world.seed({ ThreadLines::user(1, u"old"_s), ThreadLines::message(2, u"old reply"_s), ThreadLines::cleared(3),
        ThreadLines::user(4, u"new"_s) });
    auto thread = world.thread(ConversationStyle::page());
    layOut(*thread, 800);
    // The clear marker, id 3, belongs to the folded part along with the items before it. While
    // folded, the bar draws the divider in its place; once shown, row 3 draws it and the bar's own
    // divider goes, so the reader does not see two.
    EXPECT_EQ(rowIds(*thread), (QList<qint64> { 4 }));
    ThreadEarlierBar *bar = thread->earlierBar();
    ASSERT_TRUE(shownIn(*thread, bar));
    EXPECT_TRUE(shownIn(*thread, bar->divider()));
    EXPECT_EQ(bar->divider()->props().text, u"Cleared: a new conversation starts here"_s);
    // A divider narrower than its minimum hint would cut its text.
    EXPECT_GE(bar->divider()->width(), bar->divider()->minimumSizeHint().width());
    EXPECT_EQ(bar->button()->props().title, u"Show the earlier conversation"_s);

    bar->button()->click();
    EXPECT_TRUE(thread->state().showingEarlier);
    EXPECT_EQ(rowIds(*thread), (QList<qint64> { 1, 2, 3, 4 }));
    EXPECT_FALSE(shownIn(*thread, bar->divider()));
    EXPECT_EQ(bar->button()->props().title, u"Hide the earlier conversation"_s);
    // The earlier part's own marker draws the divider, above the bar.
    EXPECT_TRUE(qobject_cast<ThreadDivider *>(thread->itemRows().at(2)->content()));

    bar->button()->click();
    EXPECT_EQ(rowIds(*thread), (QList<qint64> { 4 }));
}

// jump is a counter that rises by one for each request to go to the end. A send raises it to 1 and
// the user's own new prompt to 2, while a reply and a turn delivered from another agent leave it,
// as neither is something the reader just wrote.
TEST(ConversationThreadTest, SendsAndOwnNewPromptsJumpToTheEndButDeliveredTurnsDoNot)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(4));
    auto thread = world.thread(ConversationStyle::page());
    EXPECT_EQ(thread->state().jump, 0);

    world.store->setSends(1);
    EXPECT_EQ(thread->state().jump, 1);

    world.store->inject(ThreadLines::message(5, u"reply"_s));
    EXPECT_EQ(thread->state().jump, 1);
    world.store->inject(ThreadLines::user(6, u"another question"_s));
    EXPECT_EQ(thread->state().jump, 2);
    world.store->inject(ThreadLines::delivered(7, u"Message from Ada:\nHi"_s, u"Ada"_s));
    EXPECT_EQ(thread->state().jump, 2);
    // The same last item drawn again is no new prompt.
    thread->setShown(60);
    EXPECT_EQ(thread->state().jump, 2);
}

// Zooming changes the height of the rows, which would leave a reader at the bottom somewhere above
// it. So a zoom at the bottom raises jump, and one made while reading further up does not, as it
// would pull the reader away.
TEST(ConversationThreadTest, ZoomingACardAtTheBottomKeepsTheEndInView)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(4));
    auto thread = world.thread(ConversationStyle::card(1));
    ConversationThread::Props props = thread->props();
    props.style = ConversationStyle::card(1.5);
    thread->setProps(props);
    EXPECT_EQ(thread->state().jump, 1);

    thread->setAtBottom(false);
    props.style = ConversationStyle::card(0.5);
    thread->setProps(props);
    EXPECT_EQ(thread->state().jump, 1);
}

TEST(ConversationThreadTest, LatestPillShowsOnlyWhileAwayAndNamesWhatWaitsBelow)
{
    ThreadWorld world;
    world.seed({ ThreadLines::user(1, u"go"_s), ThreadLines::state(u"running"_s, 1) });
    auto thread = world.thread(ConversationStyle::page());
    layOut(*thread, 800);
    KitButton *pill = byIdentifier<KitButton>(*thread, u"chat-latest"_s);
    ASSERT_TRUE(pill);
    EXPECT_FALSE(shownIn(*thread, pill));

    // The probe is reached through static calls, so its state is shared by the whole process. It
    // is switched on before the pill is shown, so that the pill can be found by name, and reset
    // once that is checked.
    CanvasProbe::setEnabled(true);
    thread->setShowsLatest(true);
    EXPECT_TRUE(shownIn(*thread, pill));
    // The self-checks find the pill by its probe name.
    EXPECT_EQ(CanvasProbe::widget(u"chat-latest"_s), pill);
    CanvasProbe::reset();
    EXPECT_EQ(pill->props().title, u"New reply below"_s);
    EXPECT_EQ(pill->props().glyph, KitGlyph::chevronDown);

    // The agent is still running here, yet the title changes: a waiting approval wins over a reply
    // in progress. With neither, the pill falls back to its plain title.
    world.store->inject(ThreadLines::state(u"running"_s, 1, ThreadLines::approvalJSON(u"ap-1"_s, u"Run the build"_s)));
    EXPECT_EQ(pill->props().title, u"Needs your OK below"_s);
    world.store->inject(ThreadLines::state(u"idle"_s, 1));
    EXPECT_EQ(pill->props().title, u"Latest"_s);

    // The jump is checked as a difference, since the prompt and the injected lines before it may
    // have raised the counter already.
    const int jumps = thread->state().jump;
    pill->click();
    EXPECT_EQ(thread->state().jump, jumps + 1);
    EXPECT_FALSE(thread->state().showsLatest);
    EXPECT_FALSE(shownIn(*thread, pill));
}

TEST(ConversationThreadTest, BadLinesAreSkippedAndUnknownKindsReadThatTheyCannotBeShown)
{
    ThreadWorld world;
    // Three of these lines leave no row: the broken JSON, the empty line, and the event whose n is
    // a string instead of a number. The event with an unknown kind is well formed, so it keeps its
    // place as id 3 and shows a plain sentence.
    world.seed({ ThreadLines::user(1, u"hi"_s), "{not json", "", R"({"type":"event","event":{"n":"2"}})",
        ThreadLines::event(3, u"hologram"_s), ThreadLines::message(4, u"done"_s) });
    auto thread = world.thread(ConversationStyle::page());
    layOut(*thread, 800);
    EXPECT_EQ(rowIds(*thread), (QList<qint64> { 1, 3, 4 }));
    auto *unknown = qobject_cast<QLabel *>(thread->itemRows().at(1)->content());
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->text(), u"Something the app can\u2019t show yet."_s);
}

TEST(ConversationThreadTest, RowIdentifiersAreFoundInTheThread)
{
    ThreadWorld world;
    world.seed({ ThreadLines::user(1, u"hi"_s), ThreadLines::notSignedIn(2, u"codex"_s),
        ThreadLines::delivered(
            3, u"Task task-0000abcd from Ada (ada): Fix the build\nIt fails on main."_s, u"Ada"_s, u"task-0000abcd"_s) });
    // The connect action holds a reference to this counter, so it is declared before the thread
    // and outlives it.
    int connects = 0;
    auto thread = world.thread(ConversationStyle::page(),
        { .connectActions = ConnectActions { [&](ConnectRuntime) { ++connects; }, [] { }, std::nullopt } });
    layOut(*thread, 800);
    auto *card = byIdentifier<NotConnectedCard>(*thread, u"chat-not-connected"_s);
    ASSERT_TRUE(card);
    EXPECT_TRUE(shownIn(*thread, card));
    EXPECT_EQ(card->heading()->text(), u"Codex isn\u2019t connected"_s);
    card->connectButton()->click();
    EXPECT_EQ(connects, 1);
    auto *delivered = byIdentifier<DeliveredBlock>(*thread, u"chat-delivered"_s);
    ASSERT_TRUE(delivered);
    // The header takes the name in brackets, "ada", rather than the sender "Ada". The title is
    // what follows the colon on the first line, and the task's id moves to a label of its own.
    EXPECT_EQ(delivered->headerLabel()->text(), u"Task from ada"_s);
    EXPECT_EQ(delivered->titleLabel()->text(), u"Fix the build"_s);
    EXPECT_EQ(delivered->taskLabel()->text(), u"task-0000abcd"_s);
}

// The reply being written lives in the store's stream, not in the model, so new text reaches the
// streaming row without a model update. If it went through the items, each piece of text would
// cost a comparison of the whole conversation.
TEST(ConversationThreadTest, TheReplyBeingWrittenRedrawsItsOwnRowAloneAndGoesWhenCleared)
{
    ThreadWorld world;
    world.seed({ ThreadLines::user(1, u"go"_s), ThreadLines::state(u"running"_s, 1) });
    auto thread = world.thread(ConversationStyle::page());
    layOut(*thread, 800);
    const int builds = totalBuilds(*thread);
    world.store->stream().setText(u"Hello"_s);
    StreamingRow *streaming = thread->streamingRow();
    EXPECT_EQ(streaming->shownText(), u"Hello"_s);
    EXPECT_EQ(totalBuilds(*thread), builds);
    EXPECT_TRUE(shownIn(*thread, streaming->content()));
    world.store->stream().setText(std::nullopt);
    // The cleared state is no text at all, which is distinct from an empty string; the row's
    // content is hidden with it.
    EXPECT_EQ(streaming->shownText(), std::nullopt);
    EXPECT_FALSE(shownIn(*thread, streaming->content()));
}

} // namespace

namespace {

// A thread shown 600 by 400 points, laid out as a window would.
void showAt(ConversationThread &thread, QSize size = { 600, 400 })
{
    // The attribute has to be set before show(). The thread then counts as visible and gets its
    // layout and scroll range, but no window appears on the screen.
    thread.setAttribute(Qt::WA_DontShowOnScreen);
    thread.resize(size);
    thread.show();
    QApplication::processEvents();
    // A second pass takes up the events that layout and scrolling posted during the first.
    QApplication::processEvents();
}

QScrollBar &barOf(ConversationThread &thread)
{
    return *thread.scrollArea()->verticalScrollBar();
}

// The distance left to scroll: 0 means the end is in view. Rows added above raise maximum and
// value alike, so this number stays the same when the reader's place is kept, while the bare value
// does not.
int fromEnd(ConversationThread &thread)
{
    return barOf(thread).maximum() - barOf(thread).value();
}

TEST(ConversationThreadTest, FollowsTheEndUntilTheReaderScrollsUpThenOffersTheLatest)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(30));
    auto thread = world.thread(ConversationStyle::page());
    showAt(*thread);
    // The column must be well taller than the 400 point window. With nothing to scroll, the
    // distance from the end would be 0 whether the thread follows or not.
    ASSERT_GT(barOf(*thread).maximum(), 400);
    EXPECT_EQ(fromEnd(*thread), 0);
    EXPECT_TRUE(thread->state().atBottom);

    // A reply being written grows at the end and stays in view.
    world.store->stream().setText(u"A long reply\n\n"_s.repeated(20));
    QApplication::processEvents();
    EXPECT_EQ(fromEnd(*thread), 0);

    // 600 points from the end is more than a whole window, so the thread can no longer count the
    // reader as being at the bottom.
    barOf(*thread).setValue(barOf(*thread).maximum() - 600);
    QApplication::processEvents();
    EXPECT_FALSE(thread->state().atBottom);
    EXPECT_TRUE(thread->state().showsLatest);
    EXPECT_TRUE(shownIn(*thread, thread->latestPill()));
    // Growth now leaves the reader where they are.
    const int value = barOf(*thread).value();
    world.time.advance(200ms);
    world.store->inject(ThreadLines::message(31, u"More"_s));
    QApplication::processEvents();
    EXPECT_EQ(barOf(*thread).value(), value);

    thread->latestPill()->button()->click();
    QApplication::processEvents();
    EXPECT_EQ(fromEnd(*thread), 0);
    EXPECT_TRUE(thread->state().atBottom);
    EXPECT_FALSE(shownIn(*thread, thread->latestPill()));
}

TEST(ConversationThreadTest, NearingTheTopRevealsEarlierItemsAndKeepsTheReadersPlace)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(100));
    auto thread = world.thread(ConversationStyle::page());
    showAt(*thread);
    ASSERT_EQ(thread->itemRows().size(), 40);

    // The reader scrolls up into the first two screens of the column.
    barOf(*thread).setValue(barOf(*thread).maximum() - 300);
    QApplication::processEvents();
    // The window is 400 high, so two screens are 800 and a value of 300 lies inside them. The
    // earlier step to 300 from the end first takes the reader off the bottom.
    barOf(*thread).setValue(300);
    QApplication::processEvents();
    // Taken from the end, because the 20 rows come in above and push the value up by their height.
    // If the thread kept the value instead, the text under the reader's eyes would jump.
    const int distance = fromEnd(*thread);
    QApplication::processEvents();
    EXPECT_EQ(thread->itemRows().size(), 60);
    EXPECT_EQ(thread->state().kept, 1);
    EXPECT_EQ(fromEnd(*thread), distance);
}

// Where each item row stands in the scrolled column, by item, and how far the thread scrolls.
struct ThreadPlaces
{
    // Each rectangle is in column coordinates, so it does not depend on how far the thread is
    // scrolled. A row that was never met has a null one.
    QList<std::pair<qint64, QRect>> rows;
    int columnHeight = 0;
    int scrollRange = 0;

    friend bool operator==(const ThreadPlaces &, const ThreadPlaces &) = default;
};

// Read screen by screen from the top, as a reader paging down meets each row in the window.
ThreadPlaces placesOf(ConversationThread &thread)
{
    // Rows far from the view are out of the window and have no place to read, so the whole column
    // is paged through to meet each one. This moves the scroll bar and does not put it back; read
    // anything that depends on the reader's place before the call.
    QScrollBar &bar = barOf(thread);
    const QWidget *column = thread.scrollArea()->widget();
    const QList<ThreadRow *> rows = thread.itemRows();
    QHash<const ThreadRow *, QRect> seen;
    // Steps of half a page make neighbouring views overlap: a page of 400 is read at 0, 200, 400
    // and so on. The floor of 1 keeps the loop moving if the page step is 0 or 1, and the last
    // step is cut to the maximum.
    for (int offset = bar.minimum();; offset += std::max(bar.pageStep() / 2, 1)) {
        bar.setValue(std::min(offset, bar.maximum()));
        QApplication::processEvents();
        for (const ThreadRow *row : rows) {
            // The first sighting counts; a row met again in the overlapping view is not measured a
            // second time.
            if (row->isVisibleTo(column) && !seen.contains(row))
                seen.insert(row, QRect(row->mapTo(column, QPoint()), row->size()));
        }
        if (offset >= bar.maximum())
            break;
    }
    ThreadPlaces places;
    for (const ThreadRow *row : rows)
        places.rows.append({ row->props().item.id, seen.value(row) });
    places.columnHeight = column->height();
    places.scrollRange = bar.maximum() - bar.minimum();
    return places;
}

// The same column, range and rows, each row met somewhere in the window.
void expectSamePlaces(const ThreadPlaces &got, const ThreadPlaces &wanted)
{
    EXPECT_EQ(got.columnHeight, wanted.columnHeight);
    EXPECT_EQ(got.scrollRange, wanted.scrollRange);
    // This stops the helper alone, not the test that called it. It keeps the loop below from
    // reading past the end of a shorter list.
    ASSERT_EQ(got.rows.size(), wanted.rows.size());
    for (qsizetype i = 0; i < got.rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Without this check, a row missed in both threads would pass, since two null rectangles
        // are equal.
        EXPECT_FALSE(got.rows.at(i).second.isNull());
        EXPECT_EQ(got.rows.at(i), wanted.rows.at(i));
    }
}

// Revealing in steps places new rows around ones that already stand, a different path from laying
// out the whole window. Both threads read one store and end at 40 + 4 * 20 = 120 shown, so any
// difference in their places comes from the steps.
TEST(ConversationThreadTest, EarlierRowsRevealedInStepsStandWhereTheSameRowsLaidOutAtOnceDo)
{
    struct Case
    {
        const char *name;
        // Changes the seeded model before the threads are made.
        std::function<void(ConversationModel &)> edit;
        // Draws the part before the last clear as well. It is set on both threads, as their rows
        // could not match otherwise.
        bool showingEarlier = false;
        // Whether each reveal makes the revealed rows alone.
        bool makesOnlyTheBatch = true;
    };
    const auto clearedAt = [](qint64 id) {
        // The id is captured by value, since the returned function is called after clearedAt has
        // returned. With id 8 the items 1 to 8 form the earlier part, and the batches have to go
        // in between it and the drawn rows.
        return [id](ConversationModel &model) {
            for (ConversationItem &item : model.items) {
                if (item.id == id)
                    item.kind = ConversationItem::Cleared {};
            }
        };
    };
    // In the repeated id case, index 160 - 45 = 115 takes the last item's id, 160. The first
    // window starts at index 120, so the repeat comes in with the first step, which reveals 100 to
    // 119. That case skips the check that 20 rows were made.
    const Case cases[] = {
        { "chatter", [](ConversationModel &) {}, false, true },
        // The conversation before a clear drawn above the revealed rows.
        { "after a clear, shown", clearedAt(8), true, true },
        // An item held back repeats the id of a drawn one: the rows below are numbered again.
        { "a repeated id",
            [](ConversationModel &model) { model.items[model.items.size() - 45].id = model.items.last().id; },
            false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThreadWorld world;
        world.seed(ThreadLines::chatter(160));
        ConversationModel model = world.store->model();
        c.edit(model);
        world.store->setModel(model);

        auto stepped = world.thread(ConversationStyle::page());
        stepped->setShowingEarlier(c.showingEarlier);
        showAt(*stepped);
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE(step);
            const QList<ThreadRow *> before = stepped->itemRows();
            stepped->showEarlier();
            const QList<ThreadRow *> after = stepped->itemRows();
            ASSERT_EQ(after.size(), before.size() + 20);
            if (c.makesOnlyTheBatch) {
                EXPECT_EQ(stepped->lastRebuilt(), 20);
                // The rows drawn before are the same rows, in the same order.
                QList<ThreadRow *> kept;
                // Rows are compared by address, so a row that was thrown away and made again with
                // the same content would be noticed. Going through the new list in order also
                // catches rows that changed places.
                for (ThreadRow *row : after) {
                    if (before.contains(row))
                        kept.append(row);
                }
                EXPECT_EQ(kept, before);
            }
        }
        EXPECT_EQ(stepped->state().shown, 120);

        auto atOnce = world.thread(ConversationStyle::page());
        atOnce->setShowingEarlier(c.showingEarlier);
        // The window is set before the thread is first shown, so all its rows are laid out
        // together.
        atOnce->setShown(120);
        showAt(*atOnce);
        const ThreadPlaces steps = placesOf(*stepped);
        const ThreadPlaces once = placesOf(*atOnce);
        EXPECT_EQ(rowIds(*stepped), rowIds(*atOnce));
        EXPECT_GT(steps.scrollRange, 0);
        expectSamePlaces(steps, once);
    }
}

// A page's column is at most 760 wide, so going from 900 to 420 narrows the rows, and wrapped text
// then needs more height. Rows outside the window must follow too: one that kept its height for
// the old width would shift what lies below it and make the scroll range wrong.
TEST(ConversationThreadTest, RowsOutOfTheWindowWhenTheThreadNarrowsStandWhereANarrowThreadPutsThem)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(300));
    auto narrowed = world.thread(ConversationStyle::page());
    narrowed->setShown(300);
    showAt(*narrowed, { 900, 400 });
    narrowed->resize(420, 400);
    QApplication::processEvents();
    QApplication::processEvents();

    auto narrow = world.thread(ConversationStyle::page());
    narrow->setShown(300);
    showAt(*narrow, { 420, 400 });
    const ThreadPlaces then = placesOf(*narrowed);
    const ThreadPlaces now = placesOf(*narrow);
    ASSERT_EQ(now.rows.size(), 300);
    expectSamePlaces(then, now);
}

// A thread of 400 rows keeps a part of them as live widgets, while the column's height and each
// row's place stay as if all were there. The test goes from the end to the top and back, then
// repeats the trip with the keyboard focus on the last row.
TEST(ConversationThreadTest, OnlyTheRowsNearTheViewStayInTheWindowAndComeBackInTheirPlaces)
{
    ThreadWorld world;
    world.seed(ThreadLines::chatter(400));
    auto thread = world.thread(ConversationStyle::page());
    thread->setShown(400);
    showAt(*thread);
    ASSERT_EQ(thread->itemRows().size(), 400);
    const QWidget *column = thread->scrollArea()->widget();
    const QList<ThreadRow *> rows = thread->itemRows();
    const auto inWindow = [&] {
        // Asked relative to the column, so the answer is whether the row is in the window, not
        // whether it is scrolled into view.
        return std::count_if(rows.cbegin(), rows.cend(), [&](const ThreadRow *row) { return row->isVisibleTo(column); });
    };
    // The rows the view shows, in column coordinates.
    const auto inView = [&] {
        // The scroll value is the column coordinate at the top of the view, so this rectangle and
        // the rows' own can be compared directly.
        const QRect view(0, barOf(*thread).value(), column->width(), thread->scrollArea()->viewport()->height());
        QList<const ThreadRow *> found;
        for (const ThreadRow *row : rows) {
            if (row->isVisibleTo(column) && view.intersects(QRect(row->mapTo(column, QPoint()), row->size())))
                found.append(row);
        }
        return found;
    };

    // At the end: the newest rows and a few bands about them, never the whole conversation.
    const int range = barOf(*thread).maximum();
    EXPECT_EQ(fromEnd(*thread), 0);
    EXPECT_TRUE(rows.last()->isVisibleTo(column));
    EXPECT_FALSE(rows.first()->isVisibleTo(column));
    EXPECT_GT(inWindow(), 0);
    // The limit is 224 of the 400 rows, so it fails if rows stop leaving the window.
    EXPECT_LE(inWindow(), 7 * 32);
    // Rows out of the window are no longer under the thread in the widget tree, though itemRows
    // still lists them and their pointers stay usable. Code that looks for rows with findChildren
    // sees just the ones near the view.
    EXPECT_EQ(thread->findChildren<ThreadRow *>().size(), inWindow());
    const QPoint last = rows.last()->mapTo(column, QPoint());
    EXPECT_FALSE(inView().isEmpty());

    // At the top: the oldest rows are back, the column as tall as it was.
    barOf(*thread).setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(barOf(*thread).maximum(), range);
    EXPECT_TRUE(rows.first()->isVisibleTo(column));
    EXPECT_FALSE(rows.last()->isVisibleTo(column));
    EXPECT_LE(inWindow(), 7 * 32);
    ASSERT_FALSE(inView().isEmpty());
    EXPECT_EQ(inView().first(), rows.first());
    EXPECT_EQ(rows.first()->mapTo(column, QPoint()).y(), 20);

    // A row out of the window that grows, twice, grows the column as much.
    ASSERT_FALSE(rows.at(300)->isVisibleTo(column));
    // The width comes from the first row, which is in the window, because row 300 is out of it.
    // Starting from the natural height makes the steps add exactly 300 and then 600 to the column.
    const int height = rows.at(300)->heightForWidth(rows.first()->width());
    for (int grown = 1; grown <= 2; ++grown) {
        SCOPED_TRACE(grown);
        rows.at(300)->setMinimumHeight(height + 300 * grown);
        // The new height goes up the column a widget a pass, as the event loop would take it.
        for (int pass = 0; pass < 4; ++pass)
            QApplication::processEvents();
        EXPECT_EQ(barOf(*thread).maximum(), range + 300 * grown);
        EXPECT_FALSE(rows.at(300)->isVisibleTo(column));
    }
    // With the minimum gone the row falls back to its natural height, so the column has to shrink
    // again as well as grow.
    rows.at(300)->setMinimumHeight(0);
    for (int pass = 0; pass < 4; ++pass)
        QApplication::processEvents();
    EXPECT_EQ(barOf(*thread).maximum(), range);

    // Back at the end, the newest row stands where it stood.
    barOf(*thread).setValue(barOf(*thread).maximum());
    QApplication::processEvents();
    ASSERT_TRUE(rows.last()->isVisibleTo(column));
    EXPECT_EQ(rows.last()->mapTo(column, QPoint()), last);
    EXPECT_EQ(barOf(*thread).maximum(), range);

    // The row holding the keyboard's focus stays in the window, and keeps the focus, wherever
    // the reader scrolls.
    rows.last()->setFocusPolicy(Qt::StrongFocus);
    rows.last()->setFocus();
    // QWidget::focusWidget remembers which child took the focus even if the window is not active,
    // so this holds without a real window on the screen.
    ASSERT_EQ(thread->focusWidget(), rows.last());
    barOf(*thread).setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(rows.first()->isVisibleTo(column));
    EXPECT_TRUE(rows.last()->isVisibleTo(column));
    EXPECT_EQ(thread->focusWidget(), rows.last());
    // The limit is 256 here, above the 224 used before, because rows at the top and the focused
    // one at the end are now in the window together.
    EXPECT_LE(inWindow(), 8 * 32);
}

} // namespace

namespace {

TEST(ConversationThreadTest, ApprovalItemsShowTheirCardsAndAWaitingApprovalNoItemShowsGetsOneBelow)
{
    ThreadWorld world;
    world.seed({ ThreadLines::user(1, u"deploy"_s), ThreadLines::approval(2, u"ap-1"_s, u"Run the tests"_s),
        ThreadLines::event(3, u"answered"_s, { { u"id"_s, u"ap-1"_s }, { u"option"_s, u"once"_s } }),
        ThreadLines::state(u"running"_s, 3, ThreadLines::approvalJSON(u"ap-2"_s, u"Push to main"_s)) });
    auto thread = world.thread(ConversationStyle::page());
    layOut(*thread, 800);
    auto *item = qobject_cast<ApprovalCard *>(thread->itemRows().at(1)->content());
    ASSERT_TRUE(item);
    // The answer is a separate event, id 3, matched to the card by "ap-1". It draws no row of its
    // own but turns the card from waiting to answered.
    EXPECT_EQ(item->props().answered, u"once"_s);
    EXPECT_FALSE(item->waiting());
    EXPECT_EQ(item->props().store, world.store);

    // "ap-2" is known from the state line and no item shows it yet. Without this extra card the
    // agent would wait for an answer the reader had no way to give.
    ApprovalCard *unshown = thread->unshownApproval();
    ASSERT_TRUE(unshown);
    EXPECT_TRUE(shownIn(*thread, unshown));
    EXPECT_EQ(unshown->props().approval.id, u"ap-2"_s);
    EXPECT_EQ(unshown->props().answered, std::nullopt);
    EXPECT_TRUE(unshown->waiting());
    // An approval waits: the agent is not working, so no working line.
    EXPECT_EQ(thread->workingLine(), nullptr);

    // Once an item shows the waiting approval, the card below goes.
    world.time.advance(200ms);
    world.store->inject(ThreadLines::approval(4, u"ap-2"_s, u"Push to main"_s));
    EXPECT_EQ(thread->unshownApproval(), nullptr);
    // The rows are the prompt and the two approvals. The answered event is still not counted among
    // them.
    EXPECT_EQ(thread->itemRows().size(), 3);
}

TEST(ConversationThreadTest, RecordedApprovalAndWorkingLineSitBelowTheRows)
{
    ThreadWorld world;
    world.seed({ ThreadLines::user(1, u"build it"_s), ThreadLines::state(u"running"_s, 1) });
    QList<ConversationOutgoing> sent;
    world.store->setSentHook([&](const ConversationOutgoing &message) { sent.append(message); });
    // The thread is given a fixed time, so nothing it derives from the current time can vary
    // between runs.
    auto thread = world.thread(ConversationStyle::page(),
        { .recorded = PlatformWaiting { u"ap-9"_s, u"Delete the branch"_s },
            .now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC) });
    layOut(*thread, 800);

    auto *recorded = byIdentifier<RecordedApprovalCard>(*thread, u"chat-recorded-approval"_s);
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(shownIn(*thread, recorded));
    EXPECT_EQ(recorded->props().waiting.title, u"Delete the branch"_s);
    // Waking sends a hold message for the conversation rather than an answer to the approval.
    // Events are run before the check, so a send that is queued is counted too.
    recorded->wakeButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), ConversationOutgoing::hold(u"chat"_s));

    auto *working = byIdentifier<WorkingLine>(*thread, u"chat-working"_s);
    ASSERT_TRUE(working);
    EXPECT_TRUE(shownIn(*thread, working));
    EXPECT_EQ(working->stepText(), u"Thinking\u2026"_s);
    // Below the reply being written.
    EXPECT_GT(working->y(), thread->streamingRow()->y());
    EXPECT_GT(thread->streamingRow()->y(), recorded->y());

    ConversationThread::Props props = thread->props();
    // Taking the recorded approval out of the props removes its card from the thread, so the
    // lookup finds none.
    props.recorded.reset();
    thread->setProps(props);
    EXPECT_EQ(byIdentifier<RecordedApprovalCard>(*thread, u"chat-recorded-approval"_s), nullptr);
    world.time.advance(200ms);
    world.store->inject(ThreadLines::state(u"idle"_s, 1));
    EXPECT_EQ(byIdentifier<WorkingLine>(*thread, u"chat-working"_s), nullptr);
}

} // namespace

namespace {

// A conversation with one of everything the thread draws.
QList<QByteArray> sampleConversation(bool waits)
{
    using namespace ThreadLines;
    // The clear at 3 folds the first three items, so a thread drawn from this starts at the
    // question with id 4 until the earlier part is asked for. The state line closes the list with
    // 17, the id of the last item, and carries the waiting approval when waits is true.
    return {
        user(1, u"What did we decide last week?"_s),
        message(2, u"We kept the old build."_s),
        cleared(3),
        user(4, u"The checkout page shows the wrong total when a coupon and a gift card are both applied. Can you find out why and fix it?"_s),
        thought(5, u"The total is computed twice; the second pass ignores the coupon."_s),
        tool(6, u"c1"_s, u"read"_s, u"Read src/pages/cart.tsx"_s, u"done"_s, u"212 lines"_s),
        tool(7, u"c2"_s, u"edit"_s, u"Edit src/pages/cart.tsx  +54 −8"_s, u"done"_s),
        tool(8, u"c3"_s, u"execute"_s, u"Run npm test  2 failed"_s, u"failed"_s, u"FAIL cart.test.ts\n  expected 42, got 40"_s),
        plan(9, { { u"Find where the total is computed"_s, u"completed"_s }, { u"Apply coupons before gift cards"_s, u"in_progress"_s },
                    { u"Add a test for both together"_s, u"pending"_s } }),
        message(10, u"## Found it\n\nThe gift card was applied **before** the coupon, so the coupon saw the wrong base. The fix:\n\n"
                    u"```ts\nconst total = applyGiftCard(applyCoupon(subtotal));\n```\n\n- Coupons first\n- Gift cards second"_s),
        notice(11, u"The agent restarted after an update."_s),
        notSignedIn(12, u"codex"_s),
        delivered(13, u"Task task-0000abcd from Ada (ada): Review the cart fix\nPlease check the rounding too."_s, u"Ada"_s,
            u"task-0000abcd"_s),
        approval(14, u"ap-1"_s, u"Run the full test suite"_s),
        event(15, u"answered"_s, { { u"id"_s, u"ap-1"_s }, { u"option"_s, u"once"_s } }),
        event(16, u"hologram"_s),
        user(17, u"Push it when the tests pass."_s),
        waits ? state(u"running"_s, 17, approvalJSON(u"ap-2"_s, u"Push to origin/main"_s)) : state(u"running"_s, 17),
    };
}

TEST(ConversationThreadTest, RendersAtPageAndCardSizesInBothAppearances)
{
    // Text is measured with the registered fonts, so this comes before any thread is made and laid
    // out.
    WorkspaceFont::registerUnbundled();
    ThreadWorld world;
    const ConnectActions connect { [](ConnectRuntime) { }, [] { }, std::nullopt };
    const struct
    {
        QString name;
        ConversationStyle style;
        QSize size;
    } cases[] = {
        { u"thread-page-wide"_s, ConversationStyle::page(), { 1000, 900 } },
        { u"thread-page-narrow"_s, ConversationStyle::page(), { 440, 900 } },
        { u"thread-card-wide"_s, ConversationStyle::card(1), { 480, 700 } },
        { u"thread-card-narrow"_s, ConversationStyle::card(0.8), { 300, 700 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The page waits for an approval; the card's agent is at work, with its working line.
        world.seed(sampleConversation(c.style.footer));
        world.store->stream().setText(u"Running the suite now. So far **312** passed and"_s);
        auto thread = world.thread(c.style,
            { .recorded = PlatformWaiting { u"ap-9"_s, u"Delete the stale branch"_s },
                .bottomInset = 0,
                .connectActions = connect,
                .now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC) });
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            // Both pins are scoped objects and hold for one pass of the loop, so the light setting
            // does not leak into the dark picture.
            const ScopedAppearance pinned(appearance);
            const KitMotion::Pin still(false);
            // Tall enough for the whole conversation, then scrolled up a little so the pill shows.
            showAt(*thread, c.size);
            // The height is asked from the column after the first show, when its rows have been
            // made and laid out at the case's width. The extra 40 gives room beyond the column.
            const QSize size(c.size.width(), thread->scrollArea()->widget()->heightForWidth(c.size.width()) + 40);
            showAt(*thread, size);
            thread->setShowsLatest(true);
            // Twice the pixels at a ratio of 2 keep the layout in points and make the picture
            // sharper: a thread 1000 points wide gives an image of 2000 pixels.
            QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            // render is called below with DrawChildren alone, which leaves out the thread's own
            // background. The image is filled first, as its memory starts out uninitialised.
            image.fill(WorkspaceTheme::background());
            thread->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The appearance is part of the name, so the four cases give eight pictures and none
            // overwrites another.
            RenderSheet::save(image, c.name + (appearance == Appearance::light ? u"-light"_s : u"-dark"_s));
            // Something is drawn across the column.
            EXPECT_FALSE(inkedBounds(picture(*thread)).isEmpty());
        }
    }
}

} // namespace
