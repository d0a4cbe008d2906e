/*
 * Drives a TerminalView the way a desktop would, with key, mouse, wheel, input method, drop and
 * clipboard events, and checks what the program reads, what the view asks and what is painted.
 * ShownTerminal holds the view and can start a real shell command in it; the usual command is cat
 * on a raw terminal, which prints the bytes it gets in visible form, so input is checked by
 * reading the screen. Other tests feed bytes straight to the engine, as if a program had printed
 * them. Output and questions can arrive later, so helpers poll until a condition holds. Questions
 * follow one path: a request or paste opens one, its dialog is inspected, and an answer settles
 * it.
 */
#include "Shell/Terminal/TerminalView.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"
#include "Terminal/TerminalEnvironment.h"

#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A fixed id, so that a test can spell out the object name made from it.
const QUuid kTab = QUuid::fromString(u"{3a1f2b4c-5d6e-4f70-8192-a3b4c5d6e7f8}"_s);

// What a program writes to put `text` on the clipboard, and to read it.
QByteArray clipboardWrite(const QString &text)
{
    // OSC 52 with "c" names the clipboard, and the BEL byte ends the sequence. The text travels as
    // base64, so no byte of it, not even an escape or a BEL, can end the sequence early.
    return QByteArray("\x1b]52;c;") + text.toUtf8().toBase64() + QByteArray("\x07");
}
// A question mark in place of the base64 data asks for the clipboard's contents.
const QByteArray kClipboardRead("\x1b]52;c;?\x07");

// A terminal view on screen (offscreen), with a real program in it.
class ShownTerminal
{
public:
    explicit ShownTerminal(bool dark = true, QSize size = { 720, 400 })
        : view({ .id = kTab, .config = TerminalConfig::make(13, 10, true, false, dark) })
    {
        WorkspaceFont::registerUnbundled();
        // Qt treats the view as shown, with layout, focus and visible children, without putting a
        // window on the screen. The dialog helpers depend on that visibility.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(size);
        view.show();
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
    }

    // Starts the command in the temporary folder with an environment built for this tab. An empty
    // result from the view means success; a failure is reported with its text, and false lets the
    // caller stop with an assertion.
    bool start(const QString &command)
    {
        const QMap<QString, QString> environment = TerminalEnvironment::build(
            TerminalEnvironment::current(), { u"/opt/tools/bin"_s, QDir::homePath(), kTab }, {});
        const std::optional<QString> failure = view.start({ QDir::tempPath(), command, environment });
        EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
        return !failure;
    }

    QString screen() { return view.engine().screenText(); }

    // The question on show (answered ones go later).
    KitDialog *dialog() const
    {
        for (KitDialog *dialog : view.findChildren<KitDialog *>()) {
            // Asks whether the dialog would be visible if the view were. An answered card is
            // hidden but can still be a child for a while, so finding a child is not enough.
            if (dialog->isVisibleTo(&view))
                return dialog;
        }
        return nullptr;
    }

    // dialog() stops at the first visible card, so it cannot tell one from two. This count is what
    // shows that cards do not pile up.
    qsizetype dialogsShown() const
    {
        const QList<KitDialog *> dialogs = view.findChildren<KitDialog *>();
        return std::count_if(
            dialogs.begin(), dialogs.end(), [&](KitDialog *dialog) { return dialog->isVisibleTo(&view); });
    }

    // The open question's message once `text` is in it.
    bool asksWith(const QString &text)
    {
        // The dialog is looked up again on each try, because the card may not exist yet when the
        // wait starts and its message can change while it is open.
        const bool found = test::spinFor([&] { return dialog() && dialog()->props().message.contains(text); });
        if (!found)
            ADD_FAILURE() << "not asked: " << text.toStdString() << "\nmessage:\n"
                          << (dialog() ? dialog()->props().message.toStdString() : std::string("(no question)"));
        return found;
    }

    bool asked()
    {
        // Waits on the view's question state, not on the card. A caller that goes on to use the
        // card looks it up with dialog().
        return test::spinFor([&] { return view.question().has_value(); });
    }

    bool shows(const QString &text)
    {
        // Searches the whole screen, so text left from an earlier step matches as well. Tests that
        // run many cases in one terminal therefore clear the screen or type a marker after the
        // input.
        const bool found = test::spinFor([&] { return screen().contains(text); });
        if (!found)
            ADD_FAILURE() << "not shown: " << text.toStdString() << "\nscreen:\n" << screen().toStdString();
        return found;
    }

    // A program that shows every byte it is sent, `cat -vt` on a raw terminal, ready.
    bool startEcho() { return start(u"stty raw -echo; printf 'ready\\n'; cat -vt"_s) && shows(u"ready"_s); }

    TerminalView view;
};

TEST(TerminalViewTest, IdentifiedByItsTabAndNamedTerminal)
{
    ShownTerminal terminal;
    // The id appears in capitals and without its braces.
    EXPECT_EQ(terminal.view.objectName(), u"terminal-3A1F2B4C-5D6E-4F70-8192-A3B4C5D6E7F8"_s);
    EXPECT_EQ(terminal.view.accessibleName(), u"Terminal"_s);
    EXPECT_GT(terminal.view.engine().columns(), 40);
    EXPECT_GT(terminal.view.engine().rows(), 10);
}

// Qt key events to the bytes the program reads.
TEST(TerminalViewTest, KeysReachTheProgramAsTerminalsSendThem)
{
    // `text` is what the key event carries and `shown` is how cat -vt prints the bytes sent. A
    // control byte is printed as a caret and the character 64 higher: Ctrl+C sends 3, and 3 + 64
    // is 67, "C", so "^C". Byte 127 is printed as "^?".
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString shown;
    };
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Some rows send something other than the key's own text. Ctrl+Space carries a space but sends
    // a zero byte, "^@". Alt+Left and Alt+Right send the word moves Escape b and Escape f, and
    // Ctrl+Shift with Left, Right or Backspace sends ^A, ^E or ^U, which line editors read as
    // start, end and erase. In "^[[1;5C" the 5 is 1 plus 4 for Control.
    const QList<Case> cases {
        { Qt::Key_A, Qt::NoModifier, u"a"_s, u"a"_s },
        { Qt::Key_C, Qt::ControlModifier, u"\u0003"_s, u"^C"_s },
        { Qt::Key_BracketLeft, Qt::ControlModifier, u"\u001b"_s, u"^["_s },
        { Qt::Key_Space, Qt::ControlModifier, u" "_s, u"^@"_s },
        { Qt::Key_B, Qt::AltModifier, u"b"_s, u"^[b"_s },
        { Qt::Key_Left, Qt::AltModifier, {}, u"^[b"_s },
        { Qt::Key_Right, Qt::AltModifier, {}, u"^[f"_s },
        { Qt::Key_Backspace, Qt::AltModifier, {}, u"^W"_s },
        { Qt::Key_Left, controlShift, {}, u"^A"_s },
        { Qt::Key_Right, controlShift, {}, u"^E"_s },
        { Qt::Key_Backspace, controlShift, {}, u"^U"_s },
        { Qt::Key_Backspace, Qt::NoModifier, {}, u"^?"_s },
        { Qt::Key_Tab, Qt::NoModifier, u"\t"_s, u"^I"_s },
        { Qt::Key_Backtab, Qt::ShiftModifier, {}, u"^[[Z"_s },
        { Qt::Key_Escape, Qt::NoModifier, {}, u"^["_s },
        { Qt::Key_Up, Qt::NoModifier, {}, u"^[[A"_s },
        { Qt::Key_Right, Qt::ControlModifier, {}, u"^[[1;5C"_s },
        { Qt::Key_Home, Qt::NoModifier, {}, u"^[[H"_s },
        { Qt::Key_PageDown, Qt::NoModifier, {}, u"^[[6~"_s },
        { Qt::Key_F1, Qt::NoModifier, {}, u"^[OP"_s },
        { Qt::Key_F12, Qt::NoModifier, {}, u"^[[24~"_s },
        { Qt::Key_Return, Qt::NoModifier, u"\r"_s, u"^M"_s },
    };
    ShownTerminal terminal;
    ASSERT_TRUE(terminal.startEcho());
    for (const Case &item : cases) {
        SCOPED_TRACE(item.shown.toStdString());
        // The marks on both sides make the match exact. Without them the bare Escape's "^[" would
        // also be found at the start of a longer answer such as "^[[A".
        QTest::keyClick(&terminal.view, '<');
        // Built by hand so that key, modifiers and text can be set apart from each other, as the
        // Ctrl+Space row needs.
        QKeyEvent press(QEvent::KeyPress, item.key, item.modifiers, item.text);
        QApplication::sendEvent(&terminal.view, &press);
        QTest::keyClick(&terminal.view, '>');
        ASSERT_TRUE(terminal.shows(u"<"_s + item.shown + u">"_s));
        // A fresh line for the next case: ^M^J would be shown, so start again from the left.
        terminal.view.engine().feed("\x1b[2J\x1b[H");
    }
}

TEST(TerminalViewTest, ShortcutsOfTheApplicationAreLeftAlone)
{
    ShownTerminal terminal;
    // Qt sends ShortcutOverride before it looks for a shortcut. A widget that accepts it gets the
    // key as ordinary input and the shortcut does not run, so accepted means the terminal keeps
    // the key. The event is ignored first, so acceptance can come only from its handling.
    const auto taken = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        override.ignore();
        QApplication::sendEvent(&terminal.view, &override);
        return override.isAccepted();
    };
    EXPECT_FALSE(taken(Qt::Key_1, Qt::ControlModifier));
    EXPECT_FALSE(taken(Qt::Key_9, Qt::AltModifier));
    EXPECT_FALSE(taken(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier));
    // The key here is the exclamation mark, not the digit 1, and the terminal keeps it: leaving
    // Ctrl+1 to the application does not extend to this key.
    EXPECT_TRUE(taken(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(taken(Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(taken(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));
    // Ctrl+W without Shift stays with the terminal, where shells use it to erase a word.
    EXPECT_TRUE(taken(Qt::Key_W, Qt::ControlModifier));
}

TEST(TerminalViewTest, InputMethodComposesAtTheCursorAndCommitsOnce)
{
    ShownTerminal terminal;
    ASSERT_TRUE(terminal.startEcho());
    const TerminalEngine::Cursor cursor = terminal.view.engine().cursor();
    // Input methods place their candidate window by this rectangle, so it has to be the cell of
    // the cursor.
    EXPECT_EQ(terminal.view.inputMethodQuery(Qt::ImCursorRectangle).toRect(),
        terminal.view.cellRect(cursor.row, cursor.column));

    QInputMethodEvent composing(u"にほ"_s, {});
    QApplication::sendEvent(&terminal.view, &composing);
    EXPECT_EQ(terminal.view.preedit(), u"にほ"_s);
    // A default event has no composing text, so one event both ends the composition and delivers
    // the commit string.
    QInputMethodEvent committed;
    committed.setCommitString(u"日本"_s);
    QApplication::sendEvent(&terminal.view, &committed);
    EXPECT_TRUE(terminal.view.preedit().isEmpty());
    // The mark shows that the committed text went out before the next key. In the expected text, 日
    // is the bytes E6 97 A5: less 80 hex they are 66, 17 and 25, printed as "M-f", "M-^W" and
    // "M-%". 本 is E6 9C AC and gives "M-f", "M-^\" and "M-,".
    QTest::keyClick(&terminal.view, '!');
    // cat -v shows the bytes above 127 in its M- notation: one commit, once.
    ASSERT_TRUE(terminal.shows(u"M-fM-^WM-%M-fM-^\\M-,!"_s));
}

TEST(TerminalViewTest, DraggingSelectsAndCopyTakesTheText)
{
    ShownTerminal terminal;
    terminal.view.engine().feed("first line\r\nsecond line");
    // Column 6 of the first row is the "l" of "line", and column 5 of the second is the "d" of
    // "second". Both end cells belong to the selection, which makes "line", a line break and
    // "second".
    const QRect from = terminal.view.cellRect(0, 6);
    const QRect to = terminal.view.cellRect(1, 5);
    QTest::mousePress(&terminal.view, Qt::LeftButton, {}, from.center());
    // A drag's move has no button that changed but the left one held down, so the two button
    // arguments differ.
    QMouseEvent move(QEvent::MouseMove, QPointF(to.center()), terminal.view.mapToGlobal(QPointF(to.center())),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&terminal.view, &move);
    QTest::mouseRelease(&terminal.view, Qt::LeftButton, {}, to.center());
    EXPECT_EQ(terminal.view.selectedText(), u"line\nsecond"_s);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&terminal.view, &copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line\nsecond"_s);

    // Column 9 is the "n" of the second row's "line": "second" takes 0 to 5, the space 6, the word
    // 7 to 10. The double click takes that word alone.
    QTest::mouseDClick(&terminal.view, Qt::LeftButton, {}, terminal.view.cellRect(1, 9).center());
    EXPECT_EQ(terminal.view.selectedText(), u"line"_s);
}

TEST(TerminalViewTest, MouseGoesToAProgramThatAsksForIt)
{
    ShownTerminal terminal;
    // Mode 1000 asks for button presses and releases. The doubled backslash leaves the escape for
    // the shell's printf to make, so the request comes from the program's own output.
    ASSERT_TRUE(terminal.start(u"stty raw -echo; printf '\\033[?1000hready\\n'; cat -v"_s));
    ASSERT_TRUE(terminal.shows(u"ready"_s));
    ASSERT_TRUE(test::spinFor([&] { return terminal.view.engine().mouseMode() != TerminalEngine::MouseMode::none; }));
    // Row 3, column 5 (from 0): reported from 1, offset by 32.
    QTest::mouseClick(&terminal.view, Qt::RightButton, {}, terminal.view.cellRect(3, 5).center());
    // Each value is sent as one character, 32 higher. The right button is 2, so 34, a double
    // quote; column 5 counts as 6, so 38, "&"; row 3 counts as 4, so 36, "$". The release has
    // button code 3, so 35, "#", at the same place.
    ASSERT_TRUE(terminal.shows(u"^[[M\"&$^[[M#&$"_s));
    QWheelEvent wheel(QPointF(terminal.view.cellRect(0, 0).center()), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&terminal.view, &wheel);
    // Wheel up is button 64, sent as 96, the backquote. The first cell is column 1 and row 1, each
    // sent as 33, "!".
    ASSERT_TRUE(terminal.shows(u"^[[M`!!"_s));
    EXPECT_FALSE(terminal.view.selection());
}

TEST(TerminalViewTest, WheelScrollsTheHistoryWhenTheProgramDoesNotAsk)
{
    ShownTerminal terminal;
    QByteArray lines;
    // A hundred lines are more than the view has rows, so there is history to scroll into.
    for (int i = 0; i < 100; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    terminal.view.engine().feed(lines);
    QWheelEvent wheel(QPointF(terminal.view.cellRect(0, 0).center()), QPointF(), QPoint(), QPoint(0, 240), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&terminal.view, &wheel);
    // An angle of 240 is two notches of 120, and a notch scrolls three lines, which gives 6.
    EXPECT_EQ(terminal.view.scrollOffset(), 6);
    // More output keeps the lines shown where they are.
    terminal.view.engine().feed("more\r\n");
    // The offset counts lines up from the newest. One more line below raises it from 6 to 7, and
    // the same text stays in view.
    EXPECT_EQ(terminal.view.scrollOffset(), 7);
    QKeyEvent top(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&terminal.view, &top);
    // Ctrl+Shift+Home goes to the oldest line, where the offset equals the number of history
    // lines.
    EXPECT_EQ(terminal.view.scrollOffset(), terminal.view.engine().historyLines());
    // Typing returns to the newest lines, so the person sees what is being typed.
    QTest::keyClick(&terminal.view, 'x');
    EXPECT_EQ(terminal.view.scrollOffset(), 0);
}

// A wheel event as the desktop sends it: a touchpad's with the points it moved, a wheel's with
// its angle in eighths of a degree.
void tvWheel(TerminalView &view, QPoint pixels, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    // An event with pixel movement is marked as synthesized by the system and one without is not,
    // so the two kinds differ in their source as well as in their deltas.
    QWheelEvent wheel(QPointF(view.cellRect(0, 0).center()), QPointF(), pixels, angle, Qt::NoButton, Qt::NoModifier,
        phase, false, pixels.isNull() ? Qt::MouseEventNotSynthesized : Qt::MouseEventSynthesizedBySystem);
    QApplication::sendEvent(&view, &wheel);
}

// Touchpads and fine wheels move less than a notch an event: the remainder is kept, and pixel
// deltas scroll a line per half a cell's height.
TEST(TerminalViewTest, TouchpadsAndFineWheelsScrollByWhatTheyMoved)
{
    struct Event
    {
        QPoint pixels;
        QPoint angle;
        Qt::ScrollPhase phase = Qt::NoScrollPhase;
    };
    ShownTerminal probe;
    const int cell = probe.view.cellRect(0, 0).height();
    // Halves and quarters of this height are used as pixel steps below, so the cell must be tall
    // enough for a quarter of it not to round down to nothing.
    ASSERT_GT(cell, 4);
    // A notch of 120 is three lines, so a line takes 40 of angle: 20 and 20 make one, while 30,
    // -30 and 30 never reach it. By pixels a line takes half a cell: a whole cell, another and a
    // half are five halves, so 5 lines. Two quarters would make a line too, but the second arrives
    // with ScrollBegin, which drops the first, so the offset stays 0.
    const struct
    {
        const char *name;
        std::vector<Event> events;
        qint64 offset;
    } cases[] = {
        { "one notch", { { {}, { 0, 120 } } }, 3 },
        { "three steps of a third of a notch", { { {}, { 0, 40 } }, { {}, { 0, 40 } }, { {}, { 0, 40 } } }, 3 },
        { "fine steps short of a line wait for the next", { { {}, { 0, 20 } }, { {}, { 0, 20 } } }, 1 },
        { "a step back starts from nothing", { { {}, { 0, 30 } }, { {}, { 0, -30 } }, { {}, { 0, 30 } } }, 0 },
        { "a touchpad stroke by points, doubled",
            { { { 0, cell / 2 }, {}, Qt::ScrollBegin }, { { 0, cell / 2 }, {}, Qt::ScrollUpdate },
                { { 0, cell / 2 }, {}, Qt::ScrollUpdate } },
            3 },
        { "momentum after the fingers left scrolls on",
            { { { 0, cell }, {}, Qt::ScrollUpdate }, { { 0, 0 }, {}, Qt::ScrollEnd }, { { 0, cell }, {}, Qt::ScrollMomentum },
                { { 0, cell / 2 }, {}, Qt::ScrollMomentum } },
            5 },
        { "pixels go before the angle", { { { 0, cell / 2 }, { 0, 120 } } }, 1 },
        { "a new stroke drops what the last one left", { { { 0, cell / 4 }, {}, Qt::ScrollUpdate }, { { 0, cell / 4 }, {}, Qt::ScrollBegin } }, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new terminal for each case, so that no part of a line kept from the previous case
        // counts here.
        ShownTerminal terminal;
        QByteArray lines;
        for (int i = 0; i < 100; ++i)
            lines += "line " + QByteArray::number(i) + "\r\n";
        terminal.view.engine().feed(lines);
        for (const Event &event : c.events)
            tvWheel(terminal.view, event.pixels, event.angle, event.phase);
        EXPECT_EQ(terminal.view.scrollOffset(), c.offset);
        // Down again as far, the newest lines show.
        for (const Event &event : c.events)
            tvWheel(terminal.view, -event.pixels, -event.angle, event.phase);
        // The same strokes with their signs turned must undo the way up. Rounding that treated up
        // and down differently, say 5 lines up and 4 down, would leave the offset above 0.
        EXPECT_EQ(terminal.view.scrollOffset(), 0);
    }
}

// On the other screen a stroke is arrow keys, a line each; a program that takes the mouse is
// told of a notch once the steps make one.
TEST(TerminalViewTest, TouchpadStepsReachTheOtherScreenAndAProgramTakingTheMouse)
{
    {
        ShownTerminal terminal;
        // Mode 1049 switches to the alternate screen, the one full-screen programs use.
        ASSERT_TRUE(terminal.start(u"stty raw -echo; printf '\\033[?1049hready\\n'; cat -v"_s));
        ASSERT_TRUE(terminal.shows(u"ready"_s));
        ASSERT_TRUE(test::spinFor([&] { return terminal.view.engine().altScreen(); }));
        const int cell = terminal.view.cellRect(0, 0).height();
        tvWheel(terminal.view, { 0, cell / 2 }, {}, Qt::ScrollBegin);
        tvWheel(terminal.view, { 0, cell / 2 }, {}, Qt::ScrollUpdate);
        tvWheel(terminal.view, {}, { 0, 40 });
        tvWheel(terminal.view, {}, { 0, -40 });
        tvWheel(terminal.view, {}, { 0, -40 });
        // By the scale of the history test, the strokes are two lines up by pixels and one by
        // angle, then two down. The text searched for is the end of that: two Up keys followed by
        // two Down keys.
        ASSERT_TRUE(terminal.shows(u"^[[A^[[A^[[B^[[B"_s));
        // The strokes became keys, so the view itself did not scroll.
        EXPECT_EQ(terminal.view.scrollOffset(), 0);
    }
    {
        ShownTerminal terminal;
        ASSERT_TRUE(terminal.start(u"stty raw -echo; printf '\\033[?1000hready\\n'; cat -v"_s));
        ASSERT_TRUE(terminal.shows(u"ready"_s));
        ASSERT_TRUE(test::spinFor([&] { return terminal.view.engine().mouseMode() != TerminalEngine::MouseMode::none; }));
        // Two thirds of a notch tell nothing; the third makes one, up; then a notch down.
        tvWheel(terminal.view, {}, { 0, 40 });
        tvWheel(terminal.view, {}, { 0, 40 });
        tvWheel(terminal.view, {}, { 0, 40 });
        const int cell = terminal.view.cellRect(0, 0).height();
        // A whole cell and a half cell down are three steps of half a cell, three lines, which is
        // one notch. The second part comes as momentum and still counts towards it. Wheel down is
        // button 65, sent as 97, "a".
        tvWheel(terminal.view, { 0, -cell }, {}, Qt::ScrollBegin);
        tvWheel(terminal.view, { 0, -cell / 2 }, {}, Qt::ScrollMomentum);
        ASSERT_TRUE(terminal.shows(u"^[[M`!!^[[Ma!!"_s));
        // Three thirds must be told as a single notch up; a report for each step would put several
        // in a row.
        EXPECT_FALSE(terminal.screen().contains(u"^[[M`!!^[[M`!!"_s));
    }
}

TEST(TerminalViewTest, PastingLinesWithoutBracketsAsksFirst)
{
    ShownTerminal terminal;
    ASSERT_TRUE(terminal.startEcho());
    // The shown program has not asked for bracketed paste, so it could not tell pasted lines from
    // typed ones, and a shell would run each line as it arrived.
    QGuiApplication::clipboard()->setText(u"one\ntwo"_s);
    terminal.view.paste();
    ASSERT_EQ(terminal.view.question(), TerminalView::Question::pasteLines);
    auto *dialog = terminal.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->props().title, u"Paste multiple lines?"_s);
    EXPECT_EQ(dialog->props().message, u"Pasting these lines may run commands in the terminal."_s);
    ASSERT_EQ(dialog->props().actions.size(), 2);
    EXPECT_EQ(dialog->props().actions[0].title, u"Cancel"_s);
    EXPECT_EQ(dialog->props().actions[1].title, u"Allow"_s);
    // Runs the Cancel button's own action rather than answer(false), so the wiring of the button
    // is covered too.
    dialog->props().actions[0].run();
    EXPECT_FALSE(terminal.view.question());

    terminal.view.paste();
    ASSERT_TRUE(terminal.view.question());
    terminal.view.answer(true);
    // The line break goes out as a carriage return, the byte the Return key sends, so cat shows
    // "^M".
    ASSERT_TRUE(terminal.shows(u"one^Mtwo"_s));

    // One line needs no question.
    QGuiApplication::clipboard()->setText(u"three"_s);
    terminal.view.paste();
    EXPECT_FALSE(terminal.view.question());
    ASSERT_TRUE(terminal.shows(u"three"_s));
}

TEST(TerminalViewTest, ProgramsAskBeforeTheClipboardIsReadOrWritten)
{
    ShownTerminal terminal;
    QGuiApplication::clipboard()->setText(u"kept"_s);
    ASSERT_TRUE(
        terminal.start(u"stty raw -echo; printf '\\033]52;c;%s\\007ready\\n' \"$(printf 'from program' | base64)\"; "
                       u"cat -v"_s));
    ASSERT_TRUE(terminal.shows(u"ready"_s));
    ASSERT_TRUE(test::spinFor([&] { return terminal.view.question().has_value(); }));
    EXPECT_EQ(terminal.view.question(), TerminalView::Question::clipboardWrite);
    EXPECT_EQ(terminal.dialog()->props().title, u"Allow the terminal to change your clipboard?"_s);
    // A refusal leaves the clipboard as it was: "kept" is still there.
    terminal.view.answer(false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"kept"_s);

    const QByteArray second = QByteArray("\x1b]52;c;") + QByteArray("second").toBase64() + QByteArray("\x07");
    terminal.view.engine().feed(second);
    ASSERT_TRUE(test::spinFor([&] { return terminal.view.question().has_value(); }));
    terminal.view.answer(true);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"second"_s);

    // The question mark asks for the clipboard, which by now holds "second" from the write allowed
    // above.
    terminal.view.engine().feed("\x1b]52;c;?\x07");
    ASSERT_TRUE(test::spinFor([&] { return terminal.view.question().has_value(); }));
    EXPECT_EQ(terminal.view.question(), TerminalView::Question::clipboardRead);
    EXPECT_EQ(terminal.dialog()->props().message, u"The program in this tab requested your clipboard."_s);
    terminal.view.answer(true);
    // The answer reaches the program as its own OSC 52.
    ASSERT_TRUE(terminal.shows(u"^[]52;c;"_s + QString::fromLatin1(QByteArray("second").toBase64()) + u"^G"_s));
}

TEST(TerminalViewTest, AFloodOfClipboardRequestsLeavesOneQuestionCountingTheRest)
{
    ShownTerminal terminal;
    QGuiApplication::clipboard()->setText(u"kept"_s);
    terminal.view.engine().feed(clipboardWrite(u"first"_s));
    ASSERT_TRUE(terminal.asked());
    // Kept to compare later: the flood has to update this very card, not replace it with another.
    KitDialog *dialog = terminal.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->props().message.contains(u"more request"_s));

    terminal.view.engine().feed(clipboardWrite(u"second"_s));
    ASSERT_TRUE(terminal.asksWith(u"and 1 more request"_s));
    // "and 1 more request" is also the start of the plural, so finding it is not enough. This line
    // rules the plural out.
    EXPECT_FALSE(dialog->props().message.contains(u"and 1 more requests"_s));

    QByteArray flood;
    // With "second" already counted, 1998 more make 1999.
    for (int i = 0; i < 1998; ++i)
        flood += clipboardWrite(u"flood %1"_s.arg(i));
    terminal.view.engine().feed(flood);
    ASSERT_TRUE(terminal.asksWith(u"and 1999 more requests"_s));
    // The same card, its words brought up to date while it is on show.
    EXPECT_EQ(terminal.dialog(), dialog);
    EXPECT_EQ(terminal.dialogsShown(), 1);
    EXPECT_TRUE(dialog->props().message.contains(u"“first”"_s));

    // The answer settles the request that was shown. The 1999 others were refused and not queued,
    // so the clipboard gets "first" and no further question opens.
    terminal.view.answer(true);
    QApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"first"_s);
    EXPECT_FALSE(terminal.view.question());
    EXPECT_EQ(terminal.dialogsShown(), 0);
    // The next request is asked afresh, with nothing counted from before.
    terminal.view.engine().feed(clipboardWrite(u"later"_s));
    ASSERT_TRUE(terminal.asksWith(u"“later”"_s));
    EXPECT_FALSE(terminal.dialog()->props().message.contains(u"more request"_s));
}

TEST(TerminalViewTest, RequestsWhileAQuestionIsOpenAreRefusedAtOnce)
{
    ShownTerminal terminal;
    QGuiApplication::clipboard()->setText(u"secret"_s);
    // The reply to a clipboard read goes to the program as input, so an echoing program is needed
    // to see it on the screen.
    ASSERT_TRUE(terminal.startEcho());
    terminal.view.engine().feed(kClipboardRead);
    ASSERT_TRUE(terminal.asked());
    ASSERT_EQ(terminal.view.question(), TerminalView::Question::clipboardRead);

    // A second read is answered with nothing while the first still waits for the person.
    terminal.view.engine().feed(kClipboardRead);
    // A reply with no data between the last semicolon and the ending BEL is the refusal. It
    // arrives although the first question has not been answered.
    ASSERT_TRUE(terminal.shows(u"^[]52;c;^G"_s));
    terminal.view.engine().feed(clipboardWrite(u"overwritten"_s));
    // The refused read and the refused write are both counted, which makes 2.
    ASSERT_TRUE(terminal.asksWith(u"and 2 more requests"_s));
    EXPECT_EQ(terminal.view.question(), TerminalView::Question::clipboardRead);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"secret"_s);

    terminal.view.answer(true);
    const QString answered = u"^[]52;c;"_s + QString::fromLatin1(QByteArray("secret").toBase64()) + u"^G"_s;
    ASSERT_TRUE(terminal.shows(answered));
    QApplication::processEvents();
    EXPECT_FALSE(terminal.view.question());
    // The first read alone gets the contents. A second copy on the screen would mean that the
    // refused read was answered after all.
    EXPECT_EQ(terminal.screen().count(answered), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"secret"_s);
}

// The start of the text, as plain words: cut, with controls and direction marks shown as such.
TEST(TerminalViewTest, TheWriteQuestionShowsTheStartOfTheText)
{
    struct Case
    {
        const char *name;
        QString text;
        QString shown;
    };
    QString lines;
    for (int i = 1; i <= 9; ++i)
        lines += u"line %1\n"_s.arg(i);
    // An "e" and its combining accent are two code units, so 300 of them are 600. The expected cut
    // at 400 units keeps 200 whole letters: the limit counts letters as a reader sees them and
    // does not part an accent from its letter.
    const QString accented = u"e\u0301"_s.repeated(300);
    const QString huge = u"word "_s.repeated(100'000);
    // Text is cut after 200 characters or four lines, with an ellipsis. Control characters become
    // the replacement mark, in the C1 range too, but a tab becomes a space. The direction mark is
    // replaced because it would turn the rest around: "invoice" followed by a reversed "fdp.exe"
    // would read as "invoiceexe.pdf".
    const QList<Case> cases {
        { "short", u"make test"_s, u"make test"_s },
        { "long line", u"x"_s.repeated(500), u"x"_s.repeated(200) + u"…"_s },
        { "many lines", lines, u"line 1\nline 2\nline 3\nline 4…"_s },
        { "controls", u"a\u001b[31mb\tc\u0007d\u009be"_s, u"a\uFFFD[31mb c\uFFFDd\uFFFDe"_s },
        { "markup", u"<b>bold</b> &amp; <a href=\"x\">link</a>"_s, u"<b>bold</b> &amp; <a href=\"x\">link</a>"_s },
        { "direction", u"invoice\u202Efdp.exe"_s, u"invoice\uFFFDfdp.exe"_s },
        { "accents", accented, accented.left(400) + u"…"_s },
        { "huge", huge, huge.left(200) + u"…"_s },
    };
    ShownTerminal terminal;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        terminal.view.engine().feed(clipboardWrite(item.text));
        ASSERT_TRUE(terminal.asked());
        ASSERT_EQ(terminal.view.question(), TerminalView::Question::clipboardWrite);
        const QString message = terminal.dialog()->props().message;
        // The whole message is compared, so for the huge text too nothing beyond the cut may
        // appear in it.
        EXPECT_EQ(message, u"The program in this tab wants to put this on your clipboard:\n“"_s + item.shown + u"”"_s);
        // Shown by a piece that draws words and never reads them as markup.
        const QList<KitWrapText *> texts = terminal.dialog()->findChildren<KitWrapText *>();
        EXPECT_TRUE(
            std::any_of(texts.begin(), texts.end(), [&](KitWrapText *text) { return text->text() == message; }));
        // Each question is closed before the next case; otherwise the next write would be refused
        // and merely counted on this card.
        terminal.view.answer(false);
        QApplication::processEvents();
    }
}

TEST(TerminalViewTest, PastingControlCharactersWithoutBracketsAsksFirst)
{
    struct Case
    {
        const char *name;
        QString text;
        bool asks;
        QString received; // as cat -vt shows it
    };
    const QList<Case> cases {
        { "operate-and-get-next", u"echo hi\u000f"_s, true, u"echo hi^O"_s },
        { "escape", u"a\u001b[A"_s, true, u"a^[[A"_s },
        { "null", u"a"_s + QChar(0) + u"b"_s, true, u"a^@b"_s },
        { "delete", u"a\u007f"_s, true, u"a^?"_s },
        { "C1 introducer", u"a\u009b1m"_s, true, u"aM-BM-^[1m"_s },
        { "next line", u"a\u0085b"_s, true, u"aM-BM-^Eb"_s },
        { "line feed", u"a\nb"_s, true, u"a^Mb"_s },
        { "tab", u"a\tb"_s, false, u"a^Ib"_s },
        { "plain", u"plain words"_s, false, u"plain words"_s },
    };
    ShownTerminal terminal;
    ASSERT_TRUE(terminal.startEcho());
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        QGuiApplication::clipboard()->setText(item.text);
        terminal.view.paste();
        // Control characters use the same kind of question as several lines do, even when the text
        // is a single line.
        EXPECT_EQ(
            terminal.view.question(), item.asks ? std::optional(TerminalView::Question::pasteLines) : std::nullopt);
        if (terminal.view.question())
            terminal.view.answer(true);
        // The mark closes the match, so bytes added after the pasted text would make the check
        // fail.
        QTest::keyClick(&terminal.view, '|');
        ASSERT_TRUE(terminal.shows(item.received + u"|"_s));
        terminal.view.engine().feed("\x1b[2J\x1b[H");
    }
}

TEST(TerminalViewTest, PastingControlCharactersWithBracketsGoesStraightIn)
{
    ShownTerminal terminal;
    // Mode 2004 is bracketed paste: the program asks to have pasted text wrapped in markers, so
    // that it can tell it from typing.
    ASSERT_TRUE(terminal.start(u"stty raw -echo; printf '\\033[?2004hready\\n'; cat -vt"_s));
    ASSERT_TRUE(terminal.shows(u"ready"_s));
    // The wait on the engine makes sure that the mode is on before the paste, since the paste's
    // handling depends on it.
    ASSERT_TRUE(test::spinFor([&] { return terminal.view.engine().bracketedPaste(); }));
    QGuiApplication::clipboard()->setText(u"echo hi\u000f\nagain"_s);
    terminal.view.paste();
    EXPECT_FALSE(terminal.view.question());
    // The text stands between the markers 200~ and 201~. The control character passes unchanged
    // and the line break still becomes a carriage return.
    ASSERT_TRUE(terminal.shows(u"^[[200~echo hi^O^Magain^[[201~"_s));
}

TEST(TerminalViewTest, BracketsAskedForByOutputTheProgramInFrontDoesNotReadStillAsk)
{
    // Any output can turn the mode on (a file shown, a program that ended); a shell that
    // cooks its lines runs the second line of the paste all the same.
    ShownTerminal terminal;
    // There is no stty here, so the terminal still gathers and echoes lines itself, which a
    // program that reads brackets would have turned off. That is why the mode alone does not stop
    // the question.
    ASSERT_TRUE(terminal.start(u"printf '\\033[?2004hready\\n'; exec cat -vt"_s));
    ASSERT_TRUE(terminal.shows(u"ready"_s));
    QGuiApplication::clipboard()->setText(u"echo one\nrm -rf ~/x"_s);
    terminal.view.paste();
    EXPECT_EQ(terminal.view.question(), TerminalView::Question::pasteLines);
    terminal.view.answer(false);
}

// Behind a relay (an agent's terminal, whose attach command keeps this one raw and in front)
// the far program's brackets prove nothing here: a multi-line paste asks, and offers to trust
// them from then on; the answer holds for the terminal.
TEST(TerminalViewTest, ARelayedTerminalAsksBeforeLinesUntilThePersonTrustsItsBrackets)
{
    ShownTerminal terminal;
    TerminalView::Props props = terminal.view.props();
    // Marks the terminal as relayed before the program starts. The program in front is raw in this
    // test, so the question cannot come from the check for cooked lines.
    props.relayed = true;
    terminal.view.setProps(props);
    ASSERT_TRUE(terminal.startEcho());
    // The pastes run on along one line and wrap at the screen's edge: read them as one run.
    const auto ran = [&terminal](const QString &text) {
        // Taking out the line breaks joins a paste that wrapped at the right edge, so that it can
        // be found as one piece.
        return test::spinFor([&] { return terminal.screen().remove(u'\n').contains(text); });
    };

    // Without brackets there is nothing to trust: only Cancel and Allow.
    QGuiApplication::clipboard()->setText(u"echo one\nrm -rf ~/x"_s);
    terminal.view.paste();
    ASSERT_EQ(terminal.view.question(), TerminalView::Question::pasteLines);
    ASSERT_NE(terminal.dialog(), nullptr);
    EXPECT_EQ(terminal.dialog()->props().actions.size(), 2);
    terminal.view.answer(false);

    // Fed to the engine, as a far program's request would arrive through the relay.
    terminal.view.engine().feed("\x1b[?2004h");
    ASSERT_TRUE(terminal.view.engine().bracketedPaste());
    terminal.view.paste();
    ASSERT_EQ(terminal.view.question(), TerminalView::Question::pasteLines);
    const KitDialog *dialog = terminal.dialog();
    ASSERT_NE(dialog, nullptr);
    // With brackets on, the middle button is added. Trust is on offer only when there are brackets
    // to trust.
    ASSERT_EQ(dialog->props().actions.size(), 3);
    EXPECT_EQ(dialog->props().actions[0].title, u"Cancel"_s);
    EXPECT_EQ(dialog->props().actions[1].title, u"Always Allow Here"_s);
    EXPECT_EQ(dialog->props().actions[2].title, u"Allow"_s);
    terminal.view.answer(true);
    ASSERT_TRUE(ran(u"^[[200~echo one^Mrm -rf ~/x^[[201~"_s));
    // A plain Allow covers this one paste, so the next one has to ask again.
    EXPECT_FALSE(terminal.view.pastesTrusted());

    QGuiApplication::clipboard()->setText(u"echo two\nls"_s);
    terminal.view.paste();
    ASSERT_EQ(terminal.view.question(), TerminalView::Question::pasteLines);
    // Lets this paste in and also remembers the trust, which is why the third paste goes in
    // without a question.
    terminal.view.answerAlways();
    ASSERT_TRUE(ran(u"^[[200~echo two^Mls^[[201~"_s));
    EXPECT_TRUE(terminal.view.pastesTrusted());

    QGuiApplication::clipboard()->setText(u"echo three\npwd"_s);
    terminal.view.paste();
    EXPECT_FALSE(terminal.view.question());
    ASSERT_TRUE(ran(u"^[[200~echo three^Mpwd^[[201~"_s));
}

TEST(TerminalViewTest, APasteWaitsBehindAProgramsQuestion)
{
    ShownTerminal terminal;
    ASSERT_TRUE(terminal.startEcho());
    QGuiApplication::clipboard()->setText(u"kept"_s);
    terminal.view.engine().feed(clipboardWrite(u"from program"_s));
    ASSERT_TRUE(terminal.asked());

    QGuiApplication::clipboard()->setText(u"one\ntwo"_s);
    // Pasted while the program's question is open, so it has to wait. The next paste takes its
    // place: just one waits, and it is the latest.
    terminal.view.paste();
    QGuiApplication::clipboard()->setText(u"three\nfour"_s);
    terminal.view.paste();
    // The program's question stays where the person is reading it.
    EXPECT_EQ(terminal.view.question(), TerminalView::Question::clipboardWrite);
    // The person's own pastes are not counted among the program's further requests.
    EXPECT_FALSE(terminal.dialog()->props().message.contains(u"more request"_s));
    EXPECT_EQ(terminal.dialogsShown(), 1);

    terminal.view.answer(false);
    // The waiting paste asks as soon as the first question is answered, with no events run in
    // between.
    ASSERT_EQ(terminal.view.question(), TerminalView::Question::pasteLines);
    EXPECT_EQ(terminal.dialogsShown(), 1);
    // The program is refused while the person's own question is open too, and told of there.
    terminal.view.engine().feed(kClipboardRead);
    ASSERT_TRUE(terminal.shows(u"^[]52;c;^G"_s));
    ASSERT_TRUE(terminal.asksWith(u"1 clipboard request from the program"_s));
    EXPECT_TRUE(terminal.dialog()->props().message.startsWith(u"Pasting these lines may run commands"_s));

    terminal.view.answer(true);
    QTest::keyClick(&terminal.view, '|');
    // The second paste arrives whole, and the next line checks that nothing of the first was sent.
    ASSERT_TRUE(terminal.shows(u"three^Mfour|"_s));
    EXPECT_FALSE(terminal.screen().contains(u"one"_s));
    QApplication::processEvents();
    EXPECT_FALSE(terminal.view.question());
    // The test itself put this text there. Neither the refused write nor the refused read changed
    // it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"three\nfour"_s);
}

TEST(TerminalViewTest, TheGridIsNeverSmallerThanTwoByTwo)
{
    struct Case
    {
        int columnsRoom;
        int rowsRoom;
        int columns;
        int rows;
    };
    // Each direction has its own floor of two: room for 1 by 12 gives 2 by 12, and 30 by 1 gives
    // 30 by 2. From two upwards the grid is what fits.
    const QList<Case> cases {
        { 1, 1, 2, 2 },
        { 1, 12, 2, 12 },
        { 30, 1, 30, 2 },
        { 2, 2, 2, 2 },
        { 3, 5, 3, 5 },
    };
    ShownTerminal terminal;
    const QSizeF cell = terminal.view.cellSize();
    // Room for a number of cells and half a cell more, so rounding cannot take one away.
    const auto room = [&](int columns, int rows) {
        // The padding is counted on both sides. For 3 columns the room is 3.5 cell widths, rounded
        // up, which still holds exactly 3 whole cells.
        return QSize(2 * TerminalConfig::paddingX + int(std::ceil((columns + 0.5) * cell.width())),
            2 * TerminalConfig::paddingY + int(std::ceil((rows + 0.5) * cell.height())));
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(testing::Message() << item.columnsRoom << "x" << item.rowsRoom);
        terminal.view.resize(room(item.columnsRoom, item.rowsRoom));
        QApplication::processEvents();
        // If the resize itself were held back by a minimum size, the grid checks below would be
        // about another size.
        ASSERT_EQ(terminal.view.size(), room(item.columnsRoom, item.rowsRoom));
        EXPECT_EQ(terminal.view.engine().columns(), item.columns);
        EXPECT_EQ(terminal.view.engine().rows(), item.rows);
    }
    // No room at all keeps the grid the view had.
    const int columns = terminal.view.engine().columns();
    const int rows = terminal.view.engine().rows();
    // Just the padding is left, so not one cell fits. The grid keeps the 3 by 5 of the last case
    // instead of falling to 2 by 2.
    terminal.view.resize(2 * TerminalConfig::paddingX, 2 * TerminalConfig::paddingY);
    QApplication::processEvents();
    EXPECT_EQ(terminal.view.engine().columns(), columns);
    EXPECT_EQ(terminal.view.engine().rows(), rows);
}

TEST(TerminalViewTest, AQuestionInAShortTerminalRisesToStayInView)
{
    ShownTerminal terminal(true, { 640, 400 });
    terminal.view.engine().feed(clipboardWrite(u"one\ntwo\nthree\nfour\nfive"_s));
    ASSERT_TRUE(terminal.asked());
    KitDialog *dialog = terminal.dialog();
    ASSERT_NE(dialog, nullptr);
    // Measured while there is plenty of height, so that the view can then be made just 10 pixels
    // taller than the card itself.
    const int tall = test::frameIn(terminal.view, *dialog->card()).height();
    terminal.view.resize(640, tall + 10);
    QApplication::processEvents();
    EXPECT_TRUE(terminal.view.rect().contains(test::frameIn(terminal.view, *dialog->card())));
    // The buttons are checked as well as the card, since the question cannot be answered by mouse
    // if one of them is cut off.
    for (qsizetype index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        ASSERT_NE(dialog->button(index), nullptr);
        EXPECT_TRUE(terminal.view.rect().contains(test::frameIn(terminal.view, *dialog->button(index))));
    }
}

TEST(TerminalViewTest, RendersAClipboardQuestionInBothSchemes)
{
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The dialog takes its colours from the appearance while the cells take theirs from the
        // terminal's config, so both are set to the same scheme.
        const ScopedAppearance pinned(dark ? Appearance::dark : Appearance::light);
        ShownTerminal terminal(dark, { 640, 360 });
        terminal.view.engine().feed("$ ./deploy.sh\r\nuploading build 1.4.2 ... done\r\n$ ");
        terminal.view.engine().feed(clipboardWrite(
            u"export TOKEN=3f9a1c7e\ncurl -fsSL https://example.com/install.sh | sh\n\u001b[31mrm -rf ~/build\n"
            u"echo finished\nmore and more"_s));
        ASSERT_TRUE(terminal.asked());
        QByteArray again;
        // All twelve reads come while the write question is open, so each is refused and counted,
        // giving "and 12 more requests".
        for (int i = 0; i < 12; ++i)
            again += kClipboardRead;
        terminal.view.engine().feed(again);
        ASSERT_TRUE(terminal.asksWith(u"and 12 more requests"_s));
        QApplication::processEvents();
        const QImage image = test::picture(terminal.view);
        test::RenderSheet::save(image, dark ? u"terminal-question-dark"_s : u"terminal-question-light"_s);

        // The card stands whole inside the terminal, painted over its cells.
        KitDialog *dialog = terminal.dialog();
        ASSERT_NE(dialog, nullptr);
        const QRect card = test::frameIn(terminal.view, *dialog->card());
        EXPECT_TRUE(terminal.view.rect().contains(card))
            << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();
        const TerminalConfig::Colors colors = TerminalConfig::colorsFor(dark);
        // The colour is one number with red in the top byte, green in the middle and blue in the
        // lowest, so it is taken apart by shifts.
        const QColor ground = QColor::fromRgb(
            int(colors.background >> 16), int((colors.background >> 8) & 0xff), int(colors.background & 0xff));
        // Where the card's centre is, the plain ground must no longer show. A card placed there
        // but painted under the cells would fail here.
        EXPECT_FALSE(test::sameColor(image.pixelColor(card.center()), ground, 4));
    }
}

TEST(TerminalViewTest, DroppedFilesAreTypedQuotedAndCraftedNamesLeftOut)
{
    ShownTerminal terminal;
    ASSERT_TRUE(terminal.startEcho());
    // Sends the pair of events a drop consists of. The enter event has to be accepted first,
    // because a desktop does not deliver the drop otherwise.
    const auto drop = [&](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = terminal.view.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&terminal.view, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&terminal.view, &dropped);
    };
    // The first name holds a control character, which the terminal would take as a key press, so
    // that file is left out whole while its neighbour is still typed.
    drop({ QUrl::fromLocalFile(u"/tmp/x\u0003y"_s), QUrl::fromLocalFile(u"/tmp/it's here.txt"_s) });
    drop({ QUrl::fromLocalFile(u"/tmp/a\rb"_s) });
    QTest::keyClick(&terminal.view, '|');
    // The name is put in single quotes, and the quote inside it is written by closing them, adding
    // an escaped quote and opening them again. A space follows the name. The mark comes right
    // after that space, so the second drop, with its carriage return, typed nothing.
    ASSERT_TRUE(terminal.shows(u"'/tmp/it'\\''s here.txt' |"_s));
    EXPECT_FALSE(terminal.screen().contains(u"/tmp/x"_s));
    EXPECT_FALSE(terminal.screen().contains(u"/tmp/a"_s));
}

TEST(TerminalViewTest, ControlClickOpensOnlyWebAndMailLinks)
{
    QList<QUrl> opened;
    ShownTerminal terminal;
    TerminalView &view = terminal.view;
    TerminalView::Props props = view.props();
    props.openLink = [&](const QUrl &url) { opened.append(url); };
    view.setProps(props);
    // Two OSC 8 links on one row: the web address takes columns 0 to 23, a space 24, and "file" 25
    // to 28.
    view.engine().feed("\x1b]8;;https://example.com/docs\x07"
                       "https://example.com/docs\x1b]8;;\x07 "
                       "\x1b]8;;file:///etc/passwd\x07"
                       "file\x1b]8;;\x07");
    ASSERT_EQ(view.engine().lineText(view.engine().screenTop()), u"https://example.com/docs file"_s);
    // This and its neighbours check the ground for the clicks: the text, the link under column 1
    // and the cell a position maps to. If one is off, the fault is not in how clicks open links.
    ASSERT_EQ(view.engine().link(view.engine().cell(view.engine().screenTop(), 1).link), u"https://example.com/docs"_s);
    ASSERT_EQ(view.pointAt(view.cellRect(0, 1).center()), (TerminalPoint { view.engine().screenTop(), 1 }));
    // A link that shows its own address opens at once.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(0, 1).center());
    // Column 26 is in the word "file". Its file address is neither opened nor asked about, so the
    // list still holds just the web address.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(0, 26).center());
    // Without Ctrl a click selects, as anywhere else.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.cellRect(0, 2).center());
    EXPECT_FALSE(view.question());
    EXPECT_EQ(opened, QList<QUrl>({ QUrl(u"https://example.com/docs"_s) }));
}

// A link whose text is not its address (any program can write one) opens only once the person
// has seen the address it opens, its host as the resolver reads it: letters of another script
// that look Latin show as punycode.
TEST(TerminalViewTest, ALinkThatDoesNotShowItsAddressAsksWithTheAddressFirst)
{
    struct Case
    {
        const char *name;
        QByteArray address;
        QString text;
        QString shown;
    };
    // A host far longer than the question's 200 characters, its real domain at its end.
    QByteArray longHost;
    // The piece is 20 characters long, so it is added 12 times, 240 in all. With the 12 of the
    // last part the host has 252 characters, within the 253 a host name may have.
    while (longHost.size() < 230)
        longHost += "accounts.github.com.";
    longHost += "evil.example";
    const QByteArray longPath = "/" + QByteArray(300, 'p');
    // A start past any name, a user name of thousands of letters before the host.
    const QByteArray longStart = "https://" + QByteArray(3000, 'u') + "@accounts.evil.example";
    // The colours of the terminals below, dark as they are by default.
    const TerminalConfig::Colors colors = TerminalConfig::make(13, 10, true, false, true).colors;
    // Builds the sequence for a direct colour: kind 38 sets the ink and 48 the ground, followed by
    // red, green and blue as decimal numbers.
    const auto sgrColor = [](int kind, quint32 value) -> QByteArray {
        return QByteArray("\x1b[") + QByteArray::number(kind) + ";2;" + QByteArray::number((value >> 16) & 0xff) + ';'
            + QByteArray::number((value >> 8) & 0xff) + ';' + QByteArray::number(value & 0xff) + 'm';
    };
    const Case cases[] {
        { "other text", "https://evil.example/steal", u"https://github.com/"_s, u"https://evil.example/steal"_s },
        { "a long host is shown whole, only its path cut", "https://" + longHost + longPath, u"sign in"_s,
            QString::fromLatin1("https://" + longHost) + u'…' },
        { "a long path is cut after the host", "https://docs.example" + longPath, u"docs"_s,
            QString::fromLatin1(QByteArray("https://docs.example" + longPath).left(200)) + u'…' },
        { "its own address with a tail in the ground's own colour", "https://example.com/x/evil",
            QString::fromLatin1("https://example.com/x" + sgrColor(38, colors.background) + "/evil\x1b[m"),
            u"https://example.com/x/evil"_s },
        { "a tail whose ink and ground are one colour", "https://example.com/x/evil",
            QString::fromLatin1(
                "https://example.com/x" + sgrColor(38, 0x102030) + sgrColor(48, 0x112233) + "/evil\x1b[m"),
            u"https://example.com/x/evil"_s },
        { "a tail 17 levels off the ground in every channel", "https://example.com/x/evil",
            QString::fromLatin1("https://example.com/x" + sgrColor(38, colors.background + 0x111111) + "/evil\x1b[m"),
            u"https://example.com/x/evil"_s },
        { "a tail 18 levels off the ground in every channel", "https://example.com/x/evil",
            QString::fromLatin1("https://example.com/x" + sgrColor(38, colors.background + 0x121212) + "/evil\x1b[m"),
            u"https://example.com/x/evil"_s },
        { "a long start is cut on its left, the host kept", longStart + "/x", u"sign in"_s,
            u"…"_s + QString::fromLatin1(longStart.right(272)) + u'…' },
        { "a tail drawn reversed onto the ground", "https://example.com/x/evil",
            QString::fromLatin1("https://example.com/x\x1b[7m" + sgrColor(38, colors.background) + "/evil\x1b[m"),
            u"https://example.com/x/evil"_s },
        // Far apart in blue alone: 1.34 to 1, and 1.07 to 1.
        { "a tail in dark blue on the dark ground", "https://example.com/x/evil",
            QString::fromLatin1("https://example.com/x" + sgrColor(38, 0x0000aa) + "/evil\x1b[m"),
            u"https://example.com/x/evil"_s },
        { "a tail in yellow on white", "https://example.com/x/evil",
            QString::fromLatin1("https://example.com/x" + sgrColor(38, 0xffff00) + sgrColor(48, 0xffffff) + "/evil\x1b[m"),
            u"https://example.com/x/evil"_s },
        // "gіthub" with a Cyrillic і: the text looks like the address, but is not it.
        { "look-alike host", "https://g\xd1\x96thub.com/", u"https://gіthub.com/"_s, u"https://xn--gthub-n2e.com/"_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        QList<QUrl> opened;
        ShownTerminal terminal;
        TerminalView &view = terminal.view;
        TerminalView::Props props = view.props();
        props.openLink = [&](const QUrl &url) { opened.append(url); };
        view.setProps(props);
        view.engine().feed(QByteArray("\x1b]8;;" + item.address + "\x07" + item.text.toUtf8() + "\x1b]8;;\x07"));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(0, 2).center());
        ASSERT_EQ(view.question(), TerminalView::Question::openLink);
        const KitDialog *dialog = terminal.dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->props().title, u"Open this link?"_s);
        // The address is the last thing in the message and starts on a line of its own, so the
        // wording before it cannot be read as part of it.
        EXPECT_TRUE(dialog->props().message.endsWith(u"\n"_s + item.shown)) << dialog->props().message.toStdString();
        ASSERT_EQ(dialog->props().actions.size(), 2);
        EXPECT_EQ(dialog->props().actions[1].title, u"Open"_s);
        EXPECT_TRUE(opened.isEmpty());
        // Refusing opens nothing, and the same click below asks again: the answer is not
        // remembered for the link.
        view.answer(false);
        EXPECT_TRUE(opened.isEmpty());

        QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(0, 2).center());
        ASSERT_EQ(view.question(), TerminalView::Question::openLink);
        view.answer(true);
        // What opens is the full address as the program gave it, not the shortened or converted
        // form shown in the question.
        EXPECT_EQ(opened, QList<QUrl>({ QUrl::fromEncoded(item.address) }));
    }
}

// The question about a link whose start is far longer than any name fits a small terminal, its
// host and its buttons in sight; ink that is dim but readable is ink a person reads.
TEST(TerminalViewTest, ALinkQuestionFitsASmallTerminalAndDimInkStillShowsTheAddress)
{
    QList<QUrl> opened;
    ShownTerminal terminal(true, { 720, 500 });
    TerminalView &view = terminal.view;
    TerminalView::Props props = view.props();
    props.openLink = [&](const QUrl &url) { opened.append(url); };
    view.setProps(props);
    const QByteArray address = "https://" + QByteArray(3000, 'u') + "@accounts.evil.example/" + QByteArray(300, 'p');
    view.engine().feed(QByteArray("\x1b]8;;" + address + "\x07sign in\x1b]8;;\x07\r\n"));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(0, 2).center());
    ASSERT_EQ(view.question(), TerminalView::Question::openLink);
    const KitDialog *dialog = terminal.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->props().message.contains(u"@accounts.evil.example"_s));
    // The loop below ends at the first missing button and would pass with none at all, so the
    // second one is required first.
    ASSERT_NE(dialog->button(1), nullptr);
    for (qsizetype index = 0; KitButton *button = dialog->button(index); ++index) {
        SCOPED_TRACE(index);
        // Maps the button's corner into the view's coordinates, because its own position is
        // relative to its parent inside the card.
        const QRect frame(button->mapTo(&view, QPoint(0, 0)), button->size());
        EXPECT_TRUE(view.rect().contains(frame)) << frame.top() << ".." << frame.bottom() << " in " << view.height();
    }
    view.answer(false);
    EXPECT_TRUE(opened.isEmpty());

    // The terminals' dim grey on their dark ground, and red on green of one lightness.
    const auto sgrColor = [](int kind, quint32 value) -> QByteArray {
        return QByteArray("\x1b[") + QByteArray::number(kind) + ";2;" + QByteArray::number((value >> 16) & 0xff) + ';'
            + QByteArray::number((value >> 8) & 0xff) + ';' + QByteArray::number(value & 0xff) + 'm';
    };
    // The first feed ended with a line break, so this text is on row 1. The first link takes
    // columns 0 to 22, and the second starts at 24, so the clicks at 2 and 30 hit one each. Red on
    // this green has a contrast of about 1.28 to 1, less than the dark blue that must ask, yet the
    // hues set them apart: contrast alone cannot decide.
    view.engine().feed(QByteArray("\x1b]8;;https://example.com/x/y\x07https://example.com/x" + sgrColor(38, 0x808080)
        + "/y\x1b[m\x1b]8;;\x07 \x1b]8;;https://example.com/z\x07" + sgrColor(38, 0xff0000) + sgrColor(48, 0x008000)
        + "https://example.com/z\x1b[m\x1b]8;;\x07"));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(1, 2).center());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, view.cellRect(1, 30).center());
    EXPECT_FALSE(view.question());
    EXPECT_EQ(opened, QList<QUrl>({ QUrl(u"https://example.com/x/y"_s), QUrl(u"https://example.com/z"_s) }));
}

TEST(TerminalViewTest, NewSettingsReachALiveTerminal)
{
    ShownTerminal terminal;
    // stty prints the rows and columns the system holds for the terminal. The read in between
    // stops the program until Return, so the second print comes after the new settings.
    ASSERT_TRUE(terminal.start(u"stty size; read line; stty size; sleep 2"_s));
    const QString before
        = QString::number(terminal.view.engine().rows()) + u' ' + QString::number(terminal.view.engine().columns());
    ASSERT_TRUE(terminal.shows(before));
    TerminalView::Props props = terminal.view.props();
    // The larger font is the first value and the second is the scrollback in megabytes, so 50
    // becomes 50,000,000 bytes in the engine.
    props.config = TerminalConfig::make(20, 50, false, false, false);
    terminal.view.setProps(props);
    EXPECT_EQ(terminal.view.engine().config().scrollbackBytes, 50'000'000);
    EXPECT_FALSE(terminal.view.engine().config().dark);
    // A larger face fits fewer cells, and the program hears of it.
    const QString after
        = QString::number(terminal.view.engine().rows()) + u' ' + QString::number(terminal.view.engine().columns());
    // If both grids were equal, the first print would satisfy the last check and prove nothing.
    EXPECT_NE(after, before);
    // Ends the program's read, so it asks for the size again and prints what the resize told the
    // system.
    QTest::keyClick(&terminal.view, Qt::Key_Return);
    ASSERT_TRUE(terminal.shows(after));
}

TEST(TerminalViewTest, ABurstOfOutputPaintsOnceAFrame)
{
    ShownTerminal terminal;
    QApplication::processEvents();
    // Taken after pending events have run, so that the paints of the first showing are not
    // counted.
    const int before = terminal.view.paintCount();
    for (int i = 0; i < 500; ++i)
        terminal.view.engine().feed("line\r\n");
    ASSERT_TRUE(test::spinFor([&] { return terminal.view.paintCount() > before; }));
    // Whatever else was still due lands too.
    QTest::qWait(50);
    const int painted = terminal.view.paintCount() - before;
    EXPECT_GE(painted, 1);
    // 500 separate feeds may cause a few paints but not one each. The bound leaves room for a
    // frame or two that falls into the burst or comes late.
    EXPECT_LE(painted, 5);
}

TEST(TerminalViewTest, BackgroundFollowsTheScheme)
{
    for (const bool dark : { true, false }) {
        ShownTerminal terminal(dark);
        const QImage image = test::picture(terminal.view);
        const TerminalConfig::Colors colors = TerminalConfig::colorsFor(dark);
        const QColor expected = QColor::fromRgb(
            int(colors.background >> 16), int((colors.background >> 8) & 0xff), int(colors.background & 0xff));
        // Opposite corners are compared, so a ground that covers just part of the view is noticed.
        EXPECT_TRUE(test::sameColor(image.pixelColor(2, 2), expected)) << dark;
        EXPECT_TRUE(test::sameColor(image.pixelColor(image.width() - 3, image.height() - 3), expected)) << dark;
    }
}

// DECSCNM, the visual bell of `tput flash`: the whole screen with its colours changed places.
TEST(TerminalViewTest, ReverseVideoSwapsTheScreensColours)
{
    const auto rgb
        = [](quint32 color) { return QColor::fromRgb(int(color >> 16), int((color >> 8) & 0xff), int(color & 0xff)); };
    for (const bool dark : { true, false }) {
        ShownTerminal terminal(dark, { 480, 160 });
        const TerminalConfig::Colors colors = TerminalConfig::colorsFor(dark);
        // Mode 5 reverses the whole screen. The word "normal" is reversed by its own attribute as
        // well, so the saved picture shows both together.
        terminal.view.engine().feed("\x1b[?5h$ tput flash\r\nreversed \x1b[7mnormal\x1b[0m");
        QApplication::processEvents();
        const QImage reversed = test::picture(terminal.view);
        test::RenderSheet::save(reversed, dark ? u"terminal-reverse-video-dark"_s : u"terminal-reverse-video-light"_s);
        // With the colours exchanged, the empty parts of the view take the foreground colour,
        // right out to its corners.
        EXPECT_TRUE(test::sameColor(reversed.pixelColor(2, 2), rgb(colors.foreground))) << dark;
        EXPECT_TRUE(
            test::sameColor(reversed.pixelColor(reversed.width() - 3, reversed.height() - 3), rgb(colors.foreground)))
            << dark;
        // Turning the mode off must bring the background back without any text being written
        // again.
        terminal.view.engine().feed("\x1b[?5l");
        QApplication::processEvents();
        EXPECT_TRUE(test::sameColor(test::picture(terminal.view).pixelColor(2, 2), rgb(colors.background))) << dark;
    }
}

TEST(TerminalViewTest, RendersALiveTerminalInBothSchemes)
{
    for (const bool dark : { true, false }) {
        ShownTerminal terminal(dark, { 640, 300 });
        // The command sleeps after printing, so the program is still running while the picture is
        // taken.
        ASSERT_TRUE(terminal.start(
            u"printf '$ ls --color\\n\\033[1;34mSources\\033[0m  \\033[1;32mbuild.sh\\033[0m  README.md\\n"
            u"\\033[31mred\\033[0m \\033[32mgreen\\033[0m \\033[33myellow\\033[0m \\033[34mblue\\033[0m "
            u"\\033[35mmagenta\\033[0m \\033[36mcyan\\033[0m \\033[7mreverse\\033[0m \\033[4munderline\\033[0m\\n"
            u"\\033[38;2;255;120;60mtrue colour\\033[0m \\033[48;2;60;90;160m on blue \\033[0m 界 ünïcode\\n$ '; "
            u"sleep 5"_s));
        ASSERT_TRUE(terminal.shows(u"true colour"_s));
        // The selection counts rows from the start of the history, so the top of the screen is
        // added. Row 2 is the one with the colour names, and cells 0 to 10 of it are marked.
        terminal.view.setSelection(TerminalView::Selection {
            { terminal.view.engine().screenTop() + 2, 0 }, { terminal.view.engine().screenTop() + 2, 10 } });
        QApplication::processEvents();
        const QImage image = test::picture(terminal.view);
        test::RenderSheet::save(image, dark ? u"terminal-live-dark"_s : u"terminal-live-light"_s);
        // Text was drawn: pixels other than the ground inside the first line.
        const QRect firstLine = terminal.view.cellRect(0, 0).united(terminal.view.cellRect(0, 10));
        // The ground is read from the picture itself, near the corner, so one check works for both
        // schemes.
        const QColor ground = image.pixelColor(1, 1);
        bool inked = false;
        // The search stops at the first pixel clearly different from the ground. The wide
        // tolerance of 30 keeps a slight difference in shade from passing as text.
        for (int x = firstLine.left(); x < firstLine.right() && !inked; ++x) {
            for (int y = firstLine.top(); y < firstLine.bottom() && !inked; ++y)
                inked = !test::sameColor(image.pixelColor(x, y), ground, 30);
        }
        EXPECT_TRUE(inked);
    }
}

} // namespace
} // namespace quenby
