/*
 * Pins what follows an attempt to save an agent's settings. One overload of `of` takes the
 * exception of a failed save and answers with a reread or a refusal, in words that must not be
 * empty. The other takes a save that worked, with the agent it was for, and answers with a
 * wordless choice between closing and offering a restart.
 */
#include "Presentation/AgentSettingsSaved.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudWords.h"
#include "Placement/PlatformAgentMove.h"
#include "Platform/PlatformAgent.h"
#include "Support/Failure.h"

#include <gtest/gtest.h>

#include <QList>

#include <exception>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentSettingsSavedTest, AFailedSaveRereadsOrRefuses)
{
    // Written out here because this text replaces both the code's sentence and its detail:
    // `revision 4` in the first row must not show, while `runtime.type` in the second follows its
    // sentence on a new line.
    const QString conflict = u"Changed somewhere else since you opened them: shown as they are now. Make your change "
                             u"again."_s;
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        AgentSettingsSaved saved;
    };
    const QList<Case> cases {
        { "changed on the platform meanwhile",
            std::make_exception_ptr(CloudFailure(u"agent_settings_conflict"_s, u"revision 4"_s)),
            AgentSettingsSaved::reread(conflict) },
        { "another refusal shows its sentence and detail",
            std::make_exception_ptr(CloudFailure(u"agent_settings_locked"_s, u"runtime.type"_s)),
            AgentSettingsSaved::refused(CloudWords::sentence(u"agent_settings_locked"_s) + u"\nruntime.type"_s) },
        { "an unknown code", std::make_exception_ptr(CloudFailure(u"odd_code"_s, std::nullopt)),
            AgentSettingsSaved::refused(CloudWords::defaultSentence()) },
        { "another failure of the library", std::make_exception_ptr(CancelledError()),
            AgentSettingsSaved::refused(CancelledError().userText()) },
        { "any other exception", std::make_exception_ptr(std::runtime_error("disk full")),
            AgentSettingsSaved::refused(u"disk full"_s) },
        // A refusal with no words would look like nothing happened.
        { "an exception with nothing to say", std::make_exception_ptr(std::runtime_error("")),
            AgentSettingsSaved::refused(CloudWords::defaultSentence()) },
        { "no exception at all", std::exception_ptr(), AgentSettingsSaved::refused(CloudWords::defaultSentence()) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AgentSettingsSaved saved = AgentSettingsSaved::of(c.error);
        EXPECT_EQ(saved, c.saved);
        // Covers the rows with an empty message and with a null exception_ptr too: both fall back
        // to the default sentence.
        EXPECT_FALSE(saved.text.isEmpty());
    }
}

// A restart is offered when three things hold together: changes wait for one, the agent is running
// or archived, and no move is under way. The last four rows each break one of them and get
// `close`.
TEST(AgentSettingsSavedTest, ASaveOffersARestartOnlyWhereOneMayBeAsked)
{
    struct Case
    {
        const char *name;
        bool restartToApply;
        PlatformAgentState state;
        AgentSettingsSaved::Kind kind;
        // Defaults to false, so the rows without a move can leave it out.
        bool moving = false;
    };
    const QList<Case> cases {
        { "running, changes wait", true, PlatformAgentState::running, AgentSettingsSaved::Kind::restartDue },
        { "archived, changes wait", true, PlatformAgentState::archived, AgentSettingsSaved::Kind::restartDue },
        { "running, nothing waits", false, PlatformAgentState::running, AgentSettingsSaved::Kind::close },
        { "starting", true, PlatformAgentState::starting, AgentSettingsSaved::Kind::close },
        { "ended", true, PlatformAgentState::terminated, AgentSettingsSaved::Kind::close },
        // A restart now would fight the move; the change waits for the next start.
        { "running, moving", true, PlatformAgentState::running, AgentSettingsSaved::Kind::close, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformAgent agent { .id = u"a"_s, .state = c.state };
        // An id is enough here: what matters is that a move is present, not where it goes.
        if (c.moving)
            agent.move = PlatformAgentMove { .id = u"m"_s };
        const AgentSettingsSaved saved = AgentSettingsSaved::of(c.restartToApply, agent);
        EXPECT_EQ(saved.kind, c.kind);
        // Both kinds come without text, so a caller must go by `kind` and not by whether there are
        // words.
        EXPECT_TRUE(saved.text.isEmpty());
    }
}

} // namespace
