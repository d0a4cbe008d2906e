/*
 * Checks two decisions about a key press that need no terminal or event loop, since they work on
 * plain values. One turns the key, its modifiers, the text it typed and the option-as-alt setting
 * into a terminal command, raw bytes, a character with modifiers, plain text or nothing. The other
 * names the presses that must go to the application instead.
 */
#include "Shell/Terminal/TerminalKeyInput.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using namespace TerminalKeyInput;

TEST(TerminalKeyInputTest, TerminalCommandsAreOnControlShift)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case
    {
        int key;
        Input input;
    };
    // The last three rows send control bytes instead of running a command: 0x01, 0x05 and 0x15 are
    // Ctrl+A, Ctrl+E and Ctrl+U, which shell line editors commonly take as start of line, end of
    // line and delete to the start.
    const Case cases[] = {
        { Qt::Key_C, Command::copy },
        { Qt::Key_V, Command::paste },
        { Qt::Key_A, Command::selectAll },
        { Qt::Key_Up, Command::scrollToTop },
        { Qt::Key_Home, Command::scrollToTop },
        { Qt::Key_Down, Command::scrollToBottom },
        { Qt::Key_End, Command::scrollToBottom },
        { Qt::Key_PageUp, Command::pageUp },
        { Qt::Key_PageDown, Command::pageDown },
        { Qt::Key_Left, Bytes { "\x01" } },
        { Qt::Key_Right, Bytes { "\x05" } },
        { Qt::Key_Backspace, Bytes { "\x15" } },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.key);
        EXPECT_EQ(decide(item.key, both, {}, true), item.input);
    }
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, \x1bb would be one number, 0x1bb, and not ESC followed by b. The same goes for the
    // f below.
    EXPECT_EQ(decide(Qt::Key_Left, Qt::AltModifier, {}, false),
        Input(Bytes { "\x1b"
                      "b" }));
    EXPECT_EQ(decide(Qt::Key_Right, Qt::AltModifier, {}, true),
        Input(Bytes { "\x1b"
                      "f" }));
    EXPECT_EQ(decide(Qt::Key_Backspace, Qt::AltModifier, {}, true), Input(Bytes { "\x17" }));
}

TEST(TerminalKeyInputTest, OptionAsAltDecidesWhatAltSends)
{
    // With the setting on, Alt travels as a modifier beside the character; with it off, the text
    // the layout produced is typed as it is.
    EXPECT_EQ(decide(Qt::Key_B, Qt::AltModifier, u"b"_s, true), Input(Character { U'b', { .alt = true } }));
    EXPECT_EQ(decide(Qt::Key_B, Qt::AltModifier, u"b"_s, false), Input(Text { u"b"_s }));
    // With no text to go by, the character comes from the key itself, in lower case.
    EXPECT_EQ(decide(Qt::Key_B, Qt::AltModifier, {}, true), Input(Character { U'b', { .alt = true } }));
    // AltGr gives the layout's character and no Alt.
    EXPECT_EQ(decide(Qt::Key_At, Qt::GroupSwitchModifier, u"@"_s, true), Input(Text { u"@"_s }));
}

TEST(TerminalKeyInputTest, ModifierKeysAloneSendNothing)
{
    for (const int key : { int(Qt::Key_Shift), int(Qt::Key_Control), int(Qt::Key_Alt), int(Qt::Key_CapsLock) })
        EXPECT_EQ(decide(key, Qt::NoModifier, {}, true), Input(std::monostate {}));
}

TEST(TerminalKeyInputTest, PaneKeysAndNumberKeysAreLeftToTheApplication)
{
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    EXPECT_TRUE(leftToApplication(Qt::Key_T, controlShift));
    EXPECT_TRUE(leftToApplication(Qt::Key_D, controlShift));
    EXPECT_TRUE(leftToApplication(Qt::Key_D, controlShift | Qt::AltModifier));
    EXPECT_TRUE(leftToApplication(Qt::Key_W, controlShift));
    EXPECT_TRUE(leftToApplication(Qt::Key_Tab, Qt::ControlModifier));
    // Qt reports Shift+Tab as Key_Backtab, so going backwards needs its own check beside Key_Tab.
    EXPECT_TRUE(leftToApplication(Qt::Key_Backtab, controlShift));
    // Ctrl+, opens Settings from the terminal too: it has no control byte, and the terminal
    // would only have typed a comma for it.
    EXPECT_TRUE(leftToApplication(Qt::Key_Comma, Qt::ControlModifier));
    EXPECT_FALSE(leftToApplication(Qt::Key_Comma, Qt::NoModifier));
    EXPECT_FALSE(leftToApplication(Qt::Key_Period, Qt::ControlModifier));
    // The digits 1 to 9 are left to the application with Ctrl or Alt alone; adding Shift to Ctrl
    // gives them back to the terminal, and 0 is outside the range.
    for (int key = Qt::Key_1; key <= Qt::Key_9; ++key) {
        EXPECT_TRUE(leftToApplication(key, Qt::ControlModifier));
        EXPECT_TRUE(leftToApplication(key, Qt::AltModifier));
        EXPECT_FALSE(leftToApplication(key, controlShift));
    }
    EXPECT_FALSE(leftToApplication(Qt::Key_0, Qt::ControlModifier));
    // Plain Ctrl+C has to stay with the terminal, where it conventionally interrupts the program,
    // and with Shift it is the copy command.
    EXPECT_FALSE(leftToApplication(Qt::Key_C, Qt::ControlModifier));
    EXPECT_FALSE(leftToApplication(Qt::Key_C, controlShift));
    EXPECT_FALSE(leftToApplication(Qt::Key_Tab, Qt::NoModifier));
}

} // namespace
} // namespace quenby
