/*
 * Checks the notice shown with an agent's settings: whether it can restart, whether changed
 * settings wait for that, and what went wrong in its environment at the last start.
 * AgentSettingsNotice::of takes an agent and an optional startup row and gives one value that
 * holds all of this. The helpers below build the environment issues, and the longer expected texts
 * are joined from shared pieces.
 */
#include "Presentation/AgentSettingsNotice.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentState.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Presentation/AgentRestartOutcome.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Leaves exit code, output and command at their defaults, so the package, its manager and the code
// are all that tell of the failure, as in "ripgrep (apt)".
PlatformEnvironmentIssue noticePackageIssue(
    const QString &manager, const std::optional<QString> &package, const QString &code)
{
    return PlatformEnvironmentIssue { .manager = manager, .package = package, .code = code };
}

// Files the failure under the manager setup and names no package. The output is optional and is
// taken by value, so it can be moved into the record.
PlatformEnvironmentIssue noticeCommandIssue(const QString &code, std::optional<qint64> command,
    std::optional<qint64> exitCode, std::optional<QString> output = std::nullopt)
{
    // Designated initializers must follow the order in which the members are declared, so
    // reordering PlatformEnvironmentIssue can stop this from compiling.
    return PlatformEnvironmentIssue {
        .manager = u"setup"_s, .code = code, .exitCode = exitCode, .output = std::move(output), .command = command
    };
}

// Ends the expected text wherever a startup command failed; a failed package alone does not bring
// it in here. The leading space lets it follow the previous sentence directly.
const QString kNoticeRepeatWarning = u" It runs again at the next start, so make sure it’s safe to repeat."_s;

TEST(AgentSettingsNoticeTest, RestartableStates)
{
    // An unfamiliar state counts as not restartable, so a new state gets no restart until it is
    // let in by name.
    const std::vector<std::pair<PlatformAgentState, bool>> cases {
        { PlatformAgentState::created, true },
        { PlatformAgentState::running, true },
        { PlatformAgentState::waitingUser, true },
        { PlatformAgentState::idle, true },
        { PlatformAgentState::suspended, true },
        { PlatformAgentState::archived, true },
        { PlatformAgentState::failed, true },
        { PlatformAgentState::starting, false },
        { PlatformAgentState::waitingAgent, false },
        { PlatformAgentState::moving, false },
        { PlatformAgentState::terminated, false },
        { PlatformAgentState::fromRaw(u"hibernating"_s), false },
    };
    for (const auto &[state, restartable] : cases) {
        SCOPED_TRACE(state.raw().toStdString());
        EXPECT_EQ(AgentSettingsNotice::restartable(state), restartable);
    }
}

TEST(AgentSettingsNoticeTest, NoticeOfAnAgent)
{
    const QString changed = u"Settings changed since this agent started"_s;
    // Holds one issue of each kind to show how they are joined: packages first, then the command.
    // The exit code and the output belong to the command's issue alone.
    const QList<PlatformEnvironmentIssue> failedCommand {
        noticePackageIssue(u"apt"_s, u"ripgrep"_s, u"install_failed"_s),
        noticeCommandIssue(u"setup_failed"_s, 0, 127, u"sh: make: not found"_s),
    };
    // Ends with the separator, so the sentence about the command can be added straight after it.
    const QString packagesThen = u"1 package didn’t install: ripgrep (apt) · "_s;
    // The presence of this record is what counts. In the row that uses it the state is still
    // running and changes are waiting, yet the notice is empty.
    const PlatformAgentMove move { .id = u"m1"_s };
    struct Case
    {
        const char *name;
        PlatformAgent agent;
        // Given when the startup list stands beside the notice. With 1 the text says "Startup
        // command 1" in place of "A startup command", and output stays unset because the list
        // shows it.
        std::optional<qint64> startupRow;
        AgentSettingsNotice notice;
    };
    // In the row of issues with output, running gives canRestart, the apt issue gives the package
    // part, exit 127 goes into the command's sentence, and codex is spelled Codex in "started
    // anyway". With no runtime type that last sentence is dropped. A waiting-agent state still
    // reports its issues though it cannot restart, while an ended agent reports nothing, even with
    // issues and changes present.
    const std::vector<Case> cases {
        { "quiet running agent", PlatformAgent { .id = u"a"_s, .state = PlatformAgentState::running }, std::nullopt,
            AgentSettingsNotice { .canRestart = true } },
        { "changed settings", PlatformAgent { .id = u"a"_s, .state = PlatformAgentState::idle, .restartToApply = true },
            std::nullopt, AgentSettingsNotice { .restart = changed, .canRestart = true } },
        { "archived", PlatformAgent { .id = u"a"_s, .state = PlatformAgentState::archived, .restartToApply = true },
            std::nullopt, AgentSettingsNotice { .restart = changed, .canRestart = true } },
        { "moving record",
            PlatformAgent { .id = u"a"_s, .state = PlatformAgentState::running, .move = move, .restartToApply = true },
            std::nullopt, AgentSettingsNotice {} },
        { "starting", PlatformAgent { .id = u"a"_s, .state = PlatformAgentState::starting, .restartToApply = true },
            std::nullopt, AgentSettingsNotice {} },
        { "issues with output",
            PlatformAgent { .id = u"a"_s,
                .runtimeType = u"codex"_s,
                .state = PlatformAgentState::running,
                .environmentIssues = failedCommand },
            std::nullopt,
            AgentSettingsNotice { .issues = packagesThen
                    + u"A startup command failed at its last start (exit 127). Codex started anyway."_s
                    + kNoticeRepeatWarning,
                .output = u"sh: make: not found"_s,
                .canRestart = true } },
        { "issues shown beside the startup list leave the output to it",
            PlatformAgent { .id = u"a"_s,
                .runtimeType = u"claude-code"_s,
                .state = PlatformAgentState::waitingAgent,
                .environmentIssues = failedCommand },
            1,
            AgentSettingsNotice { .issues = packagesThen
                    + u"Startup command 1 failed at its last start (exit 127). Claude Code started anyway."_s
                    + kNoticeRepeatWarning } },
        { "no runtime type names no runtime",
            PlatformAgent {
                .id = u"a"_s, .state = PlatformAgentState::failed, .environmentIssues = { failedCommand[1] } },
            std::nullopt,
            AgentSettingsNotice {
                .issues = u"A startup command failed at its last start (exit 127)."_s + kNoticeRepeatWarning,
                .output = u"sh: make: not found"_s,
                .canRestart = true } },
        { "ended agent",
            PlatformAgent { .id = u"a"_s,
                .runtimeType = u"codex"_s,
                .state = PlatformAgentState::terminated,
                .restartToApply = true,
                .environmentIssues = failedCommand },
            std::nullopt, AgentSettingsNotice {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The notice is compared as a whole, so a field left out of an expected value is checked
        // as well: it has to hold its default.
        EXPECT_EQ(AgentSettingsNotice::of(c.agent, c.startupRow), c.notice);
    }
}

TEST(AgentSettingsNoticeTest, AnswerWords)
{
    // A restart that happens now needs no words, hence nullopt. The text of a failure is passed on
    // as it is, without the agent's name that AgentSettingsCopy::restarted puts before it.
    EXPECT_EQ(AgentSettingsNotice::answered(AgentRestartOutcome::now), std::nullopt);
    EXPECT_EQ(AgentSettingsNotice::answered(AgentRestartOutcome::afterTurn), u"Restarts after its turn"_s);
    EXPECT_EQ(AgentSettingsNotice::answered(AgentRestartOutcome::failure(u"The agent’s machine is offline."_s)),
        u"The agent’s machine is offline."_s);
}

} // namespace
