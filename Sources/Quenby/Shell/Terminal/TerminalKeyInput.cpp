/*
 * Turns one key press into the single value the terminal view acts on, keeping no state between
 * presses. The view first asks leftToApplication, during ShortcutOverride, whether a window
 * shortcut may have the key; a press that does arrive goes through decide. There the first
 * matching case wins, so the order is part of the behaviour: refused presses, Ctrl+Shift commands,
 * line-editing chords, named keys, control bytes, Meta characters, then plain text.
 */
#include "TerminalKeyInput.h"

#include "Support/TextRules.h"

#include <optional>

namespace quenby::TerminalKeyInput {
namespace {

// Masking with these drops flags such as Qt::KeypadModifier, which would otherwise break the exact
// comparisons of `held` for keys on the keypad.
constexpr Qt::KeyboardModifiers kCommandModifiers
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

std::optional<TerminalKey> functionKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
        return TerminalKey::enter;
    case Qt::Key_Enter:
        return TerminalKey::keypadEnter;
    case Qt::Key_Tab:
        return TerminalKey::tab;
    // Qt reports Shift+Tab as a key of its own; decide puts the Shift back when it builds the Key.
    case Qt::Key_Backtab:
        return TerminalKey::tab;
    case Qt::Key_Backspace:
        return TerminalKey::backspace;
    case Qt::Key_Escape:
        return TerminalKey::escape;
    case Qt::Key_Up:
        return TerminalKey::up;
    case Qt::Key_Down:
        return TerminalKey::down;
    case Qt::Key_Left:
        return TerminalKey::left;
    case Qt::Key_Right:
        return TerminalKey::right;
    case Qt::Key_Insert:
        return TerminalKey::insert;
    case Qt::Key_Delete:
        return TerminalKey::del;
    case Qt::Key_Home:
        return TerminalKey::home;
    case Qt::Key_End:
        return TerminalKey::end;
    case Qt::Key_PageUp:
        return TerminalKey::pageUp;
    case Qt::Key_PageDown:
        return TerminalKey::pageDown;
    default:
        break;
    }
    // Needs function1 to function12 to be consecutive in TerminalKey, as F1 to F12 are in Qt: F5
    // is function1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return TerminalKey(int(TerminalKey::function1) + (key - Qt::Key_F1));
    return std::nullopt;
}

bool modifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// The control byte of Ctrl and a key, the way terminals have always sent them.
std::optional<char> controlByte(int key)
{
    // Qt's letter codes are the capitals whatever Shift does, so Ctrl+C gives 67 - 65 + 1 = 3.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return char(key - Qt::Key_A + 1);
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_At:
    case Qt::Key_2:
        // NUL is a byte to send, which is why the result is an optional and must not be tested by
        // its value.
        return '\0';
    case Qt::Key_BracketLeft:
    case Qt::Key_3:
        return '\x1b';
    case Qt::Key_Backslash:
    case Qt::Key_4:
        return '\x1c';
    case Qt::Key_BracketRight:
    case Qt::Key_5:
        return '\x1d';
    case Qt::Key_AsciiCircum:
    case Qt::Key_6:
        return '\x1e';
    case Qt::Key_Underscore:
    case Qt::Key_Minus:
    case Qt::Key_Slash:
    case Qt::Key_7:
        return '\x1f';
    case Qt::Key_Question:
    case Qt::Key_8:
        return '\x7f';
    default:
        return std::nullopt;
    }
}

// Asked only when exactly Ctrl and Shift are held. A key without a command falls through in
// decide, so Ctrl+Shift+E still sends its control byte, 0x05.
std::optional<Command> command(int key)
{
    switch (key) {
    case Qt::Key_C:
        return Command::copy;
    case Qt::Key_V:
        return Command::paste;
    case Qt::Key_A:
        return Command::selectAll;
    case Qt::Key_Up:
    case Qt::Key_Home:
        return Command::scrollToTop;
    case Qt::Key_Down:
    case Qt::Key_End:
        return Command::scrollToBottom;
    case Qt::Key_PageUp:
        return Command::pageUp;
    case Qt::Key_PageDown:
        return Command::pageDown;
    default:
        return std::nullopt;
    }
}

bool printable(const QString &text)
{
    // A key without text must not become an empty Text, which would scroll the view to the bottom
    // and send nothing.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (TextRules::isControl(c))
            return false;
    }
    return true;
}

} // namespace

Input decide(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool optionAsAlt)
{
    const Qt::KeyboardModifiers held = modifiers & kCommandModifiers;
    const bool shift = held.testFlag(Qt::ShiftModifier);
    const bool control = held.testFlag(Qt::ControlModifier);
    const bool alt = held.testFlag(Qt::AltModifier);
    if (held.testFlag(Qt::MetaModifier) || modifierOnly(key))
        return std::monostate {};

    if (held == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (const std::optional<Command> found = command(key))
            return *found;
        // These chords must come before functionKey, which would send them as modified arrows and
        // Backspace. In readline's default keys the bytes go to the start of the line, go to its
        // end and erase back to its start.
        if (key == Qt::Key_Left)
            return Bytes { "\x01" };
        if (key == Qt::Key_Right)
            return Bytes { "\x05" };
        if (key == Qt::Key_Backspace)
            return Bytes { "\x15" };
    }
    // Applies whatever optionAsAlt says: by word back, by word forward, erase a word. The literals
    // are split because b and f are hex digits, which "\x1bb" would read as part of the escape.
    if (held == Qt::AltModifier) {
        if (key == Qt::Key_Left)
            return Bytes { "\x1b"
                           "b" };
        if (key == Qt::Key_Right)
            return Bytes { "\x1b"
                           "f" };
        if (key == Qt::Key_Backspace)
            return Bytes { "\x17" };
    }

    const bool meta = alt && optionAsAlt;
    if (const std::optional<TerminalKey> found = functionKey(key))
        return Key { *found, { .shift = shift || key == Qt::Key_Backtab, .alt = meta, .control = control } };

    if (control) {
        // Keys without a control byte fall through to the cases below, as Ctrl and a full stop
        // does. With Meta, Ctrl+Alt+C becomes ESC and 0x03.
        if (const std::optional<char> byte = controlByte(key)) {
            QByteArray bytes = meta ? QByteArray("\x1b") : QByteArray();
            // Appended as a char, so the NUL of Ctrl+Space counts as one byte instead of ending a
            // string.
            bytes.append(*byte);
            return Bytes { bytes };
        }
    }

    if (meta) {
        // Counted in scalars, since a character outside the BMP takes two QChars but is still one
        // character.
        const QList<uint> scalars = text.toUcs4();
        if (scalars.size() == 1 && printable(text))
            return Character { char32_t(scalars.first()), { .alt = true } };
        // Some layouts give no text with Alt held: the letter of the key.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            const char32_t letter = char32_t((shift ? U'A' : U'a') + char32_t(key - Qt::Key_A));
            return Character { letter, { .alt = true } };
        }
        // In this range Qt's key codes equal the ASCII characters, so the code itself serves;
        // Shift is not applied to it.
        if (key >= 0x20 && key < 0x7f)
            return Character { char32_t(key), { .alt = true } };
    }
    if (printable(text))
        return Text { text };
    return std::monostate {};
}

bool leftToApplication(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & kCommandModifiers;
    const bool digit = key >= Qt::Key_1 && key <= Qt::Key_9;
    // Only an exact Ctrl or Alt counts. If no shortcut takes the key, it still comes to decide,
    // where Ctrl+2 sends NUL.
    if ((held == Qt::ControlModifier || held == Qt::AltModifier) && digit)
        return true;
    // Keep these apart from the keys in command: a shortcut of the window would take the press
    // before decide saw it.
    if (held == (Qt::ControlModifier | Qt::ShiftModifier))
        return key == Qt::Key_T || key == Qt::Key_D || key == Qt::Key_W || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (held == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return key == Qt::Key_D;
    // Ctrl+, is the application's Settings: it has no control byte, so the program would only
    // have been sent a comma.
    if (held == Qt::ControlModifier)
        return key == Qt::Key_Tab || key == Qt::Key_Comma;
    return false;
}

} // namespace quenby::TerminalKeyInput
