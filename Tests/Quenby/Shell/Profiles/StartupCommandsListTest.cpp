/*
 * Drives the startup commands list through a real widget, and its drop handling directly, against
 * a profile draft held by the fixture. Tests build the list with make, act on it by clicks, keys
 * or calls, and then read the outcome from the draft, since changes arrive there through the
 * shared binding. Rows are found by id, and an own row's id is its position, so it changes when
 * rows move.
 */
#include "Shell/Profiles/StartupCommandsList.h"

#include "Profiles/StartupRunAs.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Profiles/RunAsControl.h"
#include "Shell/Profiles/StartupDrop.h"

#include "Support/JsonText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A profile that runs two commands, and a profile of three own commands over it.
constexpr const char *kStartupBase = R"({"id":"base","name":"Base",
    "software":{"setup":["apt-get update",{"command":"make tools","runAs":"agent"}]}})";
// Read as rows, "npm ci" is own:0, "npm run build" is own:1 and the pip line is own:2. Over the
// base they follow its two inherited rows, giving five in all.
constexpr const char *kStartupOwn = R"({"id":"web","extends":"base",
    "software":{"setup":[{"command":"npm ci","runAs":"agent"},{"command":"npm run build","runAs":"agent"},
    "pip install -r requirements.txt"]}})";

class StartupCommandsListTest : public ::testing::Test
{
protected:
    // Starts a fresh draft and list on the same host. An earlier list is not removed, so a test
    // that calls this twice deletes the first one itself.
    StartupCommandsList &make(const QByteArray &own, const QList<QByteArray> &parents,
        ProfileEditorMode mode = ProfileEditorMode::profile)
    {
        QList<PlatformDocument> ancestors;
        for (const QByteArray &parent : parents)
            ancestors.append(platformDocument(parent));
        draft = ProfileDraft(platformDocument(own), 1, ancestors);
        list = new StartupCommandsList({ .mode = mode,
                                           .draft = binding(),
                                           .openProfile = [this](const QString &id) { opened.append(id); },
                                           .edited = [this] { ++edits; } },
            &host);
        host.resize(900, 900);
        host.show();
        // Qt gives keyboard focus only within the active window, so the focus and key tests depend
        // on this and on the events being processed.
        QApplication::setActiveWindow(&host);
        QApplication::processEvents();
        return *list;
    }

    // Reads hand out a copy of the draft and writes replace it whole. The list and each
    // StartupDrop get bindings to the same draft, so a change by either shows in the fixture.
    KitBinding<ProfileDraft> binding()
    {
        return { [this] { return draft; }, [this](const ProfileDraft &changed) { draft = changed; } };
    }

    // Leaves out inherited rows and package rows, so the result is just the profile's own command
    // lines in their current order.
    [[nodiscard]] QStringList ownCommands() const
    {
        QStringList out;
        for (const StartupRow &row : draft.startupRows()) {
            if (row.isOwn() && !row.isPackage())
                out.append(row.command);
        }
        return out;
    }

    [[nodiscard]] StartupRow row(const QString &id) const
    {
        for (const StartupRow &r : draft.startupRows()) {
            if (r.id == id)
                return r;
        }
        // An unknown id fails the test but does not stop it; the caller carries on with a default
        // row.
        ADD_FAILURE() << "no row " << id.toStdString();
        return {};
    }

    // Looks the line up by object name on every call, so it finds the current widget for that id.
    // Null means no such row or a block without a line.
    [[nodiscard]] QWidget *line(const QString &id) const
    {
        for (QWidget *block : list->rowBlocks()) {
            if (block->objectName() == u"startup-row-"_s + id)
                return block->findChild<QWidget *>(u"startup-line"_s);
        }
        return nullptr;
    }

    // Declared before host so that it is destroyed after it: host owns the list as a child widget,
    // and the list's callbacks refer to the draft, the edit count and the opened ids.
    ProfileDraft draft;
    int edits = 0;
    QStringList opened;
    QWidget host;
    StartupCommandsList *list = nullptr;
};

TEST_F(StartupCommandsListTest, TheDropEdgeFollowsTheDragsDirection)
{
    make(kStartupOwn, { kStartupBase });
    const QList<StartupRow> rows = draft.startupRows();
    const StartupRow first = row(u"own:0"_s);
    const StartupRow third = row(u"own:2"_s);
    const StartupRow inherited = rows.first();
    ASSERT_TRUE(inherited.inherited());
    // Only a drag downwards marks the bottom edge: own:0 over own:2 would land after it. Going up,
    // staying on the same row, dragging nothing, an unknown id or an inherited row all give the
    // top edge.
    const struct
    {
        std::optional<QString> dragging;
        StartupRow over;
        Qt::Edge edge;
    } cases[] {
        { std::nullopt, third, Qt::TopEdge },
        { u"own:0"_s, third, Qt::BottomEdge },
        { u"own:2"_s, first, Qt::TopEdge },
        { u"own:1"_s, row(u"own:1"_s), Qt::TopEdge },
        { u"gone"_s, third, Qt::TopEdge },
        { inherited.id, third, Qt::TopEdge },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.dragging.value_or(u"none"_s).toStdString() + " over " + test.over.id.toStdString());
        EXPECT_EQ(StartupCommandsList::dropEdge(rows, test.dragging, test.over), test.edge);
    }
}

TEST_F(StartupCommandsListTest, OnlyOwnCommandsMoveAndEveryDropEndsTheDrag)
{
    make(kStartupOwn, { kStartupBase });
    std::optional<QString> dragging;
    std::optional<QString> target;
    // Each call makes a new drop object over the same two variables, so the drag state outlives
    // the object, as it must when one row is left and another entered.
    const auto drop = [&](const StartupRow &over) {
        return StartupDrop(over, binding(), { [&] { return dragging; }, [&](const auto &v) { dragging = v; } },
            { [&] { return target; }, [&](const auto &v) { target = v; } });
    };
    const StartupRow inherited = draft.startupRows().first();
    const struct
    {
        std::optional<QString> dragging;
        QString over;
        bool allowed;
    } cases[] {
        { u"own:0"_s, u"own:2"_s, true },
        { u"own:2"_s, u"own:0"_s, true },
        { u"own:0"_s, inherited.id, false },
        { inherited.id, u"own:1"_s, false },
        { std::nullopt, u"own:1"_s, false },
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.dragging.value_or(u"none"_s).toStdString() + " onto " + test.over.toStdString());
        dragging = test.dragging;
        // Cleared for each case because a refused dropEntered leaves the target as it was, and a
        // value from the previous case would look like a wrong acceptance.
        target.reset();
        StartupDrop onto = drop(row(test.over));
        EXPECT_EQ(onto.validateDrop(), test.allowed);
        EXPECT_EQ(onto.dropUpdated(), test.allowed);
        onto.dropEntered();
        EXPECT_EQ(target.has_value(), test.allowed);
    }

    // Dragging the first command down onto the third puts it last; a refused drop still ends.
    dragging = u"own:0"_s;
    EXPECT_TRUE(drop(row(u"own:2"_s)).performDrop());
    EXPECT_EQ(ownCommands(), (QStringList { u"npm run build"_s, u"pip install -r requirements.txt"_s, u"npm ci"_s }));
    EXPECT_FALSE(dragging);
    EXPECT_FALSE(target);
    dragging = u"own:0"_s;
    target = u"other"_s;
    // A refused drop clears the target even though it names another row, unlike dropExited below,
    // so no highlight or drag is left behind.
    EXPECT_FALSE(drop(inherited).performDrop());
    EXPECT_FALSE(dragging);
    EXPECT_FALSE(target);

    // Leaving a row clears the target only while it names that row.
    target = u"own:1"_s;
    drop(row(u"own:2"_s)).dropExited();
    EXPECT_EQ(target, u"own:1"_s);
    drop(row(u"own:1"_s)).dropExited();
    EXPECT_FALSE(target);
}

TEST_F(StartupCommandsListTest, TheGroupsAndTheirHeadersFollowTheRows)
{
    make(kStartupOwn, { kStartupBase }, ProfileEditorMode::agent);
    EXPECT_TRUE(list->inheritedHeader()->isVisible());
    EXPECT_TRUE(list->ownHeader()->isVisible());
    // Two inherited and three own rows: blocks 0 and 1 belong to the base, 2 to 4 to the profile.
    // The header positions below rely on that split.
    EXPECT_EQ(list->rowBlocks().size(), 5);
    // The own header comes right after the inherited rows.
    EXPECT_LT(list->rowBlocks().at(1)->y(), list->ownHeader()->y());
    EXPECT_LT(list->ownHeader()->y(), list->rowBlocks().at(2)->y());
    auto *open = list->inheritedHeader()->findChild<QAbstractButton *>(u"startup-open-profile"_s);
    ASSERT_TRUE(open);
    open->click();
    EXPECT_EQ(opened, QStringList { u"base"_s });

    // The first list would otherwise stay in the host beside the new one. Deleting a child widget
    // also takes it off its parent, so the host can be used again.
    delete list;
    make(R"({"id":"solo"})", {});
    EXPECT_FALSE(list->inheritedHeader()->isVisible());
    EXPECT_FALSE(list->ownHeader()->isVisible());
    EXPECT_TRUE(list->rowBlocks().isEmpty());
}

TEST_F(StartupCommandsListTest, TheAddRowFollowsTheSuggestionUntilTouched)
{
    make(R"({"id":"web"})", {});
    EXPECT_FALSE(list->addButton()->isEnabled());
    // With nothing typed, the suggestion falls back to root.
    EXPECT_EQ(list->effectiveRunAs(), StartupRunAs::root());

    // A file of the agent's own: the suggestion turns to agent and the hint shows.
    list->addField()->setFocus();
    QTest::keyClicks(list->addField(), u"/home/agent/setup.sh"_s);
    EXPECT_EQ(list->effectiveRunAs(), StartupRunAs::agent());
    // The control beside the field has to show the same value that adding would use, not just the
    // computed one.
    EXPECT_EQ(list->addRunAs()->props().runAs, StartupRunAs::agent());
    EXPECT_TRUE(list->addHint()->isVisible());
    EXPECT_TRUE(list->addButton()->isEnabled());

    // Choosing root by hand: refused, with the way out.
    list->addRunAs()->segments().at(1)->click();
    // Once touched, the hand-made choice overrides the suggestion, so root stays chosen for a path
    // under the agent's home and the add is blocked.
    EXPECT_TRUE(list->addTouched());
    EXPECT_FALSE(list->addButton()->isEnabled());
    EXPECT_FALSE(list->addHint()->isVisible());
    QApplication::processEvents();
    auto *runAsAgent = list->addProblemLine()->findChild<QAbstractButton *>(u"startup-run-as-agent"_s);
    ASSERT_TRUE(runAsAgent);
    // Return must obey the same refusal as the disabled button; otherwise the keyboard would add a
    // command the button does not.
    QTest::keyClick(list->addField(), Qt::Key_Return);
    EXPECT_TRUE(ownCommands().isEmpty());
    runAsAgent->click();
    EXPECT_EQ(list->effectiveRunAs(), StartupRunAs::agent());
    // Taking the offered way out counts as a choice by hand too, so the row does not go back to
    // following the suggestion.
    EXPECT_TRUE(list->addTouched());

    QTest::keyClick(list->addField(), Qt::Key_Return);
    EXPECT_EQ(ownCommands(), QStringList { u"/home/agent/setup.sh"_s });
    // A successful add resets the whole row: the text is empty, the touched state is gone and
    // run-as follows the suggestion again, which is root for an empty field.
    EXPECT_TRUE(list->addField()->text().isEmpty());
    EXPECT_FALSE(list->addTouched());
    EXPECT_EQ(list->effectiveRunAs(), StartupRunAs::root());

    // The same line again is a duplicate of row 1.
    QTest::keyClicks(list->addField(), u"/home/agent/setup.sh"_s);
    EXPECT_FALSE(list->addButton()->isEnabled());
    QApplication::processEvents();
    auto *duplicate = list->addProblemLine()->findChild<KitWrapText *>(u"startup-duplicate"_s);
    ASSERT_TRUE(duplicate);
    // The number is the position counted from 1, so own:0 appears as 1.
    EXPECT_EQ(duplicate->accessibleName(), u"Already in the list (1)."_s);
}

TEST_F(StartupCommandsListTest, TheEditorTakesDoneAndDropsCancel)
{
    make(kStartupOwn, {});
    list->edit(row(u"own:1"_s));
    ASSERT_TRUE(list->editor());
    EXPECT_EQ(list->editor()->toPlainText(), u"npm run build"_s);
    // Its own text is no duplicate of itself; another row's is.
    QApplication::processEvents();
    EXPECT_TRUE(list->doneButton()->isEnabled());
    list->editor()->setPlainText(u"npm ci"_s);
    // "npm ci" is already own:0, so the edit of own:1 would make a duplicate and cannot be
    // finished.
    EXPECT_FALSE(list->doneButton()->isEnabled());

    list->editor()->setPlainText(u"npm run build:prod"_s);
    // Escape drops the changed text, so the draft still holds the old command; the same edit ended
    // with Ctrl+Return below is written to it.
    QTest::keyClick(list->editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(list->editing());
    EXPECT_EQ(ownCommands().at(1), u"npm run build"_s);

    list->edit(row(u"own:1"_s));
    list->editor()->setPlainText(u"npm run build:prod"_s);
    QTest::keyClick(list->editor(), Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(list->editing());
    EXPECT_EQ(ownCommands().at(1), u"npm run build:prod"_s);

    // Emptied and done: the row goes.
    list->edit(row(u"own:1"_s));
    // An empty command is never stored: finishing with no text removes own:1, and the pip line
    // moves up to take its place.
    list->editor()->clear();
    QTest::mouseClick(list->doneButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ownCommands(), (QStringList { u"npm ci"_s, u"pip install -r requirements.txt"_s }));
}

TEST_F(StartupCommandsListTest, AltDownMovesTheFocusedCommandAndKeepsTheFocusOnIt)
{
    make(kStartupOwn, { kStartupBase });
    QWidget *first = line(u"own:0"_s);
    ASSERT_TRUE(first);
    // The shortcut acts on the line that has focus, so this has to succeed before the key is sent.
    first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->focusedRow(), u"own:0"_s);
    QTest::keyClick(first, Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ownCommands(), (QStringList { u"npm run build"_s, u"npm ci"_s, u"pip install -r requirements.txt"_s }));
    // Ids follow position, so the moved "npm ci" is now own:1. The line is looked up again by that
    // id because the earlier pointer may no longer stand for the row.
    EXPECT_EQ(list->focusedRow(), u"own:1"_s);
    ASSERT_TRUE(line(u"own:1"_s));
    EXPECT_TRUE(line(u"own:1"_s)->hasFocus());

    // Without Alt, or on an inherited row, nothing moves.
    const QStringList before = ownCommands();
    QTest::keyClick(line(u"own:1"_s), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(ownCommands(), before);
    const QString inherited = draft.startupRows().first().id;
    // The inherited line cannot take focus at all, which is what keeps the move shortcut away from
    // it.
    EXPECT_EQ(line(inherited)->focusPolicy(), Qt::NoFocus);
}

TEST_F(StartupCommandsListTest, RowActionsMatchTheirRowAndTypingTouchesNoRow)
{
    make(kStartupOwn, { kStartupBase });
    // Gathers the button labels of one row, preferring the accessible name over the text. The
    // run-as segments are skipped by their name prefix, since they are a setting and not a row
    // action.
    const auto actions = [this](const QString &id) {
        QStringList out;
        for (QWidget *block : list->rowBlocks()) {
            if (block->objectName() != u"startup-row-"_s + id)
                continue;
            for (QAbstractButton *button : block->findChildren<QAbstractButton *>()) {
                if (!button->objectName().startsWith(u"run-as-"_s))
                    out.append(button->accessibleName().isEmpty() ? button->text() : button->accessibleName());
            }
        }
        return out;
    };
    const QString inherited = draft.startupRows().first().id;
    EXPECT_EQ(actions(inherited), QStringList { u"Remove"_s });
    EXPECT_EQ(actions(u"own:0"_s), (QStringList { u"Edit"_s, u"Remove"_s }));

    // Typing in the add field must not rebuild the rows: ten keys later the count of built blocks
    // is still the same.
    const int built = list->blocksBuilt();
    list->addField()->setFocus();
    QTest::keyClicks(list->addField(), u"echo hello"_s);
    EXPECT_EQ(list->blocksBuilt(), built);

    // Skipping an inherited row strikes it and offers it back.
    list->rowBlocks().first()->findChild<QAbstractButton *>(u"startup-action"_s)->click();
    QApplication::processEvents();
    // The row stays in the list marked as removed instead of vanishing, which is what lets "Add
    // back" restore it.
    EXPECT_TRUE(draft.startupRows().first().removed);
    EXPECT_EQ(actions(inherited), QStringList { u"Add back"_s });
    // A locked run-as does nothing.
    RunAsControl *locked = list->rowBlocks().first()->findChild<RunAsControl *>();
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->props().locked);
    EXPECT_TRUE(locked->props().dashed);
    EXPECT_FALSE(locked->segments().at(0)->isEnabled());
}

} // namespace
