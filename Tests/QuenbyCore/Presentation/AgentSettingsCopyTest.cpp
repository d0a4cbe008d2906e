/*
 * Pins the sentences shown around the settings of agents and profiles, with the counts, runtime
 * names and restart answers that are put into them. Expected texts are written out in full, so a
 * change of wording has to be made here as well. Where a function gives an optional, nullopt means
 * there is nothing to say.
 */
#include "Presentation/AgentSettingsCopy.h"

#include "Platform/PlatformAgent.h"
#include "Presentation/AgentRestartOutcome.h"

#include <gtest/gtest.h>

#include <QList>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentSettingsCopyTest, ProfileSavedCountsTheFollowingAgents)
{
    struct Case
    {
        qint64 following;
        std::optional<QString> words;
    };
    // Zero and negative counts give no sentence. One has its own singular form, with "its" in
    // place of "their". 1500 is written without a separator, unlike the character counts of
    // setupOver.
    const QList<Case> cases {
        { -3, std::nullopt },
        { 0, std::nullopt },
        { 1, u"Applies to 1 agent at its next start"_s },
        { 2, u"Applies to 2 agents at their next start"_s },
        { 1500, u"Applies to 1500 agents at their next start"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.following);
        EXPECT_EQ(AgentSettingsCopy::profileSaved(c.following), c.words);
    }
}

TEST(AgentSettingsCopyTest, FixedWordsUseTypographicMarks)
{
    // The escapes in this test are a middle dot, a right single quotation mark and an ellipsis. A
    // plain apostrophe or three full stops would not compare equal.
    EXPECT_EQ(AgentSettingsCopy::save, u"Save \u00B7 applies at its next restart");
    EXPECT_EQ(AgentSettingsCopy::notApplying, u"These settings don\u2019t apply right now.");
    EXPECT_EQ(AgentSettingsCopy::restartingButton, u"Restarting\u2026");
    EXPECT_EQ(AgentSettingsCopy::restarting, u"Restarting. Each restarts between turns; the conversations continue.");
}

TEST(AgentSettingsCopyTest, DotOnlyWhileARestartWouldApplyChanges)
{
    struct Case
    {
        const char *name;
        PlatformAgentState state;
        bool restartToApply;
        bool shown;
    };
    // The dot needs both restartToApply and an agent that has not ended. An unfamiliar state such
    // as hatching still shows it, whereas AgentSettingsNotice::restartable turns down an
    // unfamiliar state.
    const QList<Case> cases {
        { "running with changes", PlatformAgentState::running, true, true },
        { "unknown state with changes", PlatformAgentState::fromRaw(u"hatching"_s), true, true },
        { "running without changes", PlatformAgentState::running, false, false },
        { "ended with changes", PlatformAgentState::terminated, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformAgent agent { .id = u"a"_s, .state = c.state, .restartToApply = c.restartToApply };
        // Wrapping the text in std::optional gives the conditional operator a common type, since
        // QString and std::nullopt do not convert to each other.
        EXPECT_EQ(AgentSettingsCopy::dot(agent),
            c.shown ? std::optional(u"Settings changed since this agent started"_s) : std::nullopt);
    }
}

TEST(AgentSettingsCopyTest, AutoModeSentencesNameTheRuntime)
{
    using Reviewer = ProfileReviewer;
    const QString codex = u"Codex"_s;
    const QString claude = u"Claude Code"_s;
    // The runtime's name is repeated inside the sentence. The two texts differ in where three
    // declines in a row lead: with the sandbox reviewer the turn stops, with the actions reviewer
    // the user is asked.
    EXPECT_EQ(AgentSettingsCopy::autoModeHelp(Reviewer::sandbox, codex),
        u"On: it may do anything inside its workspace, and Codex's own reviewer decides when a command needs to go "
        u"outside it, declining what looks risky, without stopping to ask you. What you ask for by name goes "
        u"through, and after three declines in a row Codex stops the turn. Off: you choose below what it may do."_s);
    EXPECT_EQ(AgentSettingsCopy::autoModeHelp(Reviewer::actions, claude),
        u"On: it may do anything, and Claude Code's own reviewer looks at what it decides to do by itself and "
        u"declines what looks risky, like a force push or a download run in a shell, without stopping to ask you. "
        u"What you ask for by name goes through, and after three declines in a row it asks you. Off: you choose "
        u"below what it may do."_s);
    // The reasons why auto mode has no effect differ too: for the sandbox reviewer a setting below
    // that asks or forbids, for the actions reviewer a read-only profile.
    EXPECT_EQ(AgentSettingsCopy::autoModeWait(Reviewer::sandbox, codex),
        u"Not in effect while something below asks or is never allowed: Codex has one reviewer for everything it "
        u"asks, so you answer."_s);
    EXPECT_EQ(AgentSettingsCopy::autoModeWait(Reviewer::actions, claude),
        u"Not in effect: this profile keeps Claude Code read-only, so there is nothing for its reviewer to decide."_s);
}

TEST(AgentSettingsCopyTest, RuntimeSandboxHelpTellsCodexFromTheRest)
{
    // The expected texts for all runtimes open with this sentence, so it is written once and the
    // rest is added to it.
    const QString off
        = u"Off: its commands reach any site and its whole machine, like a laptop, and nothing stops to ask. "_s;
    // Builds the expected text for a type other than the exact id codex. The return type is
    // spelled out so that the joined pieces become a QString; with QT_USE_QSTRINGBUILDER a deduced
    // type could be an unfinished builder that refers to temporaries.
    const auto gated = [&](const QString &runtime) -> QString {
        return off + u"On: the runtime's own sandbox keeps commands to the workspace and gates the network. "_s
            + runtime + u" then asks a person to approve each new host, so unattended work waits until someone answers."_s;
    };
    struct Case
    {
        // Picks between the two texts, while runtime is the name put into the gated one. That is
        // why the row with no type can still read "Its runtime then asks a person".
        std::optional<QString> type;
        QString runtime;
        QString words;
    };
    const QList<Case> cases {
        { u"codex"_s, u"Codex"_s,
            off
                + u"On: Codex's own sandbox keeps commands to the workspace, with the network only while Browse the "
                  u"web is allowed. A command that needs to leave it fails, or is reviewed while Auto mode is on."_s },
        { u"claude-code"_s, u"Claude Code"_s, gated(u"Claude Code"_s) },
        // Only the exact id counts as Codex.
        { u"Codex"_s, u"Codex"_s, gated(u"Codex"_s) },
        { std::nullopt, u"Its runtime"_s, gated(u"Its runtime"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(AgentSettingsCopy::runtimeSandboxHelp(c.type, c.runtime), c.words);
    }
}

TEST(AgentSettingsCopyTest, NamedSentences)
{
    EXPECT_EQ(AgentSettingsCopy::instructionsReplace(u"Reviewer"_s),
        u"What you write here replaces Reviewer\u2019s instructions for this agent. Clear it to follow the "
        u"profile\u2019s again."_s);
    struct Case
    {
        // Counts the characters past the limit, not the length of the whole text.
        qsizetype over;
        QString words;
    };
    // Only 1 takes the singular. The count is grouped with commas like the limit, so 1234567 reads
    // 1,234,567.
    const QList<Case> cases {
        { 1, u"1 character over the 20,000 limit"_s },
        { 2, u"2 characters over the 20,000 limit"_s },
        { 20000, u"20,000 characters over the 20,000 limit"_s },
        { 1234567, u"1,234,567 characters over the 20,000 limit"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.over);
        EXPECT_EQ(AgentSettingsCopy::setupOver(c.over), c.words);
    }
}

TEST(AgentSettingsCopyTest, RestartedNamesTheAgentAndItsAnswer)
{
    struct Case
    {
        AgentRestartOutcome outcome;
        QString words;
    };
    // The two planned restarts have fixed words, in lower case because they follow the colon. A
    // failure's own text follows the name unchanged.
    const QList<Case> cases {
        { AgentRestartOutcome::now, u"Reviewer: restarts now"_s },
        { AgentRestartOutcome::afterTurn, u"Reviewer: restarts after its turn"_s },
        { AgentRestartOutcome::failure(u"The agent is moving."_s), u"Reviewer: The agent is moving."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        EXPECT_EQ(AgentSettingsCopy::restarted(u"Reviewer"_s, c.outcome), c.words);
    }
}

} // namespace
