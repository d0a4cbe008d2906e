/*
 * Exercises the whole profile form: how notes on unsupported settings are shared out among
 * sections, the order of the sections in both modes, and the adding of startup commands. A last
 * test draws the form and its harder states to image sheets. The form and its sections work on a
 * draft they read and write through callbacks, so tests compare drafts before and after to see
 * what was written. Parent documents passed with the draft supply inherited values such as the
 * runtime.
 */
#include "Shell/Profiles/ProfileEditorForm.h"

#include "Profiles/StartupRunAs.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/ProfileChoicePicker.h"
#include "Shell/Profiles/ProfileCredentialsSection.h"
#include "Shell/Profiles/ProfileEditorSection.h"
#include "Shell/Profiles/ProfileInstructionsSection.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Profiles/StartupCommandsList.h"
#include "Shell/Profiles/ProfileToolsGroup.h"

#include "ProfileFormWorld.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ProfileEditorFormTest : public ProfileFormWorld
{
};

// Serves as the parent in most tests here, giving the draft a runtime, one credential and one
// skill to inherit.
constexpr const char *kFormProfile
    = R"({"id":"builder","name":"Builder","runtime":{"type":"claude-code"},"access":{"credentials":["cred-a"]},"capabilities":{"skills":["skl-lint"]}})";

TEST_F(ProfileEditorFormTest, UnsupportedSettingsAreNotedBySectionAndOnlyWithARuntime)
{
    const QList<PlatformUnsupportedSetting> notes {
        { u"model.effort"_s, u"it picks its own."_s },
        { u"modelish"_s, u"no dot needed."_s },
        { u"instructions.useProjectInstructions"_s, u"no project files."_s },
        { u"instructions.system"_s, u"too long."_s },
    };
    // The draft's own document is empty, so the "Claude Code" in the notes comes from the parent's
    // runtime.
    const ProfileDraft withRuntime(PlatformDocument(), 1, { platformDocument(kFormProfile) });
    // Paths are matched by plain prefix and not by dotted part, so "model" takes in both
    // "model.effort" and "modelish". The notes keep the order of the input.
    EXPECT_EQ(ProfileEditorForm::unsupportedNotes(withRuntime, notes, u"model"_s),
        (QStringList {
            u"Not supported by Claude Code: it picks its own."_s, u"Not supported by Claude Code: no dot needed."_s }));
    // The last argument leaves one path out. "instruct" matches both instructions settings, and
    // only the note for instructions.system remains.
    EXPECT_EQ(ProfileEditorForm::unsupportedNotes(
                  withRuntime, notes, u"instruct"_s, u"instructions.useProjectInstructions"_s),
        QStringList { u"Not supported by Claude Code: too long."_s });
    EXPECT_EQ(ProfileEditorForm::unsupportedNotes(withRuntime, notes, u"instructions.useProjectInstructions"_s),
        QStringList { u"Not supported by Claude Code: no project files."_s });
    // With no runtime anywhere in the chain there is no name to put in the sentence, so no note is
    // made.
    const ProfileDraft noRuntime(PlatformDocument(), 1, { platformDocument(R"({"id":"base","name":"Base"})") });
    EXPECT_TRUE(ProfileEditorForm::unsupportedNotes(noRuntime, notes, u"model"_s).isEmpty());
}

TEST_F(ProfileEditorFormTest, BothLayoutsShowTheSixSectionsInOrderAndDrawingWritesNothing)
{
    for (const ProfileEditorMode mode : { ProfileEditorMode::profile, ProfileEditorMode::agent }) {
        SCOPED_TRACE(mode == ProfileEditorMode::agent ? "agent" : "profile");
        make(mode, R"({"capabilities":{"skills":["skl-review"]}})", { kFormProfile });
        const ProfileDraft before = draft;
        QList<int> numbers;
        int lastTop = -1;
        // Each section's top is measured in the form's own coordinates and must lie below the one
        // before. Starting from -1 lets the first section sit at 0. Together with the numbers,
        // this ties the order on screen to the order of the child widgets.
        for (ProfileEditorSection *section : form->findChildren<ProfileEditorSection *>()) {
            const int top = section->mapTo(form.get(), QPoint()).y();
            EXPECT_GT(top, lastTop);
            lastTop = top;
            numbers.append(section->props().number);
        }
        EXPECT_EQ(numbers, (QList<int> { 1, 2, 3, 4, 5, 6 }));
        EXPECT_EQ(form->element(u"access"_s), form->credentials());
        EXPECT_EQ(form->element(u"advanced"_s), form->advanced());
        // Refreshing the form and opening the advanced section only draw. Had either written a
        // default to the draft, the comparison below would fail, and merely looking at a profile
        // would change it.
        form->refresh();
        form->advanced()->setOpen(true);
        QApplication::processEvents();
        EXPECT_EQ(draft, before);
    }
}

TEST_F(ProfileEditorFormTest, AStartupLineIsAddedUnlessTheDraftRefusesIt)
{
    make(ProfileEditorMode::agent, "{}", { kFormProfile });
    ProfileAdvancedSection *advanced = form->advanced();
    EXPECT_FALSE(advanced->isOpen());
    advanced->setOpen(true);
    StartupCommandsList *startup = advanced->startupList();

    // A root command that points into the agent's home folder is refused. The add returns false,
    // the problem is shown, the button goes off, and the draft equals a fresh one.
    startup->chooseAddRunAs(StartupRunAs::root());
    startup->setAdding(u"/home/agent/setup.sh"_s);
    EXPECT_FALSE(startup->add());
    ASSERT_TRUE(startup->addProblem());
    EXPECT_FALSE(startup->addButton()->isEnabled());
    EXPECT_EQ(draft, ProfileDraft(PlatformDocument(), 1, { platformDocument(kFormProfile) }));

    // Typing over the refused text clears the problem. The choice of root survives the refusal,
    // which is why the stored row still runs as root.
    startup->addField()->selectAll();
    QTest::keyClicks(startup->addField(), u"npm ci"_s);
    EXPECT_FALSE(startup->addProblem());
    EXPECT_TRUE(startup->add());
    ASSERT_EQ(draft.startupRows().size(), 1);
    EXPECT_EQ(draft.startupRows().first().command, u"npm ci"_s);
    EXPECT_EQ(draft.startupRows().first().runAs, StartupRunAs::root());
    EXPECT_TRUE(startup->adding().isEmpty());
    // The draft has the row at once, but the list's view of it is checked only after the queued
    // events have run.
    QApplication::processEvents();
    EXPECT_EQ(startup->rowBlocks().size(), 1);
}

TEST_F(ProfileEditorFormTest, Render)
{
    WorkspaceFont::registerUnbundled();
    PlatformSkill playwright;
    playwright.id = u"skl-pw"_s;
    playwright.name = u"playwright-e2e"_s;
    playwright.description = u"Drives a browser through the app's flows."_s;
    playwright.runsCode = true;
    skills.append(playwright);
    // The extra skill and the unsupported settings must be set before make, as each form is built
    // from these lists.
    unsupported = { { u"capabilities.tools.web"_s, u"it has no browser tool."_s },
        { u"software.languages"_s, u"it brings its own."_s } };
    struct Shot
    {
        const char *name;
        ProfileEditorMode mode;
        QByteArray own;
    };
    // The profile shot overrides its parent in several ways: "-skl-lint" cancels the inherited
    // skill and "cred-o" joins the inherited "cred-a". Its name contains tags, so the drawing
    // shows how they are treated.
    const QList<Shot> shots {
        { "profile", ProfileEditorMode::profile,
            R"({"id":"web","name":"Web <b>team</b>","capabilities":{"skills":["skl-review","skl-gone","-skl-lint"],"mcps":["mcp-linear"],"tools":{"shell":"deny"},"root":false},"access":{"credentials":["cred-o"]},"software":{"languages":["python@3.13"]}})" },
        { "agent", ProfileEditorMode::agent,
            R"({"capabilities":{"skills":["skl-pw"],"autoReview":true},"lifecycle":{"idle":"1h"}})" },
    };
    for (const Shot &shot : shots) {
        for (const int width : { 520, 820 }) {
            make(shot.mode, shot.own, { kFormProfile }, width);
            form->advanced()->setOpen(true);
            RenderSheet page(
                u"profile-editor-form-"_s + QString::fromLatin1(shot.name) + u'-' + QString::number(width));
            form->setFixedWidth(width);
            // release hands the widget over and leaves form null. Each shot and width therefore
            // needs its own make, and nothing may use form until then.
            page.add(QString::fromLatin1(shot.name) + u" form"_s, form.release());
            EXPECT_FALSE(page.renderAll().isNull());
        }
    }
    // The states the default draws do not show: a file waiting for its question, a refused
    // file, and Auto mode waiting with the browser hint, each piece drawn on its own.
    {
        TempDir folder;
        RenderSheet states(u"profile-editor-states"_s, 1);
        // This draft already has instructions. A chosen file would replace them, so the section
        // asks first and is drawn with the file waiting.
        ProfileDraft waiting(platformDocument(R"({"instructions":{"system":"Keep it short."}})"));
        auto *pending = new ProfileInstructionsSection({ .mode = ProfileEditorMode::profile,
            .draft = { [&waiting] { return waiting; }, [&waiting](const ProfileDraft &d) { waiting = d; } },
            .files = files });
        pending->setFixedWidth(640);
        // The fake file chooser takes its answers from this list, so the path has to be added
        // before chooseFile runs.
        files->answers.append(folder.write(u"team-notes.md"_s, "Ship small changes."));
        runTask(pending->chooseFile());
        states.add(u"instructions, a file waiting"_s, pending);
        ProfileDraft refused;
        auto *problem = new ProfileInstructionsSection({ .mode = ProfileEditorMode::agent,
            .draft = { [&refused] { return refused; }, [&refused](const ProfileDraft &d) { refused = d; } },
            .files = files });
        problem->setFixedWidth(640);
        // The file holds only a space and a line break, which counts as having no instructions and
        // is refused.
        files->answers.append(folder.write(u"<i>notes<i>.md"_s, " \n"));
        runTask(problem->chooseFile());
        states.add(u"instructions, a refused file (markup in its name shows as written)"_s, problem);
        // Combines what this state needs: Auto mode on, root denied together with the browser
        // skill, and a runtime sandbox value for Codex.
        ProfileDraft tools(platformDocument(
            R"({"runtime":{"type":"codex"},"capabilities":{"autoReview":true,"root":false,"skills":["skl-pw"],"runtimeSandbox":"workspace-write"}})"));
        auto *group = new ProfileToolsGroup({ .mode = ProfileEditorMode::profile,
            .draft = { [&tools] { return tools; }, [&tools](const ProfileDraft &d) { tools = d; } },
            .runtimes = runtimes,
            .skills = skills,
            .notes = { u"Not supported by Codex: it has no browser tool."_s } });
        group->setFixedWidth(640);
        states.add(u"tools: Auto mode waiting, the root hint, the runtime sandbox"_s, group);
        EXPECT_FALSE(states.renderAll().isNull());
    }
    // The three pickers as their pop-overs show them.
    make(ProfileEditorMode::profile, R"({"capabilities":{"skills":["skl-lint"]}})", {});
    RenderSheet pickers(u"profile-editor-pickers"_s, 3);
    for (const auto &open : { std::function<void()>([this] { form->skills()->addButton()->click(); }),
             std::function<void()>([this] { form->connections()->addButton()->click(); }),
             std::function<void()>([this] { form->credentials()->addButton()->click(); }) }) {
        open();
        // Takes the first section that has a picker, which is right only while the form keeps one
        // open at a time. If the skills picker stayed open, it would be drawn again in place of
        // the next two.
        ProfileChoicePicker *picker = form->skills()->picker() ? form->skills()->picker()
            : form->connections()->picker()                    ? form->connections()->picker()
                                                               : form->credentials()->picker();
        ASSERT_TRUE(picker);
        // The open picker belongs to the form, so a second one is built from a copy of its props
        // and placed in a pop-over for the sheet.
        ProfileChoicePicker::Props copy = picker->props();
        pickers.add(form->picking().value_or(QString()),
            new KitPopover({ .width = ProfileChoicePicker::width, .padding = ProfileChoicePicker::padding },
                new ProfileChoicePicker(std::move(copy))));
    }
    EXPECT_FALSE(pickers.renderAll().isNull());
}

} // namespace
