/*
 * Sends key presses to a small window and checks which pane actions TerminalShortcuts runs.
 * PaneWindow puts the shortcuts and a focused terminal under one pane area, on one page of a
 * stack, and every callback writes its name to a shared list. The tests compare that list after
 * keys are sent to the terminal, or to the other page while the panes are hidden.
 */
#include "Shell/Terminal/TerminalShortcuts.h"

#include "Shell/Terminal/TerminalView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A window with a pane area that holds the shortcuts and a terminal with the focus, the way an
// agent's Terminal tab does.
struct PaneWindow
{
    PaneWindow()
    {
        auto *panes = new QWidget;
        shortcuts
            = new TerminalShortcuts({
                                        .add = [this] { heard.append(u"add"_s); },
                                        .split = [this] { heard.append(u"split"_s); },
                                        .splitDown = [this] { heard.append(u"splitDown"_s); },
                                        .close = [this] { heard.append(u"close"_s); },
                                        .next = [this] { heard.append(u"next"_s); },
                                        .previous = [this] { heard.append(u"previous"_s); },
                                        .number = [this](int number) { heard.append(u"number %1"_s.arg(number)); },
                                    },
                panes);
        terminal = new TerminalView({ .id = QUuid::createUuid() }, panes);
        auto *row = new QHBoxLayout(panes);
        row->addWidget(terminal);
        pages.addWidget(panes);
        pages.addWidget(&other);
        pages.resize(600, 400);
        pages.show();
        // Keyboard focus needs an active window, so the window is activated before the terminal
        // takes the focus and the events are run.
        pages.activateWindow();
        QApplication::setActiveWindow(&pages);
        terminal->setFocus();
        QApplication::processEvents();
    }

    // Declared before the widgets, so the list the callbacks write to outlives them.
    QStringList heard;
    QStackedWidget pages;
    // A member that is also a child of the stack. Declared after it, this widget is destroyed
    // first and leaves its parent, which then does not delete it again.
    QWidget other;
    TerminalShortcuts *shortcuts = nullptr;
    TerminalView *terminal = nullptr;
};

TEST(TerminalShortcutsTest, EachCombinationRunsItsActionPastTheTerminal)
{
    PaneWindow window;
    ASSERT_TRUE(window.terminal->hasFocus());
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::keyClick(window.terminal, Qt::Key_T, controlShift);
    QTest::keyClick(window.terminal, Qt::Key_D, controlShift);
    QTest::keyClick(window.terminal, Qt::Key_D, controlShift | Qt::AltModifier);
    QTest::keyClick(window.terminal, Qt::Key_W, controlShift);
    QTest::keyClick(window.terminal, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(window.terminal, Qt::Key_Backtab, controlShift);
    QTest::keyClick(window.terminal, Qt::Key_5, Qt::AltModifier);
    // Alt+0 adds nothing: the expected list ends with "number 5".
    QTest::keyClick(window.terminal, Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(window.heard,
        QStringList({ u"add"_s, u"split"_s, u"splitDown"_s, u"close"_s, u"next"_s, u"previous"_s, u"number 5"_s }));
}

TEST(TerminalShortcutsTest, NothingReachesAnOwnerOffScreen)
{
    PaneWindow window;
    // Switching pages hides the pane area, and the shortcuts with it, while the window itself
    // stays active.
    window.pages.setCurrentWidget(&window.other);
    window.other.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&window.other, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&window.other, Qt::Key_3, Qt::AltModifier);
    EXPECT_TRUE(window.heard.isEmpty());
}

TEST(TerminalShortcutsTest, TakesNoRoomAndNoFocus)
{
    PaneWindow window;
    // The shortcuts object is a widget inside the pane area, so a size or a focus policy of its
    // own could disturb the panes' layout or their Tab order.
    EXPECT_EQ(window.shortcuts->size(), QSize(0, 0));
    EXPECT_EQ(window.shortcuts->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace quenby
