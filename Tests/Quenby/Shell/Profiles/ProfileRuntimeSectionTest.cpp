/*
 * Drives the runtime and model section of the profile form with clicks and key presses and checks
 * what ends up in the draft. The fixture owns the draft and lends it to the section through a
 * getter and a setter, so a change made in the section lands in the fixture's copy and raises its
 * edit counter. Typed model text takes a longer way: it waits in an edit buffer until that is
 * flushed or Return is pressed. The section does not exist before make() has run, so each test
 * calls that first.
 */
#include "Shell/Profiles/ProfileRuntimeSection.h"

#include "Profiles/ProfileFields.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Models/RuntimeModelLists.h"
#include "Shell/Profiles/ModelComboField.h"

#include "Support/JsonText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QList<PlatformRuntime> kRuntimes {
    PlatformRuntime { .type = u"claude-code"_s, .name = u"Claude Code"_s },
    PlatformRuntime { .type = u"codex"_s, .name = u"Codex"_s },
    PlatformRuntime { .type = u"opencode"_s, .name = u"OpenCode"_s },
};

// The section over a draft this fixture owns, in a form's edit buffer.
class ProfileRuntimeSectionTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ended the test early, so what one test left in the model lists does
    // not reach the next.
    ~ProfileRuntimeSectionTest() override { RuntimeModelLists::resetForTests(); }

    // Takes the profile's own JSON and one JSON document for each profile it builds on; an empty
    // list means it builds on nothing. The section becomes a child of host, which owns it. Call
    // this once per test, as a second call would put another section into the same host.
    ProfileRuntimeSection &make(const QByteArray &own, const QList<QByteArray> &parents,
        ProfileEditorMode mode = ProfileEditorMode::profile)
    {
        QList<PlatformDocument> ancestors;
        for (const QByteArray &parent : parents)
            ancestors.append(platformDocument(parent));
        draft = ProfileDraft(platformDocument(own), 1, ancestors);
        // Attached to host before the section is built, so the section's fields can find the
        // buffer from the start.
        EditBuffer::provide(host, &buffer);
        section = new ProfileRuntimeSection({ .mode = mode,
                                                .draft = { [this] { return draft; },
                                                    [this](const ProfileDraft &changed) { draft = changed; } },
                                                .runtimes = kRuntimes,
                                                .lists = &lists,
                                                .edited = [this] { ++edits; } },
            &host);
        host.resize(800, 400);
        // Some tests ask isVisible(), which is false as long as the window itself is not shown.
        host.show();
        QApplication::processEvents();
        return *section;
    }

    // Finds a runtime's button by object name: "codex" looks for "profile-runtime-codex". The
    // result is null for a type that has no button, and the tests click it unchecked, so pass only
    // types from kRuntimes.
    [[nodiscard]] QAbstractButton *button(const QString &type) const
    {
        for (QWidget *widget : section->runtimeButtons()) {
            if (widget->objectName() == u"profile-runtime-"_s + type)
                return static_cast<QAbstractButton *>(widget);
        }
        return nullptr;
    }

    // Gives object names rather than runtime types. It is a list so that a second checked button
    // would fail the comparison instead of going unnoticed.
    [[nodiscard]] QStringList chosen() const
    {
        QStringList out;
        for (QWidget *widget : section->runtimeButtons()) {
            if (static_cast<QAbstractButton *>(widget)->isChecked())
                out.append(widget->objectName());
        }
        return out;
    }

    EditBuffer buffer;
    RuntimeModelLists lists;
    ProfileDraft draft;
    int edits = 0;
    // Last: the section goes before what its binding reaches.
    QWidget host;
    // Owned by host and null until make() has run.
    ProfileRuntimeSection *section = nullptr;
};

TEST_F(ProfileRuntimeSectionTest, AnInheritedRuntimeShowsChosenAndClickingItMakesItTheProfilesOwn)
{
    // The model is the profile's own, while the runtime comes only from the parent.
    make(R"({"id":"web","extends":"base","model":{"model":"opus"}})",
        { R"({"id":"base","name":"Base","runtime":{"type":"claude-code","version":"1.2"}})" });
    EXPECT_EQ(chosen(), QStringList { u"profile-runtime-claude-code"_s });
    EXPECT_FALSE(section->baseNote()->isVisible());
    EXPECT_EQ(section->modelText(), u"opus"_s);

    // The runtime in force stays the same, yet the click writes its type into the profile's own
    // document. The parent's version "1.2" is not copied along, and the own model "opus" is
    // dropped.
    button(u"claude-code"_s)->click();
    EXPECT_EQ(draft.document.runtimeType(), u"claude-code"_s);
    EXPECT_FALSE(draft.document.runtimeVersion());
    EXPECT_TRUE(draft.document.modelText().isEmpty());
    EXPECT_EQ(section->modelText(), QString());
    EXPECT_EQ(edits, 1);

    // Its own runtime again: nothing changes.
    const ProfileDraft before = draft;
    button(u"claude-code"_s)->click();
    EXPECT_EQ(draft, before);

    button(u"codex"_s)->click();
    EXPECT_EQ(chosen(), QStringList { u"profile-runtime-codex"_s });
    // The switch has to reach the model field as well, which holds both the type and the name to
    // display.
    EXPECT_EQ(section->modelField()->props().runtime, u"codex"_s);
    EXPECT_EQ(section->modelField()->props().runtimeName, u"Codex"_s);
}

TEST_F(ProfileRuntimeSectionTest, AProfileWithNoRuntimeAnywhereIsABase)
{
    make(R"({"id":"base","name":"Base"})", {});
    EXPECT_TRUE(chosen().isEmpty());
    ASSERT_TRUE(section->baseNote()->isVisible());
    EXPECT_EQ(section->baseNote()->accessibleName(),
        u"No runtime anywhere it builds on: this profile is a base other profiles build on. Choose one to launch "
        u"agents from it."_s);
    // With no runtime to name, a general wording takes its place, and the model placeholder uses
    // the same words inside its sentence.
    EXPECT_EQ(ProfileRuntimeSection::runtimeName(draft, kRuntimes), u"The runtime"_s);
    EXPECT_EQ(section->modelField()->props().placeholder, u"the runtime\u2019s own default"_s);
}

TEST_F(ProfileRuntimeSectionTest, OneAgentsSettingsShowTheRuntimeWithoutChoosingIt)
{
    make(R"({})", { R"({"id":"web","name":"Web","runtime":{"type":"codex"}})" }, ProfileEditorMode::agent);
    // The buttons are still made in agent mode, only hidden, so first() has something to return.
    EXPECT_FALSE(section->runtimeButtons().first()->isVisibleTo(&host));
    EXPECT_FALSE(section->baseNote()->isVisible());
    EXPECT_EQ(section->modelField()->props().runtime, u"codex"_s);
    // The runtime is a read-only label of the draft's runtime, and nothing else is added to
    // the row: no line naming the profile and no button of its own.
    auto *label = section->findChild<RuntimeTag *>(u"agent-settings-runtime"_s);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisibleTo(&host));
    EXPECT_EQ(label->props().type, u"codex"_s);
    EXPECT_EQ(label->props().size, 11);
    EXPECT_FALSE(label->props().text);
    // Looks at direct children only, so widgets inside the label do not count. A second widget in
    // the row would fail the comparison.
    for (const QWidget *piece : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        EXPECT_EQ(piece, label);
    }
}

TEST_F(ProfileRuntimeSectionTest, TheModelIsWrittenOnlyWhenCommittedAndInItsStoredForm)
{
    make(R"({"id":"web","runtime":{"type":"codex"}})", {});
    QLineEdit *editor = section->modelField()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, u"o3"_s);
    // Typing leaves the draft alone, but the form's buffer holds the commit for a save.
    EXPECT_TRUE(draft.document.modelText().isEmpty());
    EXPECT_FALSE(buffer.isEmpty());
    // Flushing runs the held commit, as a save would. Only then does "o3" gain its provider and
    // become "openai/o3", both in the draft and in the editor.
    buffer.flush();
    EXPECT_EQ(draft.document.modelText(), u"openai/o3"_s);
    EXPECT_EQ(section->modelText(), u"openai/o3"_s);
    EXPECT_EQ(editor->text(), u"openai/o3"_s);
    EXPECT_EQ(edits, 1);

    // The stored text again commits nothing.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(edits, 1);

    // Cleared: the own model goes.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(draft.document.modelText().isEmpty());
    // A commit left in the buffer here would run again at the next flush.
    EXPECT_TRUE(buffer.isEmpty());
}

TEST_F(ProfileRuntimeSectionTest, ADraftOfAnotherDocumentTakesItsModelText)
{
    make(R"({"id":"web","runtime":{"type":"codex"},"model":{"provider":"openai","model":"o3"}})", {});
    // Typed but not committed: the editor shows more than the draft holds when the document
    // changes.
    QTest::keyClicks(section->modelField()->editor(), u"-pro"_s);
    // Replaced behind the section's back, so nothing changes on screen until refresh(). The
    // half-typed "-pro" must not survive into the other profile.
    draft = ProfileDraft(platformDocument(R"({"id":"api","runtime":{"type":"codex"},"model":{"model":"gpt-5"}})"), 1, {});
    section->refresh();
    EXPECT_EQ(section->modelText(), draft.document.modelText());
    EXPECT_EQ(section->modelField()->editor()->text(), draft.document.modelText());
}

} // namespace
