#include "Shell/Profiles/ProfileEditorForm.h"

#include "Profiles/ProfileFields.h"
#include "Profiles/ProfileLists.h"
#include "Profiles/StartupRunAs.h"
#include "Shell/Profiles/ProfileAdvancedSection.h"
#include "Shell/Profiles/ProfileChoiceList.h"
#include "Shell/Profiles/StartupCommandsList.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitCheck.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitToggle.h"
#include "Shell/Kit/OutlineButton.h"

#include "Support/JsonText.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A form over a draft this fixture owns, the way the sheet holds it.
class ProfileEditorFormTest : public ::testing::Test
{
public:
    void make(const QByteArray &own, const QByteArray &profile)
    {
        draft = ProfileDraft(platformDocument(own), 1, { platformDocument(profile) });
        PlatformSkill lint;
        lint.id = u"skl-lint"_s;
        lint.name = u"Lint"_s;
        PlatformSkill review;
        review.id = u"skl-review"_s;
        review.name = u"Review"_s;
        PlatformMcp linear;
        linear.id = u"mcp-linear"_s;
        linear.title = u"Linear"_s;
        form = std::make_unique<ProfileEditorForm>(ProfileEditorForm::Props {
            .draft = { [this] { return draft; }, [this](const ProfileDraft &changed) { draft = changed; } },
            .credentials = { PlatformCredential(u"cred-a"_s, u"Anthropic key"_s, std::nullopt,
                                 PlatformCredentialKind::apiKey, u"anthropic"_s),
                PlatformCredential(
                    u"cred-b"_s, u"GitHub token"_s, std::nullopt, PlatformCredentialKind::apiKey, u"github"_s) },
            .unsupported = { { u"model.effort"_s, u"it picks its own."_s },
                { u"instructions.useProjectInstructions"_s, u"no project files."_s },
                { u"capabilities.tools.web"_s, u"no browsing."_s } },
            .skills = { lint, review },
            .mcps = { linear },
            .openLibrary =
                [this](ProfileLists::LibraryList list, std::optional<QString>) {
                    opened.append(list == ProfileLists::LibraryList::skills ? u"skills"_s : u"mcps"_s);
                },
        });
        form->setAttribute(Qt::WA_DontShowOnScreen);
        layOut(*form, 760);
    }

    [[nodiscard]] static KitCheck *check(ProfileChoiceList *list, const QString &id)
    {
        for (KitCheck *check : list->checks()) {
            if (check->objectName() == u"agent-choice-"_s + id)
                return check;
        }
        return nullptr;
    }

    ProfileDraft draft;
    std::unique_ptr<ProfileEditorForm> form;
    QStringList opened;
};

constexpr const char *kFormProfile
    = R"({"id":"builder","name":"Builder","runtime":{"type":"claude-code"},"access":{"credentials":["cred-a"]},"capabilities":{"skills":["skl-lint"]}})";

TEST_F(ProfileEditorFormTest, CredentialsAddUpAlongTheChainAndSwitchWithTheShortestOwnList)
{
    make("{}", kFormProfile);
    ProfileChoiceList *credentials = form->credentialsList();
    ASSERT_EQ(credentials->checks().size(), 2);
    EXPECT_TRUE(check(credentials, u"cred-a"_s)->isChecked());
    EXPECT_TRUE(check(credentials, u"cred-a"_s)->props().label.endsWith(u"from Builder"_s));
    EXPECT_FALSE(check(credentials, u"cred-b"_s)->isChecked());

    const QStringList path { u"access"_s, u"credentials"_s };
    check(credentials, u"cred-b"_s)->click();
    EXPECT_EQ(draft.document.strings(path), QStringList { u"cred-b"_s });
    check(credentials, u"cred-a"_s)->click();
    EXPECT_EQ(draft.document.strings(path), (QStringList { u"cred-b"_s, u"-cred-a"_s }));
    EXPECT_FALSE(check(credentials, u"cred-a"_s)->isChecked());
    check(credentials, u"cred-a"_s)->click();
    check(credentials, u"cred-b"_s)->click();
    // Back where it began: no own list at all.
    EXPECT_FALSE(draft.document.value({ u"access"_s }));
    EXPECT_FALSE(draft.changed());
}

TEST_F(ProfileEditorFormTest, SkillsAndConnectionsSwitchThroughTheDraftsOwnLists)
{
    make(R"({"capabilities":{"skills":["skl-gone"]}})", kFormProfile);
    ProfileChoiceList *skills = form->skillsList();
    // The library's skills, then one the draft lists that the library no longer has.
    ASSERT_EQ(skills->checks().size(), 3);
    EXPECT_TRUE(check(skills, u"skl-lint"_s)->isChecked());
    EXPECT_FALSE(check(skills, u"skl-review"_s)->isChecked());
    EXPECT_TRUE(check(skills, u"skl-gone"_s)->isChecked());

    check(skills, u"skl-review"_s)->click();
    check(skills, u"skl-lint"_s)->click();
    check(skills, u"skl-gone"_s)->click();
    EXPECT_EQ(ProfileLists::library(draft.document, ProfileLists::LibraryList::skills),
        (QStringList { u"skl-review"_s, u"-skl-lint"_s }));
    QApplication::processEvents();
    EXPECT_EQ(skills->checks().size(), 2);

    check(form->connectionsList(), u"mcp-linear"_s)->click();
    EXPECT_EQ(ProfileLists::library(draft.document, ProfileLists::LibraryList::mcps), QStringList { u"mcp-linear"_s });

    form->skillsList()->button()->click();
    form->connectionsList()->button()->click();
    EXPECT_EQ(opened, (QStringList { u"skills"_s, u"mcps"_s }));
}

TEST_F(ProfileEditorFormTest, UnsupportedSettingsAreNotedBySectionAndOnlyWithARuntime)
{
    const QList<PlatformUnsupportedSetting> unsupported {
        { u"model.effort"_s, u"it picks its own."_s },
        { u"modelish"_s, u"no dot needed."_s },
        { u"instructions.useProjectInstructions"_s, u"no project files."_s },
        { u"instructions.system"_s, u"too long."_s },
    };
    const ProfileDraft withRuntime(PlatformDocument(), 1, { platformDocument(kFormProfile) });
    EXPECT_EQ(ProfileEditorForm::unsupportedNotes(withRuntime, unsupported, u"model"_s),
        (QStringList {
            u"Not supported by Claude Code: it picks its own."_s, u"Not supported by Claude Code: no dot needed."_s }));
    EXPECT_EQ(ProfileEditorForm::unsupportedNotes(
                  withRuntime, unsupported, u"instruct"_s, u"instructions.useProjectInstructions"_s),
        QStringList { u"Not supported by Claude Code: too long."_s });
    const ProfileDraft noRuntime(PlatformDocument(), 1, { platformDocument(R"({"id":"base","name":"Base"})") });
    EXPECT_TRUE(ProfileEditorForm::unsupportedNotes(noRuntime, unsupported, u"model"_s).isEmpty());
}

TEST_F(ProfileEditorFormTest, AStartupLineIsAddedUnlessTheDraftRefusesIt)
{
    make("{}", kFormProfile);
    ProfileAdvancedSection *advanced = form->advanced();
    EXPECT_FALSE(advanced->isOpen());
    advanced->setOpen(true);
    StartupCommandsList *startup = advanced->startupList();

    startup->chooseAddRunAs(StartupRunAs::root());
    startup->setAdding(u"/home/agent/setup.sh"_s);
    EXPECT_FALSE(startup->add());
    ASSERT_TRUE(startup->addProblem());
    EXPECT_FALSE(startup->addButton()->isEnabled());
    EXPECT_EQ(draft, ProfileDraft(PlatformDocument(), 1, { platformDocument(kFormProfile) }));

    startup->addField()->selectAll();
    QTest::keyClicks(startup->addField(), u"npm ci"_s);
    EXPECT_FALSE(startup->addProblem());
    EXPECT_TRUE(startup->add());
    ASSERT_EQ(draft.startupRows().size(), 1);
    EXPECT_EQ(draft.startupRows().first().command, u"npm ci"_s);
    EXPECT_EQ(draft.startupRows().first().runAs, StartupRunAs::root());
    EXPECT_TRUE(startup->adding().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(startup->rowBlocks().size(), 1);
}

TEST_F(ProfileEditorFormTest, ToolRulingsAndRootAccessWriteTheDraft)
{
    make("{}", kFormProfile);
    form->advanced()->setOpen(true);
    KitMenuField *shell = nullptr;
    for (KitMenuField *field : form->advanced()->toolFields()) {
        if (field->objectName() == u"agent-tool-shell"_s)
            shell = field;
    }
    ASSERT_TRUE(shell);
    shell->props().selection.write(QVariant(u"deny"_s));
    EXPECT_EQ(draft.document.tool(PlatformTool::shell), PlatformDecision::deny);
    EXPECT_EQ(shell->currentTitle(), u"Deny"_s);

    KitToggle *root = form->advanced()->rootToggle();
    ASSERT_TRUE(root->isChecked());
    root->click();
    EXPECT_FALSE(draft.rootAccess().on);
    EXPECT_TRUE(draft.changed());
}

TEST_F(ProfileEditorFormTest, Render)
{
    WorkspaceFont::registerUnbundled();
    for (const int width : { 520, 820 }) {
        make(R"({"access":{"credentials":["cred-b"]}})", kFormProfile);
        form->advanced()->setOpen(true);
        RenderSheet page(u"agent-settings-form-"_s + QString::number(width));
        form->setFixedWidth(width);
        page.add(u"agent settings form"_s, form.release());
        EXPECT_FALSE(page.renderAll().isNull());
    }
}

} // namespace
