/*
 * Pins down what AgentInspectorButton::of makes of an action: its title, style, identifier,
 * enabled state and help. The function takes what it needs as arguments, so these tests compare
 * plain values and need no widget. The action and its being first settle the style, and the
 * agent's placement words the move. Reasons held in the AgentInspector and the two closing flags,
 * restart under way and then cancel under way, decide whether a button is enabled and what it
 * says.
 */
#include "Shell/Agent/AgentInspectorButton.h"

#include "Cloud/CloudFailure.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Action = AgentInspector::Action;
using Style = KitButton::Style;

// The agent runs in the cloud unless a test passes another placement, which is why a move reads
// "Move to local" wherever none is given.
PlatformAgent buttonAgent(PlatformPlacement placement = PlatformPlacement::cloud())
{
    PlatformAgent agent;
    agent.id = u"agt-00000000f001"_s;
    agent.name = u"Scout"_s;
    agent.placement = std::move(placement);
    return agent;
}

} // namespace

// Runs with nothing blocked or under way, so every row must come out enabled. Being first changes
// the style of an opening action, as the two openChat rows show, but a destructive one stays
// destructive: deleteAgent is first here and keeps its style.
TEST(AgentInspectorButtonTest, EachActionHasItsTitleStyleAndIdentifier)
{
    const AgentInspector content;
    const struct
    {
        Action action;
        bool first;
        QString title;
        Style style;
        // Compared as an optional, so a row with nullopt also fails if the button gains an
        // identifier.
        std::optional<QString> identifier;
    } cases[] = {
        { Action::starting(u"Restore"_s), true, u"Restore"_s, Style::ink, std::nullopt },
        { Action::starting(u"Start"_s), false, u"Start"_s, Style::outline, std::nullopt },
        { Action::open, true, u"Open"_s, Style::ink, std::nullopt },
        { Action::openChat, true, u"Open"_s, Style::ink, std::nullopt },
        { Action::openChat, false, u"Open"_s, Style::outline, std::nullopt },
        // Only starts and opens are drawn in ink when first.
        { Action::move, true, u"Move to local"_s, Style::outline, std::nullopt },
        { Action::showOnBoard, false, u"Show on board"_s, Style::outline, std::nullopt },
        { Action::end, false, u"End"_s, Style::destructive, u"agent-end"_s },
        { Action::browseFiles, false, u"Browse files"_s, Style::outline, std::nullopt },
        { Action::downloadFiles, false, u"Download .zip"_s, Style::outline, std::nullopt },
        { Action::deleteAgent, true, u"Delete"_s, Style::destructive, u"agent-delete"_s },
        { Action::restart, false, u"Restart"_s, Style::outline, u"agent-restart"_s },
        { Action::cancelMove, false, u"Cancel move"_s, Style::outline, std::nullopt },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title.toStdString());
        const AgentInspectorButton button
            = AgentInspectorButton::of(row.action, row.first, content, buttonAgent(), false, false);
        EXPECT_EQ(button.title, row.title);
        EXPECT_EQ(button.style, row.style);
        EXPECT_EQ(button.identifier, row.identifier);
        EXPECT_TRUE(button.enabled);
    }
}

// The title names the side the agent would go to, not the one it is on. A placement that is
// neither cloud nor local gives no side to name, so the title falls back to a bare "Move".
TEST(AgentInspectorButtonTest, TheMoveTitleFollowsWhereTheAgentRuns)
{
    const AgentInspector content;
    EXPECT_EQ(AgentInspectorButton::of(Action::move, false, content,
                  buttonAgent(PlatformPlacement::local(u"dev-00000000f0d1"_s)), false, false)
                  .title,
        u"Move to cloud"_s);
    EXPECT_EQ(
        AgentInspectorButton::of(Action::move, false, content, buttonAgent(), false, false).title, u"Move to local"_s);
    EXPECT_EQ(AgentInspectorButton::of(
                  Action::move, false, content, buttonAgent(PlatformPlacement::unknown(u"moon"_s)), false, false)
                  .title,
        u"Move"_s);
}

TEST(AgentInspectorButtonTest, ARestartUnderWayTurnsOffRestartAndMove)
{
    AgentInspector content;
    const PlatformAgent agent = buttonAgent();
    const AgentInspectorButton restarting
        = AgentInspectorButton::of(Action::restart, false, content, agent, true, false);
    EXPECT_EQ(restarting.title, u"Restarting…"_s);
    EXPECT_FALSE(restarting.enabled);
    // The same flag that renames and disables restart also holds back the move, though the restart
    // itself is a different button.
    EXPECT_FALSE(AgentInspectorButton::of(Action::move, false, content, agent, true, false).enabled);
    // Nothing else waits for it.
    EXPECT_TRUE(AgentInspectorButton::of(Action::end, false, content, agent, true, false).enabled);
    // Cancelling a move has a flag of its own, the last argument, so a restart under way leaves it
    // enabled.
    EXPECT_TRUE(AgentInspectorButton::of(Action::cancelMove, false, content, agent, true, false).enabled);

    // A reason against restarting shows as the help of the disabled button.
    content.restartBlockedBy = u"Studio isn’t answering. Restart when it’s back."_s;
    // Both flags are false here, so the reason alone disables the button. The title stays
    // "Restart" because only a restart under way changes it to "Restarting…".
    const AgentInspectorButton blocked = AgentInspectorButton::of(Action::restart, false, content, agent, false, false);
    EXPECT_FALSE(blocked.enabled);
    EXPECT_EQ(blocked.title, u"Restart"_s);
    EXPECT_EQ(blocked.help, content.restartBlockedBy);
    // With the reason gone the help returns to its usual sentence, so the reason replaces that
    // text and is not added to it.
    content.restartBlockedBy.reset();
    EXPECT_EQ(AgentInspectorButton::of(Action::restart, false, content, agent, false, false).help,
        u"Restarts between turns. The conversation continues."_s);
}

// Two separate things disable the cancel: a cancel already under way, which also changes the
// title, and a blocking code, which leaves the title alone. The code's presence is what blocks;
// its sentence only affects the help. So the unknown code still disables the button, while the
// help keeps its usual words instead of showing a raw code.
TEST(AgentInspectorButtonTest, ABlockedCancelSaysWhyWhereItsCodeHasASentence)
{
    const PlatformAgent agent = buttonAgent();
    const struct
    {
        const char *name;
        std::optional<QString> code;
        bool cancelling;
        QString title;
        bool enabled;
        QString help;
    } cases[] = {
        { "free", std::nullopt, false, u"Cancel move"_s, true, u"Stops the move; it stays where it was"_s },
        { "under way", std::nullopt, true, u"Cancelling…"_s, false, u"Stops the move; it stays where it was"_s },
        { "past cancelling", u"move_not_cancellable"_s, false, u"Cancel move"_s, false,
            CloudFailure(u"move_not_cancellable"_s, std::nullopt).userText() },
        { "a code without a sentence", u"no_such_code_here"_s, false, u"Cancel move"_s, false,
            u"Stops the move; it stays where it was"_s },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        AgentInspector content;
        // A row with nullopt clears the field, which stands for a move that can still be
        // cancelled.
        content.cancelBlockedBy = row.code;
        const AgentInspectorButton button
            = AgentInspectorButton::of(Action::cancelMove, false, content, agent, false, row.cancelling);
        EXPECT_EQ(button.title, row.title);
        EXPECT_EQ(button.enabled, row.enabled);
        // For the known code the expected text comes from CloudFailure itself, so its wording can
        // change without touching this test, as long as the button shows the same sentence.
        EXPECT_EQ(button.help, row.help);
    }
}
