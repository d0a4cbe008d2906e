/*
 * Checks the queue that keeps a user's prompts until the agent has echoed them. A prompt waits, is
 * joined with others into one message, and is then retired by an echo or put back in line by a
 * refusal. Steers, the texts handed into a running turn, are tracked apart, with a count of those
 * whose delivery is in doubt. Most tests set these lists directly, run a step and compare the
 * whole queue, so a stray change in another list shows up too.
 */
#include "Presentation/PromptQueue.h"

#include "Conversation/ConversationEvent.h"
#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationRefusal.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Fills the members directly, so a test can begin in a state that would otherwise take several
// calls. The unsure value counts from the front of handed: 2 with X, Y and Z means that X and Y
// are in doubt and Z is not.
PromptQueue promptQueueOf(QList<QString> waiting, QList<QString> sending, QList<QString> handed, qsizetype unsure = 0)
{
    PromptQueue queue;
    queue.waiting = std::move(waiting);
    queue.sending = std::move(sending);
    queue.handed = std::move(handed);
    queue.unsure = unsure;
    return queue;
}

// The number is what apply compares with its second argument to tell a new echo from a replayed
// one.
ConversationLine promptUserEcho(qint64 number, const QString &text)
{
    return ConversationLine { ConversationEvent { number, ConversationEvent::User { text } } };
}

ConversationLine promptRefusal(const QString &code)
{
    return ConversationLine { ConversationRefusal { code, {}, {}, {} } };
}

} // namespace

TEST(PromptQueueTest, QueriesFollowTheListsAndStatus)
{
    const ConversationModel::Status needsOK = ConversationModel::NeedsOK {};
    const ConversationModel::Status offline = ConversationModel::Offline {};
    const ConversationModel::Status idle = ConversationModel::Idle {};
    const ConversationModel::Status working = ConversationModel::Working {};
    const ConversationModel::Status held = ConversationModel::HeldByTerminal {};
    struct Case
    {
        const char *name;
        PromptQueue queue;
        ConversationModel::Status status;
        bool isEmpty;
        bool shows;
        bool holds;
    };
    // Handed text leaves isEmpty true, since nothing remains to be sent, yet it still shows. In
    // these rows holds is true when something shows or when the status is working or needs an OK,
    // so an empty queue holds during a turn but not when idle, offline or held by a terminal.
    const QList<Case> cases {
        { "new, idle", PromptQueue {}, idle, true, false, false },
        { "new, offline", PromptQueue {}, offline, true, false, false },
        { "new, held by terminal", PromptQueue {}, held, true, false, false },
        { "new, working", PromptQueue {}, working, true, false, true },
        { "new, needs OK", PromptQueue {}, needsOK, true, false, true },
        { "handed only", promptQueueOf({}, {}, { u"X"_s }), idle, true, true, true },
        { "waiting", promptQueueOf({ u"A"_s }, {}, {}), idle, false, true, true },
        { "sending", promptQueueOf({}, { u"A"_s }, {}), idle, false, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.queue.isEmpty(), c.isEmpty);
        EXPECT_EQ(c.queue.shows(), c.shows);
        EXPECT_EQ(c.queue.holds(c.status), c.holds);
    }
}

TEST(PromptQueueTest, HandsOnlyPlainTextIntoASteerableRunningTurn)
{
    const ConversationModel::Status working = ConversationModel::Working {};
    struct Case
    {
        const char *name;
        PromptQueue queue;
        ConversationModel::Status status;
        bool steers;
        QString text;
        bool hands;
    };
    // Handing needs several conditions together: a working status, a turn that takes steers, text
    // that does not begin with a slash once leading blanks are skipped, no prompt waiting or in
    // flight, and no delivery in doubt. Each row that expects false breaks just one of them.
    // Steers already handed are no obstacle.
    const QList<Case> cases {
        { "plain text while working", PromptQueue {}, working, true, u"look at main"_s, true },
        { "earlier steers still handed", promptQueueOf({}, {}, { u"X"_s }), working, true, u"more"_s, true },
        { "turn takes no steers", PromptQueue {}, working, false, u"look"_s, false },
        { "slash command", PromptQueue {}, working, true, u"/compact"_s, false },
        { "slash after blanks", PromptQueue {}, working, true, u" \n\t/compact"_s, false },
        { "slash later in text", PromptQueue {}, working, true, u"use a/b"_s, true },
        { "idle", PromptQueue {}, ConversationModel::Idle {}, true, u"look"_s, false },
        { "needs OK", PromptQueue {}, ConversationModel::NeedsOK {}, true, u"look"_s, false },
        { "prompts waiting", promptQueueOf({ u"A"_s }, {}, {}), working, true, u"look"_s, false },
        { "prompt in flight", promptQueueOf({}, { u"A"_s }, {}), working, true, u"look"_s, false },
        { "delivery in doubt", promptQueueOf({}, {}, { u"X"_s }, 1), working, true, u"look"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.queue.hands(c.status, c.steers, c.text), c.hands);
    }
}

TEST(PromptQueueTest, TakeJoinsWaitingPromptsAndBouncePutsThemBack)
{
    PromptQueue queue;
    queue.add(u"A"_s);
    queue.add(u"B"_s);

    // When sending is not allowed the queue must stay exactly as it was, which the copy makes it
    // possible to check.
    const PromptQueue before = queue;
    EXPECT_EQ(queue.take(false), std::nullopt);
    EXPECT_EQ(queue, before);

    // The two prompts leave as one message with an empty line between them, but stay separate
    // entries in sending, so that an echo of A alone can later retire A and leave B.
    EXPECT_EQ(queue.take(true), u"A\n\nB"_s);
    EXPECT_EQ(queue, promptQueueOf({}, { u"A"_s, u"B"_s }, {}));

    queue.add(u"C"_s);
    // A and B are still in flight, so take returns nothing even though sending is allowed, and C
    // keeps waiting.
    EXPECT_EQ(queue.take(true), std::nullopt);
    EXPECT_EQ(queue, promptQueueOf({ u"C"_s }, { u"A"_s, u"B"_s }, {}));

    // The returned prompts go in front of C, which restores the order in which they were added.
    queue.bounced();
    EXPECT_EQ(queue, promptQueueOf({ u"A"_s, u"B"_s, u"C"_s }, {}, {}));
}

TEST(PromptQueueTest, WithdrawRemovesOnlyAnExistingRow)
{
    struct Case
    {
        qsizetype index;
        std::optional<QString> taken;
        QList<QString> left;
    };
    // The indexes -1 and 2 lie just outside the two rows; they give no text and leave the list
    // whole.
    const QList<Case> cases {
        { -1, std::nullopt, { u"A"_s, u"B"_s } },
        { 0, u"A"_s, { u"B"_s } },
        { 1, u"B"_s, { u"A"_s } },
        { 2, std::nullopt, { u"A"_s, u"B"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        PromptQueue queue = promptQueueOf({ u"A"_s, u"B"_s }, {}, {});
        EXPECT_EQ(queue.withdraw(c.index), c.taken);
        EXPECT_EQ(queue.waiting, c.left);
    }
}

TEST(PromptQueueTest, HandFailedReturnsTheNewestEqualSteerToTheFront)
{
    // Of the two equal texts the later one goes back, while an echo retires the oldest. X lands in
    // front of A, and the count drops from 3 to 2 along with the handed list.
    PromptQueue queue = promptQueueOf({ u"A"_s }, {}, { u"X"_s, u"Y"_s, u"X"_s }, 3);
    queue.handFailed(u"X"_s);
    EXPECT_EQ(queue, promptQueueOf({ u"X"_s, u"A"_s }, {}, { u"X"_s, u"Y"_s }, 2));

    const PromptQueue before = queue;
    // Z was never handed, so the failure matches nothing and must not invent a waiting prompt.
    queue.handFailed(u"Z"_s);
    EXPECT_EQ(queue, before);
}

TEST(PromptQueueTest, SteersInDoubtReturnWhenTheAgentIsIdle)
{
    PromptQueue queue = promptQueueOf({ u"A"_s }, {}, { u"X"_s, u"Y"_s });
    // Once the link has ended, nothing tells whether X and Y arrived, so both become doubtful.
    queue.linkEnded();
    EXPECT_EQ(queue.unsure, 2);
    // Z is handed after the break and joins at the end, beyond the two doubtful entries, so the
    // count stays at 2.
    queue.hand(u"Z"_s);

    const PromptQueue before = queue;
    // None of these statuses settles the doubt, so the steers stay where they are and are not
    // queued a second time.
    for (const ConversationModel::Status &status : QList<ConversationModel::Status> {
             ConversationModel::Working {}, ConversationModel::Offline {}, ConversationModel::NeedsOK {} }) {
        queue.settle(status);
        EXPECT_EQ(queue, before);
    }

    // X and Y return ahead of A in their old order, while Z stays handed because it lies past the
    // count.
    queue.settle(ConversationModel::Idle {});
    EXPECT_EQ(queue, promptQueueOf({ u"X"_s, u"Y"_s, u"A"_s }, {}, { u"Z"_s }, 0));

    // The count is now 0, so a second idle moves nothing, not even Z.
    queue.settle(ConversationModel::Idle {});
    EXPECT_EQ(queue, promptQueueOf({ u"X"_s, u"Y"_s, u"A"_s }, {}, { u"Z"_s }, 0));
}

TEST(PromptQueueTest, RefusalsPutTextsBackInLine)
{
    struct Case
    {
        const char *name;
        PromptQueue queue;
        QString code;
        PromptQueue after;
    };
    // What comes back depends on the code and on what is out. A terminal hold gathers steers, then
    // the prompt in flight, then the waiting ones: X, Y, A, B. A running turn returns the prompt
    // in flight if there is one, otherwise the newest steer, so Y goes back and the count falls
    // from 2 to 1.
    const QList<Case> cases {
        { "approval refusal leaves the prompt in flight", promptQueueOf({ u"B"_s }, { u"A"_s }, { u"X"_s }),
            u"approval_expired"_s, promptQueueOf({ u"B"_s }, { u"A"_s }, { u"X"_s }) },
        { "held by terminal gathers everything", promptQueueOf({ u"B"_s }, { u"A"_s }, { u"X"_s, u"Y"_s }, 1),
            u"held_by_terminal"_s, promptQueueOf({ u"X"_s, u"Y"_s, u"A"_s, u"B"_s }, {}, {}, 0) },
        { "other refusal bounces the prompt", promptQueueOf({ u"B"_s }, { u"A"_s }, { u"X"_s }), u"turn_running"_s,
            promptQueueOf({ u"A"_s, u"B"_s }, {}, { u"X"_s }) },
        { "turn running returns the newest steer", promptQueueOf({ u"B"_s }, {}, { u"X"_s, u"Y"_s }, 2),
            u"turn_running"_s, promptQueueOf({ u"Y"_s, u"B"_s }, {}, { u"X"_s }, 1) },
        { "unknown code with only steers", promptQueueOf({ u"B"_s }, {}, { u"X"_s }), u"rate_limited"_s,
            promptQueueOf({ u"B"_s }, {}, { u"X"_s }) },
        { "turn running with nothing out", promptQueueOf({ u"B"_s }, {}, {}), u"turn_running"_s,
            promptQueueOf({ u"B"_s }, {}, {}) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PromptQueue queue = c.queue;
        queue.apply(promptRefusal(c.code), 0);
        EXPECT_EQ(queue, c.after);
    }
}

TEST(PromptQueueTest, EchoesRetireWhatReachedTheAgent)
{
    struct Case
    {
        const char *name;
        PromptQueue queue;
        qint64 number;
        // May hold several texts joined by an empty line, just as take joins them, so one echo can
        // retire more than one entry.
        QString echo;
        PromptQueue after;
    };
    // Numbers 10 and 3 are not above the 10 passed to apply, so those echoes are replays and
    // change nothing. Prompts in flight are matched from the front: "A\n\nB" against A, B and C
    // retires two and leaves C. When no steers are out, an echo with other words still clears what
    // is in flight.
    const QList<Case> cases {
        { "whole prompt in flight", promptQueueOf({}, { u"A"_s, u"B"_s }, { u"X"_s }), 11, u"A\n\nB"_s,
            promptQueueOf({}, {}, { u"X"_s }) },
        { "first of two prompts", promptQueueOf({}, { u"A"_s, u"B"_s }, {}), 11, u"A"_s,
            promptQueueOf({}, { u"B"_s }, {}) },
        { "first two of three prompts", promptQueueOf({}, { u"A"_s, u"B"_s, u"C"_s }, {}), 11, u"A\n\nB"_s,
            promptQueueOf({}, { u"C"_s }, {}) },
        { "replayed echo", promptQueueOf({}, { u"A"_s, u"B"_s }, { u"X"_s }), 10, u"A"_s,
            promptQueueOf({}, { u"A"_s, u"B"_s }, { u"X"_s }) },
        { "older replayed echo", promptQueueOf({}, { u"A"_s }, {}), 3, u"A"_s, promptQueueOf({}, { u"A"_s }, {}) },
        { "reworded prompt with no steers out", promptQueueOf({}, { u"A"_s }, {}), 11, u"something else"_s,
            promptQueueOf({}, {}, {}) },
        { "steer echoed while a prompt is in flight", promptQueueOf({}, { u"A"_s }, { u"X"_s, u"Y"_s }), 11, u"Y"_s,
            promptQueueOf({}, { u"A"_s }, { u"X"_s }) },
        { "exact steer, oldest equal one", promptQueueOf({}, {}, { u"X"_s, u"Y"_s, u"X"_s }, 3), 11, u"X"_s,
            promptQueueOf({}, {}, { u"Y"_s, u"X"_s }, 2) },
        { "joined steers", promptQueueOf({}, {}, { u"X"_s, u"Y"_s, u"Z"_s }), 11, u"X\n\nY"_s,
            promptQueueOf({}, {}, { u"Z"_s }) },
        { "steers out of order are not both found", promptQueueOf({}, {}, { u"X"_s, u"Y"_s }), 11, u"Y\n\nX"_s,
            promptQueueOf({}, {}, { u"Y"_s }) },
        { "steers run together", promptQueueOf({}, {}, { u"X"_s, u"Y"_s }), 11, u"XY"_s,
            promptQueueOf({}, {}, { u"Y"_s }) },
        { "unbounded match found later bounded", promptQueueOf({}, {}, { u"go"_s, u"W"_s }), 11, u"gone\n\ngo"_s,
            promptQueueOf({}, {}, { u"W"_s }) },
        { "unmatched echo retires the oldest", promptQueueOf({}, {}, { u"X"_s, u"Y"_s }, 1), 11, u"Q"_s,
            promptQueueOf({}, {}, { u"Y"_s }, 0) },
        { "echo with nothing out", promptQueueOf({ u"B"_s }, {}, {}), 11, u"B"_s, promptQueueOf({ u"B"_s }, {}, {}) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PromptQueue queue = c.queue;
        // Joined steers are matched in the order they were handed: "X\n\nY" retires X and Y, but
        // "Y\n\nX" retires X alone, as no Y comes after it. An echo that fits no steer, such as
        // "Q", retires the oldest one when no prompt is in flight.
        queue.apply(promptUserEcho(c.number, c.echo), 10);
        EXPECT_EQ(queue, c.after);
        // Retiring a steer has to lower the count with it: X, Y, X with 3 in doubt becomes Y, X
        // with 2. A count left at 3 would reach past the end of the list.
        EXPECT_GE(queue.unsure, 0);
        EXPECT_LE(queue.unsure, queue.handed.size());
    }
}

TEST(PromptQueueTest, OtherLinesChangeNothing)
{
    const PromptQueue start = promptQueueOf({ u"B"_s }, { u"A"_s }, { u"X"_s });
    // The event is numbered 11 and so is no replay, and the other two lines carry the same A that
    // is in flight. The kind of line alone has to keep them from retiring anything.
    const QList<ConversationLine> lines {
        ConversationLine { ConversationEvent { 11, ConversationEvent::Message {} } },
        ConversationLine { ConversationLine::Delta { u"text"_s, u"A"_s } },
        ConversationLine { ConversationLine::Progress { u"A"_s, {} } },
    };
    for (const ConversationLine &line : lines) {
        PromptQueue queue = start;
        queue.apply(line, 10);
        EXPECT_EQ(queue, start);
    }
}
