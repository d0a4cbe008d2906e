/*
 * Checks the tools part of the form's advanced section: which blocks show for a runtime and a
 * draft, and what a click writes back. The base fixture supplies the form, the draft and the lists
 * of skills and runtimes, and make() sets them up from the JSON of a profile and its parents. Much
 * of it rests on one rule: a value is stored in the profile's own document only where it differs
 * from what would apply without it. So the tests look both at the value in force and at whether
 * the document holds an entry of its own.
 */
#include "Shell/Profiles/ProfileToolsGroup.h"

#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Profiles/DecisionPicker.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"

#include "ProfileFormWorld.h"

#include <QAbstractButton>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ProfileToolsGroupTest : public ProfileFormWorld
{
public:
    // Looked up on every call, since a pointer kept across make() could belong to an earlier form.
    [[nodiscard]] ProfileToolsGroup *tools() const { return form->advanced()->tools(); }
    [[nodiscard]] DecisionPicker *picker(PlatformTool tool) const
    {
        // Relies on toolPickers() being in the order of allCases(). A tool missing from allCases()
        // would give index -1, which at() does not accept.
        return tools()->toolPickers().at(PlatformTool::allCases().indexOf(tool));
    }
    // Asks only whether the widget itself is hidden within its parent, so a hidden ancestor
    // further up makes no difference.
    [[nodiscard]] static bool shown(const QWidget *widget) { return widget->isVisibleTo(widget->parentWidget()); }
};

TEST_F(ProfileToolsGroupTest, TheGridHidesExactlyWhenAutoModeIsInForceAndNothingAsks)
{
    struct Case
    {
        const char *name;
        QByteArray own;
        // The three flags are the expected results: the auto mode block, the permissions grid, and
        // the row saying that auto mode waits.
        bool autoBlock;
        bool grid;
        bool waitRow;
    };
    // The grid hides in one case of the five: Claude Code with auto review on and shell, web and
    // mcp all allowed. The same settings on OpenCode keep the grid, as that runtime has no
    // reviewer. Taking out the three tool entries brings the grid back, because shell then asks.
    // Codex in that same state also shows the wait row, while Claude Code does not.
    const QList<Case> cases {
        { "no reviewer, auto on, nothing asks",
            R"({"runtime":{"type":"opencode"},"capabilities":{"autoReview":true,"tools":{"shell":"allow","web":"allow","mcp":"allow"}}})",
            false, true, false },
        { "actions reviewer, auto off", R"({"runtime":{"type":"claude-code"}})", true, true, false },
        { "actions reviewer, auto on, nothing asks",
            R"({"runtime":{"type":"claude-code"},"capabilities":{"autoReview":true,"tools":{"shell":"allow","web":"allow","mcp":"allow"}}})",
            true, false, false },
        { "actions reviewer, auto on, shell asks",
            R"({"runtime":{"type":"claude-code"},"capabilities":{"autoReview":true}})", true, true, false },
        { "sandbox reviewer, auto on, shell asks", R"({"runtime":{"type":"codex"},"capabilities":{"autoReview":true}})",
            true, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make(ProfileEditorMode::profile, c.own);
        form->advanced()->setOpen(true);
        EXPECT_EQ(shown(form->advanced()->tools()->findChild<QWidget *>(u"profile-auto-mode"_s)), c.autoBlock);
        EXPECT_EQ(shown(tools()->permissions()), c.grid);
        // Measured against the whole group rather than the direct parent, so a hidden container in
        // between counts as hidden too.
        EXPECT_EQ(tools()->autoModeWait()->isVisibleTo(tools()), c.waitRow);
    }
}

TEST_F(ProfileToolsGroupTest, AllowEverythingEndsTheWaitAndReadOnlyOffersNoButton)
{
    // No tool decision is set, so the defaults still ask for something and auto mode has to wait.
    make(ProfileEditorMode::profile, R"({"runtime":{"type":"codex"},"capabilities":{"autoReview":true}})");
    form->advanced()->setOpen(true);
    ASSERT_TRUE(tools()->autoModeWait()->isVisibleTo(tools()));
    ASSERT_TRUE(tools()->allowEverything()->isVisibleTo(tools()));
    tools()->allowEverything()->click();
    // Checks the decision in force for every tool, including those that were allowed already. The
    // rows are read by the same index as the pickers.
    for (const PlatformTool &tool : PlatformTool::allCases())
        EXPECT_EQ(draft.toolRows().at(PlatformTool::allCases().indexOf(tool)).decision, PlatformDecision::allow);
    // With nothing left to ask, auto mode is in force, and both the wait row and the grid go.
    EXPECT_FALSE(tools()->autoModeWait()->isVisibleTo(tools()));
    EXPECT_FALSE(tools()->permissions()->isVisibleTo(tools()));

    // The same draft with a read-only sandbox. The wait now comes from the sandbox and not from a
    // tool that asks, so allowing everything would not end it and the button stays hidden.
    make(ProfileEditorMode::profile,
        R"({"runtime":{"type":"codex"},"capabilities":{"autoReview":true,"runtimeSandbox":"read-only"}})");
    form->advanced()->setOpen(true);
    ASSERT_TRUE(tools()->autoModeWait()->isVisibleTo(tools()));
    EXPECT_FALSE(tools()->allowEverything()->isVisibleTo(tools()));
    const auto words = tools()->autoModeWait()->findChildren<KitWrapText *>();
    ASSERT_FALSE(words.isEmpty());
    // The sentence uses the runtime's display name, not its type "codex".
    EXPECT_EQ(words.first()->text(),
        u"Not in effect: this profile keeps Codex read-only, so there is nothing for its reviewer to decide."_s);
}

TEST_F(ProfileToolsGroupTest, ADecisionIsStoredOnlyWhereItDiffersFromWhatApplies)
{
    // Two sources are in play: nobody sets read, so the platform's default applies, while shell
    // takes the parent's deny.
    make(ProfileEditorMode::profile, R"({"runtime":{"type":"claude-code"}})",
        { R"({"id":"base","name":"Base","capabilities":{"tools":{"shell":"deny"}}})" });
    form->advanced()->setOpen(true);
    DecisionPicker *read = picker(PlatformTool::read);
    EXPECT_TRUE(read->props().isDefault);
    EXPECT_EQ(read->toolTip(), u"The platform's default"_s);
    // The default for read is allow. Choosing ask differs from it and is stored; choosing allow
    // afterwards removes the entry instead of storing "allow".
    read->button(PlatformDecision::ask)->click();
    EXPECT_EQ(draft.document.tool(PlatformTool::read), PlatformDecision::ask);
    // The picker is fetched again after the click, so the check holds even if the click made new
    // pickers.
    EXPECT_FALSE(picker(PlatformTool::read)->props().isDefault);
    EXPECT_EQ(picker(PlatformTool::read)->toolTip(), u"Set for this profile"_s);
    picker(PlatformTool::read)->button(PlatformDecision::allow)->click();
    EXPECT_FALSE(draft.document.tool(PlatformTool::read));
    EXPECT_TRUE(picker(PlatformTool::read)->props().isDefault);

    // The parent's deny shows with where it comes from; choosing it again stores nothing.
    DecisionPicker *shell = picker(PlatformTool::shell);
    EXPECT_EQ(shell->props().decision, PlatformDecision::deny);
    shell->button(PlatformDecision::deny)->click();
    EXPECT_FALSE(draft.document.tool(PlatformTool::shell));
    // Ask differs from the inherited deny, so this one is stored.
    shell->button(PlatformDecision::ask)->click();
    EXPECT_EQ(draft.document.tool(PlatformTool::shell), PlatformDecision::ask);
}

TEST_F(ProfileToolsGroupTest, TheAgentLayoutLeavesOutTheProfileOnlyBlocks)
{
    for (const ProfileEditorMode mode : { ProfileEditorMode::profile, ProfileEditorMode::agent }) {
        SCOPED_TRACE(mode == ProfileEditorMode::agent ? "agent" : "profile");
        // Both modes get the same documents, so differences in what shows come from the mode
        // alone.
        make(mode, R"({"capabilities":{"tools":{"web":"deny"}}})",
            { R"({"id":"p","name":"P","runtime":{"type":"claude-code"}})" });
        form->advanced()->setOpen(true);
        const bool profile = mode == ProfileEditorMode::profile;
        EXPECT_EQ(tools()->deviceCommands()->isVisibleTo(tools()), profile);
        EXPECT_EQ(tools()->teamTools()->isVisibleTo(tools()), profile);
        EXPECT_EQ(picker(PlatformTool::web)->toolTip(), profile ? u"Set for this profile"_s : u"Set for this agent"_s);
    }
    make(ProfileEditorMode::profile, "{}");
    // The section is not opened this time, and that is enough: click() works on a hidden button as
    // long as it is enabled.
    tools()->devicePicker()->button(PlatformDecision::ask)->click();
    EXPECT_EQ(draft.document.value({ u"capabilities"_s, u"devices"_s })->string(), u"ask"_s);
    // Allow is the default for devices, so going back to it removes the entry.
    tools()->devicePicker()->button(PlatformDecision::allow)->click();
    EXPECT_FALSE(draft.document.value({ u"capabilities"_s, u"devices"_s }));
    tools()->teamToolsToggle()->click();
    EXPECT_TRUE(draft.teamTools().on);
    // Off is the default for team tools, so the second click clears the key rather than storing an
    // off value.
    tools()->teamToolsToggle()->click();
    EXPECT_FALSE(draft.document.value({ u"capabilities"_s, u"platformTools"_s }));
}

TEST_F(ProfileToolsGroupTest, RootHintAndRuntimeSandboxFollowTheDraft)
{
    PlatformSkill playwright;
    playwright.id = u"skl-pw"_s;
    playwright.name = u"Playwright tests"_s;
    // Added before make(), so the form can turn the id "skl-pw" into the name that the hint shows.
    skills.append(playwright);
    make(ProfileEditorMode::profile, R"({"runtime":{"type":"claude-code"},"capabilities":{"skills":["skl-pw"]}})");
    form->advanced()->setOpen(true);
    EXPECT_FALSE(tools()->browserRootHint()->isVisibleTo(tools()));
    // Root access starts on, so this click turns it off, and the hint appears because a chosen
    // skill needs it.
    tools()->rootAccess()->click();
    EXPECT_FALSE(draft.rootAccess().on);
    ASSERT_TRUE(tools()->browserRootHint()->isVisibleTo(tools()));
    EXPECT_TRUE(
        tools()->browserRootHint()->findChild<KitWrapText *>()->text().startsWith(u"Playwright tests drives"_s));
    tools()->turnRootOn()->click();
    // Turning root back on restores the default, so no value stays behind at that path.
    EXPECT_FALSE(draft.document.value(ProfileDraft::rootPath()));
    EXPECT_FALSE(tools()->browserRootHint()->isVisibleTo(tools()));

    // Off by default, so no switch; a parent's sandbox shows with where it comes from.
    make(ProfileEditorMode::profile, R"({"runtime":{"type":"codex"}})");
    EXPECT_FALSE(tools()->runtimeSandbox()->isVisibleTo(tools()));
    make(ProfileEditorMode::profile, "{}",
        { R"({"id":"safe","name":"Safe","runtime":{"type":"codex"},"capabilities":{"runtimeSandbox":"workspace-write"}})" });
    form->advanced()->setOpen(true);
    ASSERT_TRUE(tools()->runtimeSandbox()->isVisibleTo(tools()));
    // The sandbox comes from the parent, so there is no own entry to remove. Turning it off has to
    // store "off" to override the parent's "workspace-write".
    tools()->runtimeSandboxToggle()->click();
    EXPECT_EQ(draft.document.value(ProfileDraft::runtimeSandboxPath())->string(), u"off"_s);
    EXPECT_FALSE(tools()->runtimeSandbox()->isVisibleTo(tools()));
    // The profile has a sandbox value of its own here, but on OpenCode the switch stays hidden all
    // the same.
    make(ProfileEditorMode::profile,
        R"({"runtime":{"type":"opencode"},"capabilities":{"runtimeSandbox":"workspace-write"}})");
    EXPECT_FALSE(tools()->runtimeSandbox()->isVisibleTo(tools()));
}

TEST_F(ProfileToolsGroupTest, ARuntimeThePlatformDoesNotListIsTheRuntime)
{
    // No form is needed: runtimeName() is static and works from a draft and the list of runtimes.
    // "gemini" is not in that list, so the general wording is used instead of the raw type.
    const ProfileDraft unlisted(platformDocument(R"({"runtime":{"type":"gemini"}})"));
    EXPECT_EQ(ProfileToolsGroup::runtimeName(unlisted, runtimes), u"The runtime"_s);
    const ProfileDraft listed(platformDocument(R"({"runtime":{"type":"codex"}})"));
    EXPECT_EQ(ProfileToolsGroup::runtimeName(listed, runtimes), u"Codex"_s);
}

} // namespace
