/*
 * Puts two buttons for opening an agent's Files tab in one active window over one shell, and
 * judges them by what the shell then holds: the tab recorded for an agent and the section on show.
 * Keys are sent to the window and clicks to a button, so both ways in are covered. The remaining
 * checks read the help, names and size, and compare pictures taken before, during and after a
 * hover.
 */
#include "Shell/AgentFiles/AgentFilesButton.h"

#include "Platform/AgentPageTab.h"
#include "Shell/AppSection.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kFilesFirst = u"agt-00000000f101"_s;
const QString kFilesSecond = u"agt-00000000f102"_s;

// Two cards' buttons in one window, only the second holding the shortcut, over a window
// shell.
class AgentFilesButtonTest : public ::testing::Test
{
protected:
    AgentFilesButtonTest()
    {
        auto *row = new QHBoxLayout(&window);
        first = new AgentFilesButton({ .agent = kFilesFirst, .shell = fixture.shell.get(), .shortcut = false });
        second = new AgentFilesButton({ .agent = kFilesSecond, .shell = fixture.shell.get(), .shortcut = true });
        row->addWidget(first);
        row->addWidget(second);
        window.show();
        // Qt matches a window's shortcuts only while that window is active, so it is activated and
        // the events are run before a test sends a key.
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        QApplication::processEvents();
    }

    [[nodiscard]] std::optional<AgentPageTab> tabOf(const QString &agent) const
    {
        // An agent with no recorded tab gives nullopt, which keeps it apart from one recorded at
        // chat; the chat default passed to value() is never what comes back.
        const auto &tabs = fixture.shell->agentTab();
        return tabs.contains(agent) ? std::optional<AgentPageTab>(tabs.value(agent, AgentPageTab::chat)) : std::nullopt;
    }

    // Declared before the window and so destroyed after it: the buttons are the window's children
    // and were given a pointer to this fixture's shell.
    ShellFixture fixture;
    QWidget window;
    AgentFilesButton *first = nullptr;
    AgentFilesButton *second = nullptr;
};

TEST_F(AgentFilesButtonTest, OnlyTheButtonWithTheShortcutAnswersCtrlShiftF)
{
    EXPECT_TRUE(first->shortcut()->key().isEmpty());
    EXPECT_FALSE(first->shortcut()->isEnabled());
    EXPECT_EQ(second->shortcut()->key(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabOf(kFilesSecond), AgentPageTab(AgentPageTab::files));
    EXPECT_EQ(tabOf(kFilesFirst), std::nullopt);
    EXPECT_EQ(fixture.shell->section(), AppSection::agent(kFilesSecond));

    // The shortcut moves with the selection: the first now answers, the second no longer.
    first->setProps({ .agent = kFilesFirst, .shell = fixture.shell.get(), .shortcut = true });
    // Between the two calls both buttons hold the key, and Qt treats a key with two enabled
    // matches as ambiguous, so the next press waits until this one has let go.
    second->setProps({ .agent = kFilesSecond, .shell = fixture.shell.get(), .shortcut = false });
    EXPECT_TRUE(second->shortcut()->key().isEmpty());
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabOf(kFilesFirst), AgentPageTab(AgentPageTab::files));
    EXPECT_EQ(fixture.shell->section(), AppSection::agent(kFilesFirst));
}

TEST_F(AgentFilesButtonTest, HelpNamesTheKeyWithOrWithoutTheShortcutAndTheLabelIsFilesAlone)
{
    for (const AgentFilesButton *button : { first, second }) {
        EXPECT_EQ(button->toolTip(), u"Files Ctrl+Shift+F"_s);
        EXPECT_EQ(button->accessibleName(), u"Files"_s);
        EXPECT_EQ(button->objectName(), u"card-files"_s);
        EXPECT_EQ(button->size(), QSize(AgentFilesButton::side, AgentFilesButton::side));
    }
}

TEST_F(AgentFilesButtonTest, APressRecordsTheFilesTabAlsoWhenThePageAlreadyShows)
{
    fixture.shell->openAgent(kFilesFirst, AgentPageTab::chat);
    ASSERT_EQ(tabOf(kFilesFirst), AgentPageTab(AgentPageTab::chat));
    first->click();
    EXPECT_EQ(tabOf(kFilesFirst), AgentPageTab(AgentPageTab::files));
    EXPECT_EQ(fixture.shell->section(), AppSection::agent(kFilesFirst));
}

TEST_F(AgentFilesButtonTest, HoverWashesAndInksAtOnceAndLeavingRestoresTheQuietLook)
{
    const QPoint corner(AgentFilesButton::side / 2, 3);
    const QColor ground(WorkspaceTheme::background());
    const QImage quiet = picture(*first, ground);
    EXPECT_TRUE(sameColor(quiet.pixelColor(corner), ground));
    first->setHovering(true);
    // No events run between setHovering and this picture, so a wash that faded in would still be
    // short of its full colour here.
    const QImage hovered = picture(*first, ground);
    EXPECT_TRUE(sameColor(hovered.pixelColor(corner), over(WorkspaceTheme::hover(), ground)));
    EXPECT_NE(hovered, quiet);
    first->setHovering(false);
    EXPECT_EQ(picture(*first, ground), quiet);
}

} // namespace
} // namespace quenby::test
