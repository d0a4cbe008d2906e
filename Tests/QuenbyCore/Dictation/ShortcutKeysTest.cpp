#include "Dictation/ShortcutKeys.h"

#include "Dictation/ModifierShortcutGate.h"
#include "Dictation/Shortcut.h"

#include <gtest/gtest.h>

#include <set>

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

} // namespace
} // namespace quenby
