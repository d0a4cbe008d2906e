/*
 * The tests run ConversationClient against scripted connections instead of a network. Script
 * supplies the connect, keepGoing and pause callbacks; each connect takes the next Attempt and,
 * unless it fails, wraps it in a ScriptedTransport that plays the messages. A run repeats the same
 * path: connect, greet, apply lines, report the end, pause, ask keepGoing. Script records each of
 * these steps, and the tests compare the records afterwards. The callbacks point back into the
 * Script, so it must outlive its client.
 */
#include "Conversation/ConversationClient.h"

#include "Conversation/ConversationOffline.h"
#include "Conversation/ConversationTransport.h"
#include "Conversation/ConversationWake.h"
#include "Presentation/PlanRefresh.h"
#include "Support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using test::runTask;

// One connection attempt as the service plays it.
struct Attempt
{
    enum class Kind {
        // No transport is ever made, so such an attempt adds a pause but no entry to the ends.
        ConnectFails,
        // The connection opens but sending throws, so the end is still reported, with a count of
        // 0.
        GreetingFails,
        Lines, // the messages, then the stream ends
        Hangs, // the messages, then the stream stays open until closed
    };
    Kind kind = Kind::Lines;
    std::vector<QByteArray> messages;
};

Attempt connectFails()
{
    return { Attempt::Kind::ConnectFails, {} };
}

Attempt greetingFails()
{
    return { Attempt::Kind::GreetingFails, {} };
}

Attempt lines(std::vector<QByteArray> messages)
{
    return { Attempt::Kind::Lines, std::move(messages) };
}

Attempt hangs(std::vector<QByteArray> messages)
{
    return { Attempt::Kind::Hangs, std::move(messages) };
}

// Reading and closing meet in m_closed and m_wake: close sets the flag and wakes the reader, and
// the reader checks the flag again after waking.
class ScriptedTransport final : public ConversationTransport
{
public:
    explicit ScriptedTransport(Attempt attempt)
        : m_attempt(std::move(attempt))
    { }

    QCoro::Task<std::optional<QByteArray>> nextLine() override
    {
        // Closing cuts the stream off at once, even with messages still unread.
        if (m_closed)
            co_return std::nullopt;
        // An explicit copy leaves the stored message intact.
        if (m_next < m_attempt.messages.size())
            co_return QByteArray(m_attempt.messages[m_next++]);
        // A wake only means "look again", hence the loop. Attempts of the Lines kind skip it and
        // end right after their last message.
        while (m_attempt.kind == Attempt::Kind::Hangs && !m_closed)
            co_await m_wake.next();
        // Once the stream has ended by itself, a later send must fail just as it does after close.
        m_closed = true;
        co_return std::nullopt;
    }

    QCoro::Task<void> send(QByteArray data) override
    {
        // GreetingFails refuses whatever is sent; the client's greeting is the first thing to meet
        // it. Refused data is not recorded.
        if (m_closed || m_attempt.kind == Attempt::Kind::GreetingFails)
            throw ConversationOffline();
        sent.push_back(data);
        co_return;
    }

    void close() override
    {
        // This must come before the wake, because the reader may resume inside now() and would go
        // back to waiting if it still saw an open transport.
        m_closed = true;
        // Counts calls rather than changes of state, so closing twice shows up as 2.
        ++closes;
        // As the real transports do: a pending read returns before close does.
        m_wake.now();
    }

    std::vector<QByteArray> sent;
    int closes = 0;

private:
    Attempt m_attempt;
    size_t m_next = 0;
    bool m_closed = false;
    ConversationWake m_wake;
};

// Plays the attempts in order; keepGoing answers false once they are used up.
struct Script
{
    std::vector<Attempt> attempts;
    size_t connects = 0;
    std::vector<std::shared_ptr<ScriptedTransport>> transports;
    std::vector<int> pauses;
    std::vector<int> ends;
    std::vector<ConversationLine> applied;
    int keepGoingAsked = 0;

    // The callbacks capture this, so the Script must neither move nor go away while the client is
    // in use.
    ConversationClient client()
    {
        return ConversationClient(
            [this]() -> QCoro::Task<std::shared_ptr<ConversationTransport>> {
                // Failed connects count too, so connects is both the number of tries and the index
                // of the next attempt.
                const Attempt attempt = attempts.at(connects++);
                if (attempt.kind == Attempt::Kind::ConnectFails)
                    throw std::runtime_error("no route");
                auto transport = std::make_shared<ScriptedTransport>(attempt);
                // The shared pointer kept here lets a test read sent and closes after the client
                // has dropped the transport. It is stored before the return, which may move from
                // the local.
                transports.push_back(transport);
                co_return transport;
            },
            [this]() -> QCoro::Task<bool> {
                ++keepGoingAsked;
                co_return connects < attempts.size();
            },
            [this](int level, std::stop_token) -> QCoro::Task<void> {
                // Only the level is noted and the pause ends at once, so scripts with many
                // failures cost no real waiting.
                pauses.push_back(level);
                co_return;
            });
    }

    ConversationClient::Apply apply()
    {
        return [this](ConversationLine line) -> QCoro::Task<void> {
            applied.push_back(std::move(line));
            co_return;
        };
    }

    ConversationClient::Ended ended()
    {
        // The count is the number of lines applied on the connection that just ended.
        return [this](int count) -> QCoro::Task<void> {
            ends.push_back(count);
            co_return;
        };
    }

    // The "since" of every greeting, in order.
    std::vector<qint64> sinces() const
    {
        std::vector<qint64> result;
        for (const auto &transport : transports) {
            for (const QByteArray &data : transport->sent) {
                const QJsonObject object = QJsonDocument::fromJson(data).object();
                // Prompts and other messages are recorded in the same list, so only those of type
                // hello are picked out.
                if (object.value(u"type"_s).toString() == u"hello"_s)
                    result.push_back(object.value(u"since"_s).toInteger());
            }
        }
        return result;
    }
};

// A state without "last", so it counts as a real line but cannot move the resume point.
const QByteArray kState = R"({"type":"state","state":{"turn":"idle"}})";
const QByteArray kStarting = R"({"type":"refused","code":"agent_unavailable","reason":"starting"})";
const QByteArray kProtocolUnsupported = R"({"type":"refused","code":"protocol_unsupported"})";

// For 5 this gives {"type":"event","event":{"n":5,"kind":"message","text":"hi"}}.
QByteArray eventLine(int n)
{
    return R"({"type":"event","event":{"n":)" + QByteArray::number(n) + R"(,"kind":"message","text":"hi"}})";
}

QByteArray stateWithLast(int last)
{
    return R"({"type":"state","state":{"last":)" + QByteArray::number(last) + "}}";
}

TEST(ConversationClientTest, BackoffDoublesUpToThirtySeconds)
{
    // The wait is 2 to the power of the level, capped at 30: level 5 would be 32. Level -1 means
    // no wait. At level 40 the power no longer fits a 32-bit int, so the cap has to hold there as
    // well.
    const std::vector<std::pair<int, int>> table {
        { -1, 0 },
        { 0, 1 },
        { 1, 2 },
        { 2, 4 },
        { 3, 8 },
        { 4, 16 },
        { 5, 30 },
        { 6, 30 },
        { 40, 30 },
    };
    for (const auto &[level, seconds] : table) {
        SCOPED_TRACE(level);
        EXPECT_EQ(ConversationClient::backoff(level), seconds);
    }
}

TEST(ConversationClientTest, ScriptsGiveTheirPauseLevelsEndsAndStop)
{
    struct Row
    {
        const char *name;
        std::vector<Attempt> attempts;
        std::vector<int> pauses;
        std::vector<int> ends;
        bool stopped;
    };
    // The level starts at 0 and rises by one after each pause; a real line sets it back to 0.
    // Refusals do not reset it, and "starting" limits it to 1. So three failures pause at 0, 1 and
    // 2, then a starting refusal brings 3 down to 1, and the next failure pauses at 2. Undecodable
    // lines are missing from the end count. A "busy" refusal ends the connection before the kState
    // behind it is applied, and "failed" stops the client for good.
    const std::vector<Row> table {
        { "connect keeps failing", { connectFails(), connectFails(), connectFails(), connectFails() }, { 0, 1, 2, 3 },
            {}, false },
        { "greeting fails", { greetingFails(), greetingFails() }, { 0, 1 }, { 0, 0 }, false },
        { "a real line resets the level", { connectFails(), connectFails(), lines({ kState }), connectFails() },
            { 0, 1, 0, 1 }, { 1 }, false },
        { "only a non-closing refusal is unhealthy",
            { connectFails(), lines({ R"({"type":"refused","code":"credits_exhausted"})" }), connectFails() },
            { 0, 1, 2 }, { 1 }, false },
        { "a message that does not decode neither counts nor heals",
            { connectFails(), lines({ "not json", R"({"type":7})" }), connectFails() }, { 0, 1, 2 }, { 0 }, false },
        { "starting stays at one", { lines({ kStarting }), lines({ kStarting }), lines({ kStarting }), connectFails() },
            { 0, 1, 1, 2 }, { 1, 1, 1 }, false },
        { "starting after failures pauses at one",
            { connectFails(), connectFails(), connectFails(), lines({ kStarting }), connectFails() }, { 0, 1, 2, 1, 2 },
            { 1 }, false },
        { "starting after real lines pauses at zero", { connectFails(), lines({ kState, kStarting }), connectFails() },
            { 0, 0, 1 }, { 2 }, false },
        { "a not starting refusal ends the connection at the level",
            { connectFails(), lines({ R"({"type":"refused","code":"agent_unavailable","reason":"busy"})", kState }),
                connectFails() },
            { 0, 1, 2 }, { 1 }, false },
        { "final refusal",
            { connectFails(),
                lines({ kState, R"({"type":"refused","code":"agent_unavailable","reason":"failed"})", kState }),
                connectFails() },
            { 0 }, { 2 }, true },
        { "protocol unsupported goes on reading and reconnects",
            { lines({ kState, kProtocolUnsupported, kState }), connectFails() }, { 0, 1 }, { 3 }, false },
        { "protocol unsupported alone keeps the backoff growing",
            { connectFails(), lines({ kProtocolUnsupported }), lines({ kProtocolUnsupported }), connectFails() },
            { 0, 1, 2, 3 }, { 1, 1 }, false },
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        // Declared before the client so that it is destroyed after it.
        Script script { row.attempts };
        ConversationClient client = script.client();
        runTask(client.run(script.apply(), script.ended()));
        EXPECT_EQ(script.pauses, row.pauses);
        EXPECT_EQ(script.ends, row.ends);
        EXPECT_EQ(client.isStopped(), row.stopped);
        // Holds for both outcomes, whether the attempts ran out or a refusal stopped the client.
        EXPECT_FALSE(client.isConnected());
        // Every transport that opened is closed when its connection ends.
        for (const auto &transport : script.transports)
            EXPECT_GE(transport->closes, 1);
        // keepGoing is asked after every pause and only then.
        EXPECT_EQ(script.keepGoingAsked, int(script.pauses.size()));
        // A final refusal must leave the last attempt untried. The other scripts end only because
        // keepGoing says no once all attempts are used.
        if (row.stopped) {
            EXPECT_LT(script.connects, row.attempts.size());
        } else {
            EXPECT_EQ(script.connects, row.attempts.size());
        }
    }
}

TEST(ConversationClientTest, GreetingsResumeFromTheNewestEventAndRollBack)
{
    struct Row
    {
        const char *name;
        std::vector<Attempt> attempts;
        std::vector<qint64> sinces;
    };
    // The greeting asks for events after the highest number seen: 5, 57, 9 gives 57, and a later 3
    // does not lower it. Only a state whose "last" is below that number pulls it back, as 12 does,
    // after which event 13 counts as newer again. The closing lines({}) attempts exist to capture
    // one more greeting.
    const std::vector<Row> table {
        { "newest event over connections",
            { lines({ eventLine(5), eventLine(57), eventLine(9) }), lines({ eventLine(3) }), lines({}) },
            { 0, 57, 57 } },
        { "a lower reported last rolls back", { lines({ eventLine(57) }), lines({ stateWithLast(12) }), lines({}) },
            { 0, 57, 12 } },
        { "a higher reported last or none changes nothing",
            { lines({ eventLine(57), stateWithLast(80), kState }), lines({}) }, { 0, 57 } },
        { "rollback then newer events", { lines({ eventLine(57), stateWithLast(12), eventLine(13) }), lines({}) },
            { 0, 13 } },
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        Script script { row.attempts };
        ConversationClient client = script.client();
        runTask(client.run(script.apply(), script.ended()));
        EXPECT_EQ(script.sinces(), row.sinces);
    }
}

TEST(ConversationClientTest, EveryLineIsAppliedInOrderAndRefusalsReachPlanRefresh)
{
    int asks = 0;
    PlanRefresh &refresh = PlanRefresh::shared();
    // PlanRefresh is shared by the whole process, so its handler is saved here and put back after
    // the run.
    const PlanRefresh::Handler previous = refresh.handler();
    refresh.reset();
    refresh.setHandler([&asks] { ++asks; });

    // Of the two refusals, only the one whose reason is credits_exhausted asks for a refresh,
    // although its code is just "x". That gives a single ask.
    Script script { { lines({ kState, R"({"type":"refused","code":"x","reason":"credits_exhausted"})", eventLine(2),
        R"({"type":"refused","code":"agent_unavailable","reason":"failed"})" }) } };
    ConversationClient client = script.client();
    runTask(client.run(script.apply(), script.ended()));

    // Restored ahead of the checks, because a failing ASSERT returns early and would leave behind
    // a handler that refers to the dead local asks.
    refresh.setHandler(previous);
    refresh.reset();
    EXPECT_EQ(asks, 1);
    ASSERT_EQ(script.applied.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<ConversationState>(script.applied[0].payload));
    EXPECT_EQ(std::get<ConversationRefusal>(script.applied[1].payload).code, u"x"_s);
    EXPECT_EQ(std::get<ConversationEvent>(script.applied[2].payload).number(), 2);
    // The refusal that stops the client is itself applied first, so the listener learns the
    // reason.
    EXPECT_EQ(std::get<ConversationRefusal>(script.applied[3].payload).reason, u"failed"_s);
}

TEST(ConversationClientTest, SendNeedsAnOpenTransport)
{
    Script script { { hangs({ kState }) } };
    ConversationClient client = script.client();
    // Nothing has connected yet, so the message is refused rather than queued; the later count of
    // two sent messages confirms that.
    EXPECT_THROW(runTask(client.send(ConversationOutgoing::prompt(u"early"_s))), ConversationOffline);

    bool sent = false;
    auto apply = [&](ConversationLine) -> QCoro::Task<void> {
        // Sent while the connection is open, between the loop's steps.
        co_await client.send(ConversationOutgoing::prompt(u"hi"_s));
        sent = true;
        // The attempt hangs after its one message, so without this stop the run would wait
        // forever.
        client.stop();
    };
    runTask(client.run(apply, script.ended()));

    EXPECT_TRUE(sent);
    ASSERT_EQ(script.transports.size(), 1u);
    // The greeting comes first, which puts the prompt at index 1.
    ASSERT_EQ(script.transports[0]->sent.size(), 2u);
    EXPECT_EQ(script.transports[0]->sent[1], R"({"type":"prompt","text":"hi"})");
    EXPECT_EQ(script.ends, std::vector<int> { 1 });
    // A stop ends the run without a backoff pause.
    EXPECT_TRUE(script.pauses.empty());
    EXPECT_THROW(runTask(client.send(ConversationOutgoing::cancel())), ConversationOffline);
}

// keepGoing answers true here, so the run can end only because the stop is noticed after connect
// returns. The new transport is then closed without a greeting, and neither an end nor a pause is
// reported.
TEST(ConversationClientTest, StopDuringConnectClosesTheNewTransportUnused)
{
    Script script { { lines({ kState }) } };
    // The callbacks are written before the client exists, so they reach it through this pointer,
    // which must be set before run.
    ConversationClient *self = nullptr;
    std::shared_ptr<ScriptedTransport> made;
    ConversationClient client(
        [&]() -> QCoro::Task<std::shared_ptr<ConversationTransport>> {
            self->stop();
            made = std::make_shared<ScriptedTransport>(lines({ kState }));
            // A copy: QCoro moves out of a returned lvalue.
            co_return std::shared_ptr<ConversationTransport>(made);
        },
        []() -> QCoro::Task<bool> { co_return true; },
        [&](int level, std::stop_token) -> QCoro::Task<void> {
            script.pauses.push_back(level);
            co_return;
        });
    self = &client;
    runTask(client.run(script.apply(), script.ended()));

    ASSERT_TRUE(made);
    EXPECT_EQ(made->closes, 1);
    EXPECT_TRUE(made->sent.empty());
    EXPECT_TRUE(script.ends.empty());
    EXPECT_TRUE(script.pauses.empty());
}

TEST(ConversationClientTest, StopDuringPauseStillAsksKeepGoingThenReturns)
{
    // With true, the single connect shows that the stop outranks the answer; with false, either
    // would end the run.
    for (const bool answer : { true, false }) {
        SCOPED_TRACE(answer);
        int connects = 0;
        int asked = 0;
        ConversationClient *self = nullptr;
        ConversationClient client(
            [&]() -> QCoro::Task<std::shared_ptr<ConversationTransport>> {
                ++connects;
                throw std::runtime_error("down");
                // Never reached, but a co_return makes the lambda a coroutine, so the exception
                // travels through the task instead of leaving the call directly.
                co_return std::shared_ptr<ConversationTransport>();
            },
            [&]() -> QCoro::Task<bool> {
                ++asked;
                co_return answer;
            },
            [&](int, std::stop_token) -> QCoro::Task<void> {
                self->stop();
                co_return;
            });
        self = &client;
        runTask(client.run(
            [](ConversationLine) -> QCoro::Task<void> { co_return; }, [](int) -> QCoro::Task<void> { co_return; }));
        EXPECT_EQ(connects, 1);
        EXPECT_EQ(asked, 1);
    }
}

TEST(ConversationClientTest, CancellingEndsTheOpenConnectionWithoutPausing)
{
    std::stop_source source;
    Script script { { hangs({ kState, eventLine(4) }), lines({}) } };
    ConversationClient client = script.client();
    auto apply = [&](ConversationLine line) -> QCoro::Task<void> {
        // The timer fires on a later turn of the event loop, so the cancel arrives after apply has
        // returned, not in the middle of it.
        if (std::holds_alternative<ConversationEvent>(line.payload))
            QTimer::singleShot(0, [&source] { source.request_stop(); });
        co_return;
    };
    runTask(client.run(apply, script.ended(), source.get_token()));

    EXPECT_EQ(script.ends, std::vector<int> { 2 });
    EXPECT_TRUE(script.pauses.empty());
    EXPECT_EQ(script.connects, 1u);
    // Cancelling through the token ends this run without marking the client as stopped, and the
    // resume point, 4, is kept.
    EXPECT_FALSE(client.isStopped());
    EXPECT_EQ(client.last(), 4);
}

// With a transport whose close resumes its pending read, a stop or a cancel ends the whole run
// before it returns: nothing is left for a later turn of the event loop.
TEST(ConversationClientTest, AStopOrACancelEndsARunWaitingForALineWithinTheCall)
{
    for (const bool cancel : { false, true }) {
        SCOPED_TRACE(cancel ? "cancelled" : "stopped");
        std::stop_source source;
        Script script { { hangs({ kState }) } };
        ConversationClient client = script.client();
        // A QCoro task starts running when called, and the scripted callbacks never suspend. By
        // the time run returns, the state line is applied and the client is waiting on the hanging
        // stream.
        QCoro::Task<void> running = client.run(script.apply(), script.ended(), source.get_token());
        ASSERT_EQ(script.applied.size(), 1u);
        ASSERT_FALSE(running.isReady());

        if (cancel)
            source.request_stop();
        else
            client.stop();
        // No event loop has turned in between: close wakes the reader, and the rest of the run
        // finishes inside the stop or cancel call.
        EXPECT_TRUE(running.isReady());
        EXPECT_EQ(script.ends, std::vector<int> { 1 });
        EXPECT_TRUE(script.pauses.empty());
        EXPECT_FALSE(client.isConnected());
        runTask(std::move(running));
    }
}

TEST(ConversationClientTest, DefaultPauseEndsEarlyWhenStopped)
{
    std::stop_source source;
    // This needs the event loop, so it fires only once the wait below is under way.
    QTimer::singleShot(0, [&source] { source.request_stop(); });
    // The thirty second wait is cut short; a wait that ran out would fail the test's limit.
    runTask(ConversationClient::sleeping()(40, source.get_token()));
    EXPECT_TRUE(source.stop_requested());
    // The token is already stopped by now, so even an hour must return without waiting.
    runTask(ConversationClient::sleep(std::chrono::hours(1), source.get_token()));
}

} // namespace
} // namespace quenby
