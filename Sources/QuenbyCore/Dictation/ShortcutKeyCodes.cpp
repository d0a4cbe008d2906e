/*
 * Translates between stored virtual key codes, Qt key names and X key codes by scanning small
 * constant tables. F1 to F12 live in two arrays paired by index, which the lookups in either X
 * direction try before the general table; labels come from a table of their own. The scans stop at
 * the first match and return nothing when no row fits, and no state is kept between calls.
 */
#include "Dictation/ShortcutKeyCodes.h"

#include <QStringView>

#include <array>

namespace quenby {

namespace {

// A zero `xKeycode` marks a row with no X key, and `Qt::Key_unknown` marks a key that Qt gives no
// name of its own.
struct KeyCodeRow
{
    quint16 code;
    int qtKey;
    // The X server's code for the key: the kernel's input code plus 8.
    quint32 xKeycode;
};

// Qt's key names are the Unicode code points of their characters for the printable keys.
constexpr int qtLetter(char letter)
{
    // Letters must be passed in upper case, as Qt::Key_A is 0x41; a row built from 'a' (0x61)
    // would not match the key Qt reports.
    return int(letter);
}

// Code 55 has two rows: the first ties it to Super_L and X code 133, while the last lets Key_Meta
// read as 55 too.
constexpr KeyCodeRow keyCodeRows[] = {
    { 0, qtLetter('A'), 38 },
    { 1, qtLetter('S'), 39 },
    { 2, qtLetter('D'), 40 },
    { 3, qtLetter('F'), 41 },
    { 4, qtLetter('H'), 43 },
    { 5, qtLetter('G'), 42 },
    { 6, qtLetter('Z'), 52 },
    { 7, qtLetter('X'), 53 },
    { 8, qtLetter('C'), 54 },
    { 9, qtLetter('V'), 55 },
    { 11, qtLetter('B'), 56 },
    { 12, qtLetter('Q'), 24 },
    { 13, qtLetter('W'), 25 },
    { 14, qtLetter('E'), 26 },
    { 15, qtLetter('R'), 27 },
    { 16, qtLetter('Y'), 29 },
    { 17, qtLetter('T'), 28 },
    { 18, qtLetter('1'), 10 },
    { 19, qtLetter('2'), 11 },
    { 20, qtLetter('3'), 12 },
    { 21, qtLetter('4'), 13 },
    { 22, qtLetter('6'), 15 },
    { 23, qtLetter('5'), 14 },
    { 24, qtLetter('='), 21 },
    { 25, qtLetter('9'), 18 },
    { 26, qtLetter('7'), 16 },
    { 27, qtLetter('-'), 20 },
    { 28, qtLetter('8'), 17 },
    { 29, qtLetter('0'), 19 },
    { 30, qtLetter(']'), 35 },
    { 31, qtLetter('O'), 32 },
    { 32, qtLetter('U'), 30 },
    { 33, qtLetter('['), 34 },
    { 34, qtLetter('I'), 31 },
    { 35, qtLetter('P'), 33 },
    { 36, Qt::Key_Return, 36 },
    { 37, qtLetter('L'), 46 },
    { 38, qtLetter('J'), 44 },
    { 39, qtLetter('\''), 48 },
    { 40, qtLetter('K'), 45 },
    { 41, qtLetter(';'), 47 },
    { 42, qtLetter('\\'), 51 },
    { 43, qtLetter(','), 59 },
    { 44, qtLetter('/'), 61 },
    { 45, qtLetter('N'), 57 },
    { 46, qtLetter('M'), 58 },
    { 47, qtLetter('.'), 60 },
    { 48, Qt::Key_Tab, 23 },
    { 49, Qt::Key_Space, 65 },
    { 50, qtLetter('`'), 49 },
    { 51, Qt::Key_Backspace, 22 },
    { 53, Qt::Key_Escape, 9 },
    // The modifiers: Qt tells only the Super keys and AltGr apart by side.
    { 54, Qt::Key_Super_R, 134 },
    { 55, Qt::Key_Super_L, 133 },
    { 56, Qt::Key_Shift, 50 },
    { 57, Qt::Key_CapsLock, 66 },
    { 58, Qt::Key_Alt, 64 },
    { 59, Qt::Key_Control, 37 },
    { 60, Qt::Key_unknown, 62 },
    { 61, Qt::Key_AltGr, 108 },
    { 62, Qt::Key_unknown, 105 },
    { 76, Qt::Key_Enter, 104 },
    { 114, Qt::Key_Insert, 118 },
    { 115, Qt::Key_Home, 110 },
    { 116, Qt::Key_PageUp, 112 },
    { 117, Qt::Key_Delete, 119 },
    { 119, Qt::Key_End, 115 },
    { 121, Qt::Key_PageDown, 117 },
    { 123, Qt::Key_Left, 113 },
    { 124, Qt::Key_Right, 114 },
    { 125, Qt::Key_Down, 116 },
    { 126, Qt::Key_Up, 111 },
    { 55, Qt::Key_Meta, 0 },
};

// The function keys, in order F1 to F12.
constexpr std::array<quint16, 12> functionKeyCodes { 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111 };
// Entries pair by index with `functionKeyCodes`, so both arrays must keep the same order and
// length. The X codes jump from 76 (F10) to 95 (F11), which rules out plain arithmetic.
constexpr std::array<quint32, 12> functionXKeycodes { 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 95, 96 };

struct KeyNameRow
{
    quint16 code;
    // A view that owns nothing; it stays valid because the rows point at string literals.
    QStringView name;
};

constexpr KeyNameRow keyNameRows[] = {
    { 49, u"Space" },
    { 36, u"Return" },
    { 48, u"Tab" },
    // The key the classic code calls Delete is the one Linux keyboards call Backspace.
    { 51, u"Backspace" },
    { 123, u"←" },
    { 124, u"→" },
    { 125, u"↓" },
    { 126, u"↑" },
};

} // namespace

// Code 0 is a real result (the A key), so callers must test whether the optional holds a value,
// not whether the code is nonzero.
std::optional<quint16> ShortcutKeyCodes::fromQtKey(int qtKey)
{
    // The rows for codes 60 and 62 hold Key_unknown, so without this check an unrecognised key
    // would come back as 60.
    if (qtKey == Qt::Key_unknown)
        return std::nullopt;
    // Shift+Tab reaches Qt as its own key.
    if (qtKey == Qt::Key_Backtab)
        qtKey = Qt::Key_Tab;
    // Qt numbers these keys consecutively: F5 gives index 4, hence code 96.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return functionKeyCodes[std::size_t(qtKey - Qt::Key_F1)];
    for (const KeyCodeRow &row : keyCodeRows) {
        if (row.qtKey == qtKey)
            return row.code;
    }
    return std::nullopt;
}

std::optional<quint16> ShortcutKeyCodes::fromXKeycode(quint32 xKeycode)
{
    // Zero would otherwise match the Key_Meta row and return 55.
    if (xKeycode == 0)
        return std::nullopt;
    for (std::size_t index = 0; index < functionXKeycodes.size(); ++index) {
        if (functionXKeycodes[index] == xKeycode)
            return functionKeyCodes[index];
    }
    for (const KeyCodeRow &row : keyCodeRows) {
        if (row.xKeycode == xKeycode)
            return row.code;
    }
    return std::nullopt;
}

std::optional<quint32> ShortcutKeyCodes::xKeycode(quint16 code)
{
    // The two numberings overlap, so direction matters: stored code 96 is F5 and gives X code 71,
    // while X code 96 is F12 and gives stored code 111.
    for (std::size_t index = 0; index < functionKeyCodes.size(); ++index) {
        if (functionKeyCodes[index] == code)
            return functionXKeycodes[index];
    }
    for (const KeyCodeRow &row : keyCodeRows) {
        // The zero test keeps the Key_Meta row from answering for code 55, whatever the row order.
        if (row.code == code && row.xKeycode != 0)
            return row.xKeycode;
    }
    return std::nullopt;
}

std::optional<QString> ShortcutKeyCodes::name(quint16 code)
{
    for (const KeyNameRow &row : keyNameRows) {
        if (row.code == code)
            return row.name.toString();
    }
    return std::nullopt;
}

} // namespace quenby
