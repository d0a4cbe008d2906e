/*
 * Checks the table that joins three numberings of keys: Qt's key values, X key codes and the code
 * stored in a shortcut. The first test goes through each row in both directions; the others cover
 * keys that Qt alone cannot tell apart, keys without a code, and the keys that have a name of
 * their own.
 */
#include "Dictation/ShortcutKeyCodes.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ShortcutKeyCodesTest, QtKeysAndXKeyCodesMeetOnTheStoredCode)
{
    struct Case
    {
        const char *name;
        int qtKey;
        quint32 xKeycode;
        quint16 code;
    };
    // X and stored codes overlap as numbers, so mixing them up gives a wrong key and no error: 96
    // is F12 as an X code but F5 as a stored one.
    const Case cases[] = {
        { "A", Qt::Key_A, 38, 0 },
        { "K", Qt::Key_K, 45, 40 },
        { "Z", Qt::Key_Z, 52, 6 },
        { "1", Qt::Key_1, 10, 18 },
        { "0", Qt::Key_0, 19, 29 },
        { "comma", Qt::Key_Comma, 59, 43 },
        { "left bracket", Qt::Key_BracketLeft, 34, 33 },
        { "Space", Qt::Key_Space, 65, 49 },
        { "Return", Qt::Key_Return, 36, 36 },
        { "Tab", Qt::Key_Tab, 23, 48 },
        { "Backspace", Qt::Key_Backspace, 22, 51 },
        { "Escape", Qt::Key_Escape, 9, 53 },
        { "F1", Qt::Key_F1, 67, 122 },
        { "F5", Qt::Key_F5, 71, 96 },
        { "F12", Qt::Key_F12, 96, 111 },
        { "Right", Qt::Key_Right, 114, 124 },
        { "Up", Qt::Key_Up, 111, 126 },
        { "forward Delete", Qt::Key_Delete, 119, 117 },
        { "left Alt", Qt::Key_Alt, 64, 58 },
        { "AltGr", Qt::Key_AltGr, 108, 61 },
        { "left Ctrl", Qt::Key_Control, 37, 59 },
        { "right Super", Qt::Key_Super_R, 134, 54 },
    };
    for (const Case &key : cases) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(ShortcutKeyCodes::fromQtKey(key.qtKey), key.code);
        EXPECT_EQ(ShortcutKeyCodes::fromXKeycode(key.xKeycode), key.code);
        EXPECT_EQ(ShortcutKeyCodes::xKeycode(key.code), key.xKeycode);
    }
}

TEST(ShortcutKeyCodesTest, SidesOnlyTheXKeyCodeTellsAndKeysNoShortcutHolds)
{
    // Qt names both Ctrl keys alike; the X server's code tells the right one.
    EXPECT_EQ(ShortcutKeyCodes::fromXKeycode(105), 62);
    // The same number on both sides again: X code 62 is stored as 60, while stored code 62 is X
    // code 105.
    EXPECT_EQ(ShortcutKeyCodes::fromXKeycode(62), 60);
    EXPECT_EQ(ShortcutKeyCodes::xKeycode(62), 105u);
    // Shift+Tab reaches Qt as its own key.
    EXPECT_EQ(ShortcutKeyCodes::fromQtKey(Qt::Key_Backtab), 48);
    // Key_Exclam is the character that Shift gives on some digit keys, not a key of its own, so it
    // has no code.
    for (const int key : { int(Qt::Key_unknown), int(Qt::Key_VolumeUp), int(Qt::Key_F13), int(Qt::Key_Exclam), 0 })
        EXPECT_EQ(ShortcutKeyCodes::fromQtKey(key), std::nullopt) << key;
    for (const quint32 x : { 0u, 1u, 255u })
        EXPECT_EQ(ShortcutKeyCodes::fromXKeycode(x), std::nullopt) << x;
    // 10 is no key's code (the ISO key between Shift and Z is missing from the table).
    EXPECT_EQ(ShortcutKeyCodes::xKeycode(10), std::nullopt);
}

TEST(ShortcutKeyCodesTest, NamedKeysAreThoseWhoseCharacterIsNoLabel)
{
    const std::pair<quint16, QString> names[] = {
        { 49, u"Space"_s },
        { 36, u"Return"_s },
        { 48, u"Tab"_s },
        { 51, u"Backspace"_s },
        { 123, u"←"_s },
        { 124, u"→"_s },
        { 125, u"↓"_s },
        { 126, u"↑"_s },
    };
    for (const auto &[code, name] : names)
        EXPECT_EQ(ShortcutKeyCodes::name(code), name) << code;
    // Code 40 is K and 96 is F5: both are in the table, yet neither gets a name here, so a caller
    // must be ready for none.
    EXPECT_EQ(ShortcutKeyCodes::name(40), std::nullopt);
    EXPECT_EQ(ShortcutKeyCodes::name(96), std::nullopt);
}

} // namespace
} // namespace quenby
