#include "Dictation/ShortcutKeys.h"

#include "Dictation/ModifierShortcutGate.h"
#include "Dictation/Shortcut.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ShortcutKeysTest, StoredCodesAndKeySymbolsGoBothWays)
{
    const struct
    {
        quint32 keyCode;
        quint32 keysym;
    } cases[] = {
        { 0, 0x61 }, // A
        { 40, 0x6b }, // K
        { 49, 0x20 }, // Space
        { 36, 0xff0d }, // Return
        { 51, 0xff08 }, // the backspace key, which the stored codes call Delete
        { 117, 0xffff }, // forward Delete
        { 122, 0xffbe }, // F1
        { 111, 0xffc9 }, // F12
        { 124, 0xff53 }, // Right
        { 82, 0xffb0 }, // keypad 0
        { 61, 0xffea }, // Right Alt
        { 62, 0xffe4 }, // Right Ctrl
    };
    for (const auto &row : cases) {
        EXPECT_EQ(ShortcutKeys::keysym(row.keyCode), row.keysym) << row.keyCode;
        EXPECT_EQ(ShortcutKeys::keyCode(row.keysym), row.keyCode) << row.keysym;
    }
    // Either case of a letter is the letter's key; AltGr is the right Alt key.
    EXPECT_EQ(ShortcutKeys::keyCode(0x4b), 40U);
    EXPECT_EQ(ShortcutKeys::keyCode(0xfe03), 61U);
    // Codes and symbols no key has.
    EXPECT_EQ(ShortcutKeys::keysym(10), std::nullopt);
    EXPECT_EQ(ShortcutKeys::keysym(127), std::nullopt);
    EXPECT_EQ(ShortcutKeys::keyCode(0), std::nullopt);
    EXPECT_EQ(ShortcutKeys::keyCode(0x1008ff13), std::nullopt);
}

TEST(ShortcutKeysTest, EveryCodeOfTheTableHasOneSymbolThatLeadsBack)
{
    // Every symbol a code gives names that code again, and no two codes share a symbol.
    std::set<quint32> symbols;
    for (quint32 code = 0; code <= 127; ++code) {
        const std::optional<quint32> keysym = ShortcutKeys::keysym(code);
        if (!keysym)
            continue;
        EXPECT_EQ(ShortcutKeys::keyCode(*keysym), code) << code;
        EXPECT_TRUE(symbols.insert(*keysym).second) << code;
    }
    // The letters and digits are all there.
    for (quint32 keysym = 0x61; keysym <= 0x7a; ++keysym)
        EXPECT_TRUE(ShortcutKeys::keyCode(keysym).has_value()) << keysym;
    for (quint32 keysym = 0x30; keysym <= 0x39; ++keysym)
        EXPECT_TRUE(ShortcutKeys::keyCode(keysym).has_value()) << keysym;
}

TEST(ShortcutKeysTest, ModifierFlagsAgreeWithTheLoneKeysAndTheirChords)
{
    for (const ModifierKey key : { ModifierKey::fn, ModifierKey::rightOption, ModifierKey::leftOption,
             ModifierKey::rightControl, ModifierKey::leftControl, ModifierKey::rightCommand }) {
        const quint64 flags = ShortcutKeys::modifierFlags(ModifierKeys::keyCode(key));
        // The key's own bit, and no family that would make the key a chord with itself.
        EXPECT_NE(flags & ModifierKeys::flag(key), 0U) << ModifierKeys::raw(key).toStdString();
        EXPECT_EQ(flags & ModifierKeys::others(key), 0U) << ModifierKeys::raw(key).toStdString();
        // A clean tap read through these flags presses and releases.
        ModifierShortcutGate gate(key);
        EXPECT_EQ(gate.flagsChanged(ModifierKeys::keyCode(key), flags), ModifierShortcutGate::Action::press);
        EXPECT_EQ(gate.flagsChanged(ModifierKeys::keyCode(key), 0), ModifierShortcutGate::Action::release);
    }
    // Shift and the left Super key are modifiers too: held, they make any lone key a chord.
    for (const quint32 code : { 56U, 60U, 55U }) {
        const quint64 flags = ShortcutKeys::modifierFlags(code);
        EXPECT_NE(flags & ModifierKeys::others(ModifierKey::rightOption), 0U) << code;
    }
    EXPECT_EQ(ShortcutKeys::modifierFlags(40), 0U);
    EXPECT_EQ(ShortcutKeys::modifierFlags(49), 0U);
}

TEST(ShortcutKeysTest, QtKeyNamesMeetTheSymbolsOnTheStoredCode)
{
    struct Case
    {
        const char *name;
        int qtKey;
        quint32 keysym;
        quint32 code;
    };
    const Case cases[] = {
        { "A", Qt::Key_A, 0x61, 0 },
        { "K", Qt::Key_K, 0x6b, 40 },
        { "Z", Qt::Key_Z, 0x7a, 6 },
        { "1", Qt::Key_1, 0x31, 18 },
        { "0", Qt::Key_0, 0x30, 29 },
        { "comma", Qt::Key_Comma, 0x2c, 43 },
        { "left bracket", Qt::Key_BracketLeft, 0x5b, 33 },
        { "Space", Qt::Key_Space, 0x20, 49 },
        { "Return", Qt::Key_Return, 0xff0d, 36 },
        { "Tab", Qt::Key_Tab, 0xff09, 48 },
        { "Backspace", Qt::Key_Backspace, 0xff08, 51 },
        { "Escape", Qt::Key_Escape, 0xff1b, 53 },
        { "F1", Qt::Key_F1, 0xffbe, 122 },
        { "F5", Qt::Key_F5, 0xffc2, 96 },
        { "F12", Qt::Key_F12, 0xffc9, 111 },
        { "Right", Qt::Key_Right, 0xff53, 124 },
        { "Up", Qt::Key_Up, 0xff52, 126 },
        { "forward Delete", Qt::Key_Delete, 0xffff, 117 },
        { "left Alt", Qt::Key_Alt, 0xffe9, 58 },
        { "AltGr", Qt::Key_AltGr, 0xffea, 61 },
        { "left Ctrl", Qt::Key_Control, 0xffe3, 59 },
        { "right Super", Qt::Key_Super_R, 0xffec, 54 },
    };
    for (const Case &key : cases) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(ShortcutKeys::fromQtKey(key.qtKey), key.code);
        EXPECT_EQ(ShortcutKeys::keyCode(key.keysym), key.code);
    }
    // Shift+Tab reaches Qt as its own key.
    EXPECT_EQ(ShortcutKeys::fromQtKey(Qt::Key_Backtab), 48U);
    for (const int key : { int(Qt::Key_unknown), int(Qt::Key_VolumeUp), int(Qt::Key_F21), int(Qt::Key_Exclam), 0 })
        EXPECT_EQ(ShortcutKeys::fromQtKey(key), std::nullopt) << key;
}

TEST(ShortcutKeysTest, NamedKeysAreThoseWhoseCharacterIsNoLabel)
{
    const std::pair<quint32, QString> names[] = {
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
        EXPECT_EQ(ShortcutKeys::name(code), name) << code;
    EXPECT_EQ(ShortcutKeys::name(40), std::nullopt);
    EXPECT_EQ(ShortcutKeys::name(96), std::nullopt);
}

} // namespace
} // namespace quenby
