/*
 * Checks the two questions the canvas asks about the keyboard: which key an event stands for, and
 * whether a focused widget is one the person types into. The first test builds key events by hand
 * and compares the text and modifiers that CanvasKeys::key makes of them. The second passes
 * widgets straight to CanvasKeys::typing, so no window has to be shown or given the real focus.
 */
#include "Shell/Board/Canvas/CanvasKeys.h"

#include "Shell/Terminal/TerminalView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {
using Modifier = CanvasKey::Modifier;
}

TEST(CanvasKeysTest, TheThirteenKeysAreNamedByTheirPlaceWhateverTheLayoutTypes)
{
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Where the physical key matters, this decides over Qt's key and the text: code 10 gives
        // "1" although the AZERTY layout types "&". Code 12 is not treated that way, so its typed
        // quote mark stays. With code 0 the Qt key is used, and Key_Exclam gives "1".
        quint32 scanCode;
        QString text;
        // Letters are expected in lower case with Shift kept as a modifier, Ctrl becomes command,
        // and the keypad flag is dropped.
        CanvasKey expected;
    } cases[] = {
        { "Return", Qt::Key_Return, {}, 36, u"\r"_s, { u"return"_s, {} } },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 104, u"\r"_s, { u"return"_s, {} } },
        { "Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 23, {}, { u"tab"_s, Modifier::shift } },
        { "Left", Qt::Key_Left, Qt::KeypadModifier, 113, {}, { u"left"_s, {} } },
        { "Shift+Right", Qt::Key_Right, Qt::ShiftModifier, 114, {}, { u"right"_s, Modifier::shift } },
        { "Down", Qt::Key_Down, {}, 116, {}, { u"down"_s, {} } },
        { "Up", Qt::Key_Up, {}, 111, {}, { u"up"_s, {} } },
        { "AZERTY Ctrl+& is Ctrl+1", Qt::Key_Ampersand, Qt::ControlModifier, 10, u"&"_s,
            { u"1"_s, Modifier::command } },
        { "Shift+2 types @ or \" but is 2", Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, u"\""_s,
            { u"2"_s, Modifier::shift } },
        { "AZERTY Ctrl+à is Ctrl+0", Qt::Key_Agrave, Qt::ControlModifier, 19, u"à"_s, { u"0"_s, Modifier::command } },
        { "German Ctrl+´ is Ctrl+=", Qt::Key_Dead_Acute, Qt::ControlModifier, 21, {}, { u"="_s, Modifier::command } },
        { "German Ctrl+ß is Ctrl+-", Qt::Key_ssharp, Qt::ControlModifier, 20, u"ß"_s, { u"-"_s, Modifier::command } },
        { "Shift+/ is ?", Qt::Key_Question, Qt::ShiftModifier, 61, u"?"_s, { u"/"_s, Modifier::shift } },
        { "3 follows the layout", Qt::Key_QuoteDbl, {}, 12, u"\""_s, { u"\""_s, {} } },
        { "Shift+T is t", Qt::Key_T, Qt::ShiftModifier, 28, u"T"_s, { u"t"_s, Modifier::shift } },
        { "no scan code: Qt's key decides", Qt::Key_Exclam, Qt::ShiftModifier, 0, u"!"_s, { u"1"_s, Modifier::shift } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This constructor is the one that takes a native scan code; the two zeros after it are
        // the native virtual key and native modifiers.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0, c.text);
        EXPECT_EQ(CanvasKeys::key(event), c.expected);
    }
}

TEST(CanvasKeysTest, TypingIsAFocusInATextEditorOrInsideOne)
{
    QWidget window;
    // Widgets added to the layout become children of the window and are deleted with it.
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    auto *editor = new QPlainTextEdit;
    auto *button = new QPushButton(u"Go"_s);
    column->addWidget(field);
    column->addWidget(editor);
    column->addWidget(button);
    EXPECT_FALSE(CanvasKeys::typing(nullptr));
    EXPECT_FALSE(CanvasKeys::typing(&window));
    EXPECT_FALSE(CanvasKeys::typing(button));
    EXPECT_TRUE(CanvasKeys::typing(field));
    // The viewport is a child of the editor and no editor itself, so the answer has to come from
    // looking at its parents.
    EXPECT_TRUE(CanvasKeys::typing(editor->viewport())) << "the editor's own viewport has the focus";
    auto *terminal = new TerminalView({ .id = QUuid::createUuid() });
    column->addWidget(terminal);
    // A plain widget that counts as typing solely through its ancestor, unlike the button, whose
    // parent is the plain window.
    auto *inTerminal = new QWidget(terminal);
    EXPECT_TRUE(CanvasKeys::typing(terminal));
    EXPECT_TRUE(CanvasKeys::typing(inTerminal)) << "any widget inside a terminal";
}
