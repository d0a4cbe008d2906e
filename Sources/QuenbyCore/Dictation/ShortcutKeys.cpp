#include "Dictation/ShortcutKeys.h"

#include <QStringView>

namespace quenby {

namespace {

struct ShortcutKeyRow
{
    quint32 keyCode;
    quint32 keysym;
};

// Stored key code against X key symbol, in key-code order. The Help key of the stored codes
// sits where PC keyboards have Insert.
constexpr ShortcutKeyRow shortcutKeyRows[] = {
    { 0, 0x61 }, // a
    { 1, 0x73 }, // s
    { 2, 0x64 }, // d
    { 3, 0x66 }, // f
    { 4, 0x68 }, // h
    { 5, 0x67 }, // g
    { 6, 0x7a }, // z
    { 7, 0x78 }, // x
    { 8, 0x63 }, // c
    { 9, 0x76 }, // v
    { 11, 0x62 }, // b
    { 12, 0x71 }, // q
    { 13, 0x77 }, // w
    { 14, 0x65 }, // e
    { 15, 0x72 }, // r
    { 16, 0x79 }, // y
    { 17, 0x74 }, // t
    { 18, 0x31 }, // 1
    { 19, 0x32 }, // 2
    { 20, 0x33 }, // 3
    { 21, 0x34 }, // 4
    { 22, 0x36 }, // 6
    { 23, 0x35 }, // 5
    { 24, 0x3d }, // equal
    { 25, 0x39 }, // 9
    { 26, 0x37 }, // 7
    { 27, 0x2d }, // minus
    { 28, 0x38 }, // 8
    { 29, 0x30 }, // 0
    { 30, 0x5d }, // bracketright
    { 31, 0x6f }, // o
    { 32, 0x75 }, // u
    { 33, 0x5b }, // bracketleft
    { 34, 0x69 }, // i
    { 35, 0x70 }, // p
    { 36, 0xff0d }, // Return
    { 37, 0x6c }, // l
    { 38, 0x6a }, // j
    { 39, 0x27 }, // apostrophe
    { 40, 0x6b }, // k
    { 41, 0x3b }, // semicolon
    { 42, 0x5c }, // backslash
    { 43, 0x2c }, // comma
    { 44, 0x2f }, // slash
    { 45, 0x6e }, // n
    { 46, 0x6d }, // m
    { 47, 0x2e }, // period
    { 48, 0xff09 }, // Tab
    { 49, 0x20 }, // space
    { 50, 0x60 }, // grave
    { 51, 0xff08 }, // BackSpace
    { 53, 0xff1b }, // Escape
    { 54, 0xffec }, // Super_R
    { 55, 0xffeb }, // Super_L
    { 56, 0xffe1 }, // Shift_L
    { 57, 0xffe5 }, // Caps_Lock
    { 58, 0xffe9 }, // Alt_L
    { 59, 0xffe3 }, // Control_L
    { 60, 0xffe2 }, // Shift_R
    { 61, 0xffea }, // Alt_R
    { 61, 0xfe03 }, // ISO_Level3_Shift: Right Alt on layouts that make it AltGr
    { 62, 0xffe4 }, // Control_R
    { 64, 0xffce }, // F17
    { 65, 0xffae }, // KP_Decimal
    { 67, 0xffaa }, // KP_Multiply
    { 69, 0xffab }, // KP_Add
    { 71, 0xff0b }, // Clear
    { 75, 0xffaf }, // KP_Divide
    { 76, 0xff8d }, // KP_Enter
    { 78, 0xffad }, // KP_Subtract
    { 79, 0xffcf }, // F18
    { 80, 0xffd0 }, // F19
    { 81, 0xffbd }, // KP_Equal
    { 82, 0xffb0 }, // KP_0
    { 83, 0xffb1 }, // KP_1
    { 84, 0xffb2 }, // KP_2
    { 85, 0xffb3 }, // KP_3
    { 86, 0xffb4 }, // KP_4
    { 87, 0xffb5 }, // KP_5
    { 88, 0xffb6 }, // KP_6
    { 89, 0xffb7 }, // KP_7
    { 90, 0xffd1 }, // F20
    { 91, 0xffb8 }, // KP_8
    { 92, 0xffb9 }, // KP_9
    { 96, 0xffc2 }, // F5
    { 97, 0xffc3 }, // F6
    { 98, 0xffc4 }, // F7
    { 99, 0xffc0 }, // F3
    { 100, 0xffc5 }, // F8
    { 101, 0xffc6 }, // F9
    { 103, 0xffc8 }, // F11
    { 105, 0xffca }, // F13
    { 106, 0xffcd }, // F16
    { 107, 0xffcb }, // F14
    { 109, 0xffc7 }, // F10
    { 111, 0xffc9 }, // F12
    { 113, 0xffcc }, // F15
    { 114, 0xff63 }, // Insert
    { 115, 0xff50 }, // Home
    { 116, 0xff55 }, // Prior
    { 117, 0xffff }, // Delete
    { 118, 0xffc1 }, // F4
    { 119, 0xff57 }, // End
    { 120, 0xffbf }, // F2
    { 121, 0xff56 }, // Next
    { 122, 0xffbe }, // F1
    { 123, 0xff51 }, // Left
    { 124, 0xff53 }, // Right
    { 125, 0xff54 }, // Down
    { 126, 0xff52 }, // Up
};

// Device and family bits of the modifier keys, as the flag word of a keyboard event carries
// them; the lone-modifier shortcuts read their own bit and their chords from this word.
struct ModifierFlagRow
{
    quint32 keyCode;
    quint64 flags;
};
constexpr quint64 shiftBits = 0x20000;
constexpr quint64 controlBits = 0x40000;
constexpr quint64 optionBits = 0x80000;
constexpr quint64 commandBits = 0x100000;
constexpr ModifierFlagRow modifierFlagRows[] = {
    { 54, 0x10 | commandBits }, // right Super
    { 55, 0x8 | commandBits }, // left Super
    { 56, 0x2 | shiftBits }, // left Shift
    { 58, 0x20 | optionBits }, // left Alt
    { 59, 0x1 | controlBits }, // left Ctrl
    { 60, 0x4 | shiftBits }, // right Shift
    { 61, 0x40 | optionBits }, // right Alt
    { 62, 0x2000 | controlBits }, // right Ctrl
    { 63, 0x800000 }, // Fn: its device bit is its family's
};

// Qt's names of the keys that are no character, against their X key symbols. The printable
// keys Qt names by their character's code point, which is the symbol of its lower case.
struct QtKeyRow
{
    int qtKey;
    quint32 keysym;
};
constexpr QtKeyRow qtKeyRows[] = {
    { Qt::Key_Return, 0xff0d },
    { Qt::Key_Enter, 0xff8d },
    { Qt::Key_Tab, 0xff09 },
    // Shift+Tab reaches Qt as its own key.
    { Qt::Key_Backtab, 0xff09 },
    { Qt::Key_Backspace, 0xff08 },
    { Qt::Key_Escape, 0xff1b },
    { Qt::Key_Super_R, 0xffec },
    { Qt::Key_Super_L, 0xffeb },
    { Qt::Key_Meta, 0xffeb },
    { Qt::Key_Shift, 0xffe1 },
    { Qt::Key_CapsLock, 0xffe5 },
    { Qt::Key_Alt, 0xffe9 },
    { Qt::Key_AltGr, 0xffea },
    { Qt::Key_Control, 0xffe3 },
    { Qt::Key_Insert, 0xff63 },
    { Qt::Key_Home, 0xff50 },
    { Qt::Key_PageUp, 0xff55 },
    { Qt::Key_Delete, 0xffff },
    { Qt::Key_End, 0xff57 },
    { Qt::Key_PageDown, 0xff56 },
    { Qt::Key_Left, 0xff51 },
    { Qt::Key_Right, 0xff53 },
    { Qt::Key_Down, 0xff54 },
    { Qt::Key_Up, 0xff52 },
};

struct KeyNameRow
{
    quint32 keyCode;
    QStringView name;
};
constexpr KeyNameRow keyNameRows[] = {
    { 49, u"Space" },
    { 36, u"Return" },
    { 48, u"Tab" },
    // The key the stored codes call Delete is the one Linux keyboards call Backspace.
    { 51, u"Backspace" },
    { 123, u"←" },
    { 124, u"→" },
    { 125, u"↓" },
    { 126, u"↑" },
};

} // namespace

std::optional<quint32> ShortcutKeys::fromQtKey(int qtKey)
{
    if (qtKey > 0x20 && qtKey < 0x7f)
        return keyCode(quint32(qtKey));
    if (qtKey == Qt::Key_Space)
        return keyCode(0x20);
    // F1 to F20 are consecutive both in Qt's names and in the X symbols.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F20)
        return keyCode(0xffbe + quint32(qtKey - Qt::Key_F1));
    for (const QtKeyRow &row : qtKeyRows) {
        if (row.qtKey == qtKey)
            return keyCode(row.keysym);
    }
    return std::nullopt;
}

std::optional<QString> ShortcutKeys::name(quint32 keyCode)
{
    for (const KeyNameRow &row : keyNameRows) {
        if (row.keyCode == keyCode)
            return row.name.toString();
    }
    return std::nullopt;
}

std::optional<quint32> ShortcutKeys::keysym(quint32 keyCode)
{
    for (const ShortcutKeyRow &row : shortcutKeyRows) {
        if (row.keyCode == keyCode)
            return row.keysym;
    }
    return std::nullopt;
}

std::optional<quint32> ShortcutKeys::keyCode(quint32 keysym)
{
    // Upper-case letters (0x41..0x5a) are the lower-case ones with shift.
    const quint32 plain = keysym >= 0x41 && keysym <= 0x5a ? keysym + 0x20 : keysym;
    if (plain == 0)
        return std::nullopt;
    for (const ShortcutKeyRow &row : shortcutKeyRows) {
        if (row.keysym == plain)
            return row.keyCode;
    }
    return std::nullopt;
}

quint64 ShortcutKeys::modifierFlags(quint32 keyCode)
{
    for (const ModifierFlagRow &row : modifierFlagRows) {
        if (row.keyCode == keyCode)
            return row.flags;
    }
    return 0;
}

} // namespace quenby
