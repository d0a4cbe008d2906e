/*
 * Pins how the problems met while setting up an agent become one line of text, and which command's
 * output is shown with it. Package problems are grouped by kind, the groups stand in a fixed
 * order, and " · " joins them. Command problems give a sentence of their own, which can name the
 * runtime and the row of the command. Two small builders make the issues, so a table row states
 * just the fields its case turns on.
 */
#include "Presentation/AgentSetupWords.h"

#include "Platform/PlatformEnvironmentIssue.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Leaves the exit code, output and command unset, as the package sentences need none of them. The
// package is optional, since some installers can report a problem without naming one.
PlatformEnvironmentIssue packageIssue(
    const QString &manager, const std::optional<QString> &package, const QString &code)
{
    return PlatformEnvironmentIssue { .manager = manager, .package = package, .code = code };
}

// `command` tells two kinds of problem apart. Without it the issue is about the setup commands as
// a whole; with it, about one startup command. The numbers start at 0, so a reader has to ask
// whether the value is present, not whether it is nonzero.
PlatformEnvironmentIssue commandIssue(const QString &code, std::optional<qint64> command,
    std::optional<qint64> exitCode, std::optional<QString> output = std::nullopt)
{
    return PlatformEnvironmentIssue {
        .manager = u"setup"_s, .code = code, .exitCode = exitCode, .output = std::move(output), .command = command
    };
}

// Follows a sentence about a startup command, hence the leading space. Setup commands as a whole
// come without it.
const QString kRepeatWarning = u" It runs again at the next start, so make sure it’s safe to repeat."_s;

TEST(AgentSetupWordsTest, PackageProblemsAreSortedIntoSentences)
{
    struct Case
    {
        const char *name;
        QList<PlatformEnvironmentIssue> issues;
        std::optional<QString> line;
    };
    // A known installer's issue is sorted by its code, with a general sentence for other codes. An
    // unknown installer such as `brew` goes to the general sentence whatever its code, and its
    // name is not shown in brackets. Within one sentence the packages keep the order of the
    // issues: ruff, jq, pnpm, git becomes "ruff (uv), git (apt)" and then "jq, pnpm (npm)".
    const std::vector<Case> cases {
        { "nothing", {}, std::nullopt },
        { "one install", { packageIssue(u"apt"_s, u"ripgrep"_s, u"install_failed"_s) },
            u"1 package didn’t install: ripgrep (apt)"_s },
        { "two installs",
            { packageIssue(u"apt"_s, u"ripgrep"_s, u"install_failed"_s),
                packageIssue(u"npm"_s, u"typescript"_s, u"install_failed"_s) },
            u"2 packages didn’t install: ripgrep (apt), typescript (npm)"_s },
        { "language without a package", { packageIssue(u"mise"_s, std::nullopt, u"install_failed"_s) },
            u"1 package didn’t install: language"_s },
        { "empty package counts as none", { packageIssue(u"playwright"_s, QString(), u"install_failed"_s) },
            u"1 package didn’t install: browser"_s },
        { "remove", { packageIssue(u"uv"_s, u"ruff"_s, u"remove_failed"_s) }, u"Couldn’t remove ruff (uv)"_s },
        { "one blocked", { packageIssue(u"apt"_s, u"curl"_s, u"remove_blocked"_s) },
            u"Couldn’t remove curl (apt): other software needs it"_s },
        { "two blocked",
            { packageIssue(u"apt"_s, u"curl"_s, u"remove_blocked"_s),
                packageIssue(u"apt"_s, u"git"_s, u"remove_blocked"_s) },
            u"Couldn’t remove curl (apt), git (apt): other software needs them"_s },
        { "other code", { packageIssue(u"npm"_s, u"pnpm"_s, u"checksum_mismatch"_s) },
            u"Something went wrong with pnpm (npm)"_s },
        { "unknown manager names the package under other problems",
            { packageIssue(u"brew"_s, u"jq"_s, u"install_failed"_s) }, u"Something went wrong with jq"_s },
        { "unknown manager without a package", { packageIssue(u"brew"_s, std::nullopt, u"install_failed"_s) },
            u"Something went wrong setting up this agent"_s },
        { "a package of an unknown installer is never sorted by its code",
            { packageIssue(u"uv"_s, u"ruff"_s, u"remove_failed"_s),
                packageIssue(u"brew"_s, u"jq"_s, u"remove_failed"_s),
                packageIssue(u"npm"_s, u"pnpm"_s, u"checksum_mismatch"_s),
                packageIssue(u"apt"_s, u"git"_s, u"remove_failed"_s) },
            u"Couldn’t remove ruff (uv), git (apt) · Something went wrong with jq, pnpm (npm)"_s },
        { "a named problem replaces the general one",
            { packageIssue(u"brew"_s, std::nullopt, u"install_failed"_s),
                packageIssue(u"brew"_s, u"jq"_s, u"install_failed"_s) },
            u"Something went wrong with jq"_s },
        { "all kinds in their order, whatever the order of the issues",
            { packageIssue(u"brew"_s, u"jq"_s, u"oops"_s),
                commandIssue(u"setup_timed_out"_s, std::nullopt, std::nullopt),
                packageIssue(u"apt"_s, u"git"_s, u"remove_blocked"_s),
                packageIssue(u"uv"_s, u"ruff"_s, u"remove_failed"_s),
                packageIssue(u"apt"_s, u"ripgrep"_s, u"install_failed"_s) },
            u"1 package didn’t install: ripgrep (apt) · Couldn’t remove ruff (uv) · "
            u"Couldn’t remove git (apt): other software needs it · Something went wrong with jq · "
            u"Setup commands ran out of time"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A runtime is passed although no expected line names it: package problems and setup
        // commands as a whole must leave it out.
        EXPECT_EQ(AgentSettingsCopy::issues(c.issues, u"codex"_s, std::nullopt), c.line);
    }
}

TEST(AgentSetupWordsTest, OnlyTheFirstStartupCommandMakesASentence)
{
    struct Case
    {
        const char *name;
        PlatformEnvironmentIssue issue;
        std::optional<QString> runtime;
        // The number shown comes from here and not from the issue: command 0 without a row reads
        // "A startup command", and command 3 with row 4 reads "Startup command 4".
        std::optional<qint64> startupRow;
        QString line;
    };
    // An exit code is shown for a failure and left out for a timeout: 127 appears in its line, but
    // the 9 and the 1 of the timed-out rows do not. A runtime without a known display name, like
    // `goose`, is shown as it came, and without any runtime the "started anyway" part is dropped.
    const std::vector<Case> cases {
        { "setup timed out", commandIssue(u"setup_timed_out"_s, std::nullopt, 9), u"claude-code"_s, 2,
            u"Setup commands ran out of time"_s },
        { "setup failed with exit", commandIssue(u"setup_failed"_s, std::nullopt, 2), u"claude-code"_s, 2,
            u"Setup commands failed (exit 2)"_s },
        { "setup failed", commandIssue(u"setup_failed"_s, std::nullopt, std::nullopt), std::nullopt, std::nullopt,
            u"Setup commands failed"_s },
        { "command failed, no row", commandIssue(u"setup_failed"_s, 0, 127), u"codex"_s, std::nullopt,
            u"A startup command failed at its last start (exit 127). Codex started anyway."_s + kRepeatWarning },
        { "command failed in a row", commandIssue(u"setup_failed"_s, 3, std::nullopt), u"claude-code"_s, 4,
            u"Startup command 4 failed at its last start. Claude Code started anyway."_s + kRepeatWarning },
        { "command timed out, unnamed runtime kept as it is", commandIssue(u"setup_timed_out"_s, 1, 1), u"goose"_s, 2,
            u"Startup command 2 ran out of time at its last start. goose started anyway."_s + kRepeatWarning },
        { "no runtime", commandIssue(u"setup_timed_out"_s, 1, std::nullopt), std::nullopt, std::nullopt,
            u"A startup command ran out of time at its last start."_s + kRepeatWarning },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentSettingsCopy::issues({ c.issue }, c.runtime, c.startupRow), c.line);
        // A later failed startup command neither adds a sentence nor replaces the first.
        EXPECT_EQ(
            AgentSettingsCopy::issues({ c.issue, commandIssue(u"setup_failed"_s, 7, 1) }, c.runtime, c.startupRow),
            c.line);
    }
}

TEST(AgentSetupWordsTest, OutputComesFromTheFirstSetupCommandThatPrintedSomething)
{
    // Three issues that must be passed over come first: a package problem, whose output does not
    // count although it has some, a command that printed an empty text, and one with no output at
    // all. Command 2 is then the first with something to show, and it wins over command 3.
    const QList<PlatformEnvironmentIssue> issues {
        PlatformEnvironmentIssue { .manager = u"apt"_s, .code = u"install_failed"_s, .output = u"E: no ripgrep"_s },
        commandIssue(u"setup_failed"_s, 0, 1, QString()),
        commandIssue(u"setup_timed_out"_s, 1, std::nullopt),
        commandIssue(u"setup_timed_out"_s, 2, std::nullopt, u"waiting for db…"_s),
        commandIssue(u"setup_failed"_s, 3, 1, u"later"_s),
    };
    EXPECT_EQ(AgentSettingsCopy::setupOutput(issues), u"waiting for db…"_s);
    // Cuts the list just before command 2. The answer is then no value rather than an empty text,
    // and the output of the package problem is still not used in its place.
    EXPECT_EQ(AgentSettingsCopy::setupOutput(issues.first(3)), std::nullopt);
    EXPECT_EQ(AgentSettingsCopy::setupOutput({}), std::nullopt);
}

} // namespace
