/*
 * Pins the text side of an agent's terminal: the resize frame sent out, the control frames read
 * back, the sentence shown for each refusal code, and the lookup that turns what a person typed
 * into one agent. The expected values are literal strings, so a change of wording, spacing or key
 * order in the implementation shows up as a failure here. Reading and lookup do not throw for bad
 * input: an unreadable frame gives an empty optional, and a failed lookup gives a usage error in
 * the other arm of a variant. The tests share no state apart from the small agent builder.
 */
#include "Platform/PlatformTerminalMessage.h"

#include "CommandLine/CloudCLIUsageError.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Message = PlatformTerminalMessage;

// The whole string is compared, not parsed JSON, so key order and the absence of spaces are part
// of the contract.
TEST(PlatformTerminalMessageTest, ResizeFrameIsExact)
{
    EXPECT_EQ(Message::resize(80, 24), u"{\"type\":\"resize\",\"cols\":80,\"rows\":24}"_s);
    EXPECT_EQ(Message::resize(0, 7), u"{\"type\":\"resize\",\"cols\":0,\"rows\":7}"_s);
    // Sizes are written as given: zero and negative numbers are neither clamped nor rejected at
    // this level.
    EXPECT_EQ(Message::resize(-3, 1000), u"{\"type\":\"resize\",\"cols\":-3,\"rows\":1000}"_s);
}

// Only an object whose type is exactly "exit" or "refused" counts as a control frame. Everything
// else, including ordinary shell output, JSON of another shape and a frame cut short, must come
// back as nullopt.
TEST(PlatformTerminalMessageTest, ReadsOnlyTheServerControlFrames)
{
    // A bad detail never hides the frame itself. An exit code that is text, null, fractional or
    // too large reads as an exit without a code, while 2.0 is whole and reads as 2. A refusal
    // whose reason is missing or not text becomes "unavailable", but an empty reason is text and
    // stays empty.
    const std::pair<QString, std::optional<Message>> cases[] = {
        { u"{\"type\":\"exit\"}"_s, Message::exited() },
        { u"{\"type\":\"exit\",\"code\":0}"_s, Message::exited(0) },
        { u"{\"type\":\"exit\",\"code\":137,\"extra\":true}"_s, Message::exited(137) },
        { u"{\"type\":\"exit\",\"code\":-1}"_s, Message::exited(-1) },
        { u"{\"type\":\"exit\",\"code\":2.0}"_s, Message::exited(2) },
        { u"{\"type\":\"exit\",\"code\":\"1\"}"_s, Message::exited() },
        { u"{\"type\":\"exit\",\"code\":1.5}"_s, Message::exited() },
        { u"{\"type\":\"exit\",\"code\":1e300}"_s, Message::exited() },
        { u"{\"type\":\"exit\",\"code\":null}"_s, Message::exited() },
        { u"{\"type\":\"refused\",\"reason\":\"turn_running\"}"_s, Message::refused(u"turn_running"_s) },
        { u"{\"type\":\"refused\",\"reason\":\"\"}"_s, Message::refused(u""_s) },
        { u"{\"type\":\"refused\"}"_s, Message::refused(u"unavailable"_s) },
        { u"{\"type\":\"refused\",\"reason\":7}"_s, Message::refused(u"unavailable"_s) },
        { u"{\"type\":\"data\"}"_s, std::nullopt },
        { u"{\"type\":\"Exit\"}"_s, std::nullopt },
        { u"{\"type\":5}"_s, std::nullopt },
        { u"{\"code\":1}"_s, std::nullopt },
        { u"[{\"type\":\"exit\"}]"_s, std::nullopt },
        { u"\"exit\""_s, std::nullopt },
        { u"$ ls -la\r\n"_s, std::nullopt },
        { u"{\"type\":\"exit\""_s, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto &[text, expected] : cases) {
        // The trace adds the current input to a failure message, which would otherwise not say
        // which row of the table failed.
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Message::read(text), expected);
    }
}

// Codes are matched by exact text. "CREATED" and " moving" therefore miss the sentences of
// "created" and "moving" and get the general one, which quotes the code unchanged in its brackets.
TEST(PlatformTerminalMessageTest, WordsRefusalsByTheirExactCode)
{
    // Several codes share one sentence: three of them mean the agent is not up yet, and three that
    // it is over.
    const QString notStarted = u"This agent hasn't started yet. Start it in Larkwell, then try again."_s;
    const QString ended = u"This agent has ended. Its record stays; launch a new one from its profile."_s;
    const std::pair<QString, QString> cases[] = {
        { u"credits_exhausted"_s,
            u"This account is out of cloud credits. Add credits or change plan, then try again."_s },
        { u"subscription_required"_s, u"Agents need a plan. Choose one, then try again."_s },
        { u"billing_review_required"_s, u"Hosted spending is paused on this account. Please contact support."_s },
        { u"no_terminal"_s, u"This agent's machine has no terminal."_s },
        { u"not_started"_s, notStarted },
        { u"created"_s, notStarted },
        { u"starting"_s, notStarted },
        { u"ended"_s, ended },
        { u"failed"_s, ended },
        { u"terminated"_s, ended },
        { u"unreachable"_s, u"This agent's machine didn't answer. Try again in a moment."_s },
        { u"not_found"_s, u"This account has no such agent. The app's Agents page lists them."_s },
        { u"turn_running"_s, u"This agent is working. Its terminal would stop the turn."_s },
        { u"archived"_s,
            u"This agent was archived after a long time asleep. Restore it in Larkwell, then try again."_s },
        { u"moving"_s, u"This agent is moving. Its terminal opens again when it arrives."_s },
        { u"unavailable"_s, u"This agent's terminal can't be opened right now (unavailable)."_s },
        { u"CREATED"_s, u"This agent's terminal can't be opened right now (CREATED)."_s },
        { u" moving"_s, u"This agent's terminal can't be opened right now ( moving)."_s },
        { QString(), u"This agent's terminal can't be opened right now ()."_s },
        // A port stream's own reasons say nothing special on a terminal.
        { u"port_closed"_s, u"This agent's terminal can't be opened right now (port_closed)."_s },
        { u"invalid_request"_s, u"This agent's terminal can't be opened right now (invalid_request)."_s },
        { u"hosted_test_access_required"_s,
            u"This agent's terminal can't be opened right now (hosted_test_access_required)."_s },
    };
    for (const auto &[reason, sentence] : cases) {
        SCOPED_TRACE(reason.toStdString());
        EXPECT_EQ(Message::words(reason), sentence);
        // Leaving out the stream must mean the terminal, so both calls have to give the same
        // sentence.
        EXPECT_EQ(Message::words(reason, Message::Stream::terminal), sentence);
    }
}

// Fills in just the fields these lookups depend on; the state defaults to idle so that an agent
// counts as live unless a test says otherwise.
PlatformAgent agentWith(const QString &id, const QString &name, PlatformAgentState state = PlatformAgentState::idle)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    agent.state = state;
    return agent;
}

// The lookup goes from strict to loose: a full id, then a name in any letter case, then the start
// of an id with or without its "agt-". Terminated and failed agents are left out at each step, so
// neither their names nor their ids can be found.
TEST(PlatformTerminalMessageTest, FindsTheAgentAPersonNamed)
{
    // The entries are built to collide: the sixth agent is named with the first one's id, two
    // share a name but for its case, and two share the name Gone with one of them terminated. The
    // sixth also has a state outside the known ones and must still be found.
    const QList<PlatformAgent> agents = {
        agentWith(u"agt-aaaa00000001"_s, u"Lead"_s),
        agentWith(u"agt-bbbb00000002"_s, u"Writer"_s, PlatformAgentState::running),
        agentWith(u"agt-bbbb00000003"_s, u"writer"_s, PlatformAgentState::suspended),
        agentWith(u"agt-cccc00000004"_s, u"Gone"_s, PlatformAgentState::terminated),
        agentWith(u"agt-dddd00000005"_s, u"Broken"_s, PlatformAgentState::failed),
        agentWith(u"agt-eeee00000006"_s, u"agt-aaaa00000001"_s, PlatformAgentState::fromRaw(u"needs_review"_s)),
        agentWith(u"agt-ffff00000007"_s, u"Gone"_s),
    };
    // The query is echoed in the case it was typed, and the ids follow in list order.
    const QString severalWriters = u"Several agents are called WRITER. Name one by its id: "
                                   u"agt-bbbb00000002, agt-bbbb00000003."_s;
    struct Case
    {
        QString query;
        std::variant<QString, CloudCLIUsageError> expected; // the id found, or the refusal
    };
    // Unlike names, id beginnings are case-sensitive: "eeee" finds an agent and "EEEE" does not.
    // "bbbb" fits two live ids and is refused as ambiguous, while "bbbb00000003" fits one. "cccc"
    // fits only a terminated agent, so nothing is found.
    const Case cases[] = {
        { u"agt-aaaa00000001"_s, u"agt-aaaa00000001"_s }, // an exact id wins over a name
        { u"lead"_s, u"agt-aaaa00000001"_s },
        { u"WRITER"_s, CloudCLIUsageError(severalWriters) },
        { u"Broken"_s, CloudCLIUsageError(u"No agent is called Broken. The app's Agents page lists them."_s) },
        { u"agt-cccc00000004"_s,
            CloudCLIUsageError(u"No agent is called agt-cccc00000004. The app's Agents page lists them."_s) },
        { u"gone"_s, u"agt-ffff00000007"_s }, // the ended one of that name does not count
        { u"eeee"_s, u"agt-eeee00000006"_s },
        { u"agt-eeee"_s, u"agt-eeee00000006"_s },
        { u"bbbb"_s, CloudCLIUsageError(u"bbbb is the start of several agents' ids. Give more of it."_s) },
        { u"bbbb00000003"_s, u"agt-bbbb00000003"_s },
        { u"cccc"_s, CloudCLIUsageError(u"No agent is called cccc. The app's Agents page lists them."_s) },
        { u"EEEE"_s, CloudCLIUsageError(u"No agent is called EEEE. The app's Agents page lists them."_s) },
        { u"agt-"_s, CloudCLIUsageError(u"agt- is the start of several agents' ids. Give more of it."_s) },
        { QString(), CloudCLIUsageError(u"No agent is called . The app's Agents page lists them."_s) },
        { u"  \t"_s, CloudCLIUsageError(u"No agent is called   \t. The app's Agents page lists them."_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const auto found = Message::agent(c.query, agents);
        // get_if gives null when the row expects an error, which is how one table serves both
        // outcomes.
        if (const auto *id = std::get_if<QString>(&c.expected)) {
            // This must be an ASSERT: std::get on the wrong alternative throws, so the test has to
            // stop before reaching it.
            ASSERT_TRUE(std::holds_alternative<PlatformAgent>(found));
            EXPECT_EQ(std::get<PlatformAgent>(found).id, *id);
        } else {
            ASSERT_TRUE(std::holds_alternative<CloudCLIUsageError>(found));
            EXPECT_EQ(
                std::get<CloudCLIUsageError>(found).message(), std::get<CloudCLIUsageError>(c.expected).message());
        }
    }
}

// An empty string is the start of any id, so with a single agent a plain prefix match would pick
// it. A blank query has to be turned down before that step.
TEST(PlatformTerminalMessageTest, AnEmptyQueryNeverPicksTheOnlyAgent)
{
    const QList<PlatformAgent> one = { agentWith(u"agt-aaaa00000001"_s, u"Lead"_s) };
    for (const QString &query : { QString(), u" "_s }) {
        const auto found = Message::agent(query, one);
        ASSERT_TRUE(std::holds_alternative<CloudCLIUsageError>(found));
        // The reference points into found, so it may be used only within this pass of the loop.
        const CloudCLIUsageError &error = std::get<CloudCLIUsageError>(found);
        EXPECT_EQ(error.userText(), u"No agent is called "_s + query + u". The app's Agents page lists them."_s);
        EXPECT_EQ(error.code(), u"usage_error"_s);
    }

    // An empty agent list gives the ordinary "no agent" error, not a special case.
    const auto none = Message::agent(u"lead"_s, {});
    ASSERT_TRUE(std::holds_alternative<CloudCLIUsageError>(none));
    EXPECT_EQ(
        std::get<CloudCLIUsageError>(none).message(), u"No agent is called lead. The app's Agents page lists them."_s);
}

} // namespace
