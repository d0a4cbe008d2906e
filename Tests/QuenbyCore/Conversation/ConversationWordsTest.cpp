/*
 * Pins the sentences shown for a conversation's state and for a refused request. A refusal is
 * resolved in steps: its code picks a sentence, and for `agent_unavailable` a reason is looked up
 * first among the agent's own sentences, then in the `CloudWords` vocabulary, and last falls back
 * to the code's sentence. A missing credential is the one reason whose sentence is assembled from
 * the refusal's other fields. Expected texts are compared whole, so a change of wording has to be
 * made here too.
 */
#include "Conversation/ConversationWords.h"

#include "Cloud/CloudWords.h"
#include "Conversation/ConversationRefusal.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Doubles as the code's own sentence and as the fallback for a reason that neither vocabulary
// knows, so several tests below share it.
const QString unavailableSentence
    = u"The agent isn’t running in this session right now. Start the session, or update it if this keeps happening."_s;
// Last resort for a code that has no sentence of its own.
const QString generalSentence = u"Something went wrong with this conversation. Try again."_s;

// Builds a refusal whose code lets the reason count. Credential and location default to absent, as
// most reasons don't use them.
ConversationRefusal unavailable(std::optional<QString> reason, std::optional<QString> credential = std::nullopt,
    std::optional<QString> location = std::nullopt)
{
    return ConversationRefusal { u"agent_unavailable"_s, std::move(reason), std::move(credential),
        std::move(location) };
}

// The two flags are weighed before the status. With `running` false the status is ignored and
// `starting` picks between "Starting" and "Stopped"; with `running` true the status names the
// state.
TEST(ConversationWordsTest, StateNamesTheHeaderState)
{
    using M = ConversationModel;
    struct Case
    {
        const char *name;
        M::Status status;
        bool running;
        bool starting;
        QString expected;
    };
    // Rows where flags and status disagree fix the precedence: `Working` with neither flag reads
    // "Stopped", `NeedsOK` while starting reads "Starting", and `Working` with both flags set
    // reads "Working", so `running` beats `starting`.
    const Case cases[] = {
        { "stopped", M::Working {}, false, false, u"Stopped"_s },
        { "starting", M::Idle {}, false, true, u"Starting"_s },
        { "starting while asking", M::NeedsOK {}, false, true, u"Starting"_s },
        { "offline", M::Offline {}, true, false, u"Connecting…"_s },
        { "idle", M::Idle {}, true, false, u"Idle"_s },
        { "working", M::Working {}, true, true, u"Working"_s },
        { "held by the terminal", M::HeldByTerminal {}, true, false, u"In the terminal"_s },
        { "needs an OK", M::NeedsOK {}, true, false, u"Needs your OK"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConversationWords::state(c.status, c.running, c.starting), c.expected);
    }
}

// Runs each code through both overloads of `refused`, the bare code and the whole refusal, which
// must agree when no reason is given.
TEST(ConversationWordsTest, RefusedCodeHasItsSentence)
{
    // Codes match exactly, case included: `turn_running` has its sentence while `Turn_running`
    // gets the general one, as does the unlisted `rate_limited`.
    const std::pair<QString, QString> cases[] = {
        { u"protocol_unsupported"_s,
            u"This session runs a newer conversation service than this Larkwell. Update Larkwell to continue here."_s },
        { u"turn_running"_s,
            u"The agent is still working on your last message. Wait for it to finish, or press Esc to stop it."_s },
        { u"held_by_terminal"_s, u"This conversation is open in the terminal. Choose Chat to continue it here."_s },
        { u"approval_answered"_s, u"That request was already answered."_s },
        { u"approval_unknown"_s, u"That request isn’t waiting any more."_s },
        { u"agent_unavailable"_s, unavailableSentence },
        { u"invalid_message"_s,
            u"This session didn’t understand what Larkwell sent. Update Larkwell and try again."_s },
        { u"Turn_running"_s, generalSentence },
        { u"rate_limited"_s, generalSentence },
        { u""_s, generalSentence },
    };
    for (const auto &[code, expected] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(ConversationWords::refused(code), expected);
        // Without a reason the whole refusal reads as its code.
        EXPECT_EQ(ConversationWords::refused(ConversationRefusal { code, {}, {}, {} }), expected);
    }
}

// Covers reasons with a fixed sentence, and the fallback to the code's sentence when a reason is
// unknown.
TEST(ConversationWordsTest, UnavailableReasonHasItsSentence)
{
    // Shared by `not_started` and `created`, which must read the same to the user.
    const QString notStarted = u"This agent hasn’t been started yet. Start it, then send your message."_s;
    const std::pair<QString, QString> cases[] = {
        { u"unreachable"_s,
            u"Larkwell couldn’t reach this agent’s machine. It may be starting up; try again in a moment."_s },
        { u"disconnected"_s,
            u"The connection to this agent dropped and couldn’t be restored. Send your message again."_s },
        { u"error"_s,
            u"Something went wrong reaching this agent. Try again; if it keeps happening, start the agent again."_s },
        { u"not_started"_s, notStarted },
        { u"created"_s, notStarted },
        { u"starting"_s, u"This agent is still being set up. It can talk once it’s ready."_s },
        { u"failed"_s, u"This agent stopped because of a problem. Start it again to continue."_s },
        { u"terminated"_s, u"This agent has been ended. Launch a new one from its profile."_s },
        { u"archived"_s,
            u"This agent was put away after a long time asleep, its work kept. Restore it to continue."_s },
        // Also a platform code with its own sentence: the agent's reading wins.
        { u"profile_invalid"_s,
            u"This agent’s profile can no longer be used as it is. Fix the profile, then start the agent again."_s },
        { u"merging"_s,
            u"This agent’s files are being updated, by a merge or a transfer. Send your message once that has finished."_s },
        { u"moving"_s,
            u"This agent is moving to another place. The conversation comes back when it arrives; send your message then."_s },
        { u"no_such_reason"_s, unavailableSentence },
        { u""_s, unavailableSentence },
    };
    for (const auto &[reason, expected] : cases) {
        SCOPED_TRACE(reason.toStdString());
        // A credential and a location are passed along with each reason to show that these
        // sentences ignore them; `starting` reads the same with `KEY` and `mac` as without.
        EXPECT_EQ(ConversationWords::refused(unavailable(reason, u"KEY"_s, u"mac"_s)), expected);
    }
}

TEST(ConversationWordsTest, MissingCredentialNamesItAndWhereItIsMissing)
{
    // Ending for the location `mac`, where the value has to be added on the computer the agent
    // runs on.
    const QString onMac
        = u", which isn’t saved on the computer it runs on. Add it in Larkwell on that computer, then try again."_s;
    // Ending for any other location, including none, which sends the user to Credentials instead.
    const QString noValue = u", which has no value yet. Add its value in Credentials, then try again."_s;
    const QString needs = u"This agent needs the credential "_s;
    struct Case
    {
        std::optional<QString> credential;
        std::optional<QString> location;
        QString expected;
    };
    // For example, `GITHUB_TOKEN` with `mac` gives "This agent needs the credential GITHUB_TOKEN,
    // which isn’t saved on the computer it runs on…". Without a name, "it was given" fills the gap
    // so the sentence still reads. `Mac` takes the other ending because the location is compared
    // with case.
    const Case cases[] = {
        { u"GITHUB_TOKEN"_s, u"mac"_s, needs + u"GITHUB_TOKEN"_s + onMac },
        { std::nullopt, u"mac"_s, needs + u"it was given"_s + onMac },
        { u"GITHUB_TOKEN"_s, u"cloud"_s, needs + u"GITHUB_TOKEN"_s + noValue },
        { u"GITHUB_TOKEN"_s, u"Mac"_s, needs + u"GITHUB_TOKEN"_s + noValue },
        { std::nullopt, std::nullopt, needs + u"it was given"_s + noValue },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(
            ConversationWords::refused(unavailable(u"credential_missing"_s, c.credential, c.location)), c.expected);
    }
}

// A reason missing from the agent's own list is looked up in `CloudWords`, so a platform code
// needs no second sentence here.
TEST(ConversationWordsTest, UnlistedReasonBorrowsAPlatformSentence)
{
    const QString reason = u"runtime_not_signed_in"_s;
    const QString platform = CloudWords::sentence(reason);
    // Guards the next check: if the vocabulary lost this code, `platform` would be its default
    // sentence and the comparison would no longer show that a specific one was borrowed. The
    // assertion stops the test at that point.
    ASSERT_NE(platform, CloudWords::defaultSentence());
    EXPECT_EQ(ConversationWords::refused(unavailable(reason)), platform);
    // The vocabulary's general sentence is no better than the code's own.
    EXPECT_EQ(ConversationWords::refused(unavailable(u"unknown_code_for_fallback"_s)), unavailableSentence);
}

// Tests the reason's scope from both sides: an unavailable agent without a reason, and other codes
// that carry one.
TEST(ConversationWordsTest, ReasonCountsOnlyForAnUnavailableAgent)
{
    EXPECT_EQ(ConversationWords::refused(unavailable(std::nullopt)), unavailableSentence);
    // `starting` has a sentence under `agent_unavailable`, yet here the code's own sentence must
    // win.
    EXPECT_EQ(ConversationWords::refused(ConversationRefusal { u"turn_running"_s, u"starting"_s, {}, {} }),
        ConversationWords::refused(u"turn_running"_s));
    // An unknown code doesn't fall through to its reason, even with a credential and location that
    // would complete the sentence.
    EXPECT_EQ(ConversationWords::refused(ConversationRefusal { u"gone"_s, u"credential_missing"_s, u"K"_s, u"mac"_s }),
        generalSentence);
}

} // namespace
