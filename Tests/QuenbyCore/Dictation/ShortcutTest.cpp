/*
 * Fixes what a Shortcut displays, when it counts as valid and how it is stored, along with the
 * codes, names and flag masks of the lone modifier keys. The cases build shortcuts through the
 * factories and read them back through display, isValid and the JSON pair. Some tests then change
 * a field of a finished shortcut, because validity and display are worked out from the fields as
 * they stand. The written JSON is compared byte for byte, so a renamed key or a changed code fails
 * here.
 */
#include "Dictation/Shortcut.h"

#include "Support/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ShortcutTest, DisplayWritesTheLoneKeyOrTheModifiersThenTheKey)
{
    struct Case
    {
        Shortcut shortcut;
        QString display;
    };
    // The displayed button number is one above the stored one: 4 shows as Mouse Button 5. Button 2
    // has a name of its own instead of a number.
    const Case cases[] = {
        // X11 never delivers Fn, so a new installation starts on the lone right Ctrl.
        { Shortcut::fallback(), u"Right Ctrl"_s },
        { Shortcut::lone(ModifierKey::fn), u"Fn"_s },
        { Shortcut::lone(ModifierKey::rightOption), u"Right Alt"_s },
        { Shortcut::previousDefault(), u"Alt+Space"_s },
        // Every modifier, always in the same order whatever order the bits were set in.
        { Shortcut::keys(0, Shortcut::command | Shortcut::shift | Shortcut::option | Shortcut::control, u"K"_s),
            u"Ctrl+Alt+Shift+Super+K"_s },
        { Shortcut::mouse(2, Shortcut::command), u"Super+Mouse Wheel Click"_s },
        { Shortcut::mouse(4, Shortcut::control | Shortcut::option), u"Ctrl+Alt+Mouse Button 5"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.display.toStdString());
        EXPECT_EQ(c.shortcut.display(), c.display);
    }
    // The wheel button keeps its name even when its stored label says otherwise.
    Shortcut wheel = Shortcut::mouse(2, 0);
    wheel.keyLabel = u"Something else"_s;
    EXPECT_EQ(wheel.display(), u"Mouse Wheel Click"_s);
}

TEST(ShortcutTest, ValidityFollowsTheKindOfShortcut)
{
    // Shortcut::lone fills in the matching code and no modifiers; each of these two copies then
    // spoils one field.
    Shortcut loneWithModifiers = Shortcut::lone(ModifierKey::fn);
    loneWithModifiers.modifiers = Shortcut::shift;
    Shortcut loneWrongCode = Shortcut::lone(ModifierKey::fn);
    // 61 belongs to the right Option key. Even a real modifier code is refused when it is not the
    // named key's own, which is 63 for Fn.
    loneWrongCode.keyCode = 61;
    struct Case
    {
        const char *name;
        Shortcut shortcut;
        bool valid;
    };
    // Code 49 with Option is valid, as the previous default shows, and the keyed rows each spoil
    // such a chord in one way. 128 is one past the top code 127, and an unknown bit is refused
    // even beside a known one.
    const Case cases[] = {
        { "the fallback", Shortcut::fallback(), true },
        { "the previous default", Shortcut::previousDefault(), true },
        { "lone key with modifiers", loneWithModifiers, false },
        { "lone key with another code", loneWrongCode, false },
        { "shift alone is no chord", Shortcut::keys(49, Shortcut::shift, u"Space"_s), false },
        { "no modifier", Shortcut::keys(49, 0, u"Space"_s), false },
        { "unknown modifier bit", Shortcut::keys(49, Shortcut::option | 0x4000, u"Space"_s), false },
        { "key code out of range", Shortcut::keys(128, Shortcut::option, u"X"_s), false },
        { "empty label", Shortcut::keys(49, Shortcut::option, QString()), false },
        { "mouse button without modifiers", Shortcut::mouse(3, 0), true },
        { "primary mouse button", Shortcut::mouse(1, 0), false },
        { "mouse button 32", Shortcut::mouse(32, 0), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shortcut.isValid(), c.valid);
    }
}

TEST(ShortcutTest, StoredFormRoundTripsAndRefusesUnknownModifierKeys)
{
    const JSONValue fallback = Shortcut::fallback().toJSON();
    EXPECT_EQ(fallback.toJSON(),
        QByteArray(R"({"keyCode":62,"keyLabel":"Right Ctrl","modifierKey":"rightControl","modifiers":0})"));
    EXPECT_EQ(Shortcut::lone(ModifierKey::fn).toJSON().toJSON(),
        QByteArray(R"({"keyCode":63,"keyLabel":"Fn","modifierKey":"fn","modifiers":0})"));
    // One shortcut of each kind: a lone key, a chord and a mouse button.
    for (const Shortcut &shortcut : { Shortcut::fallback(), Shortcut::previousDefault(), Shortcut::mouse(5, 0x100) })
        EXPECT_EQ(Shortcut::fromJSON(shortcut.toJSON()), shortcut);

    // A chord is stored without modifierKey; 2048 is the Option bit.
    EXPECT_EQ(Shortcut::fromJSON(JSONValue::fromJSON(R"({"keyCode":49,"modifiers":2048,"keyLabel":"Space"})")),
        Shortcut::previousDefault());
    // An unknown modifierKey refuses the whole object, although its other fields would make a
    // valid chord.
    const char *refused[] = {
        R"({"keyCode":49,"modifiers":2048,"keyLabel":"Space","modifierKey":"leftCommand"})",
        R"({"keyCode":49,"modifiers":2048})",
        R"({"keyCode":"49","modifiers":2048,"keyLabel":"Space"})",
        R"({"keyCode":-1,"modifiers":2048,"keyLabel":"Space"})",
        R"([1,2])",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Shortcut::fromJSON(JSONValue::fromJSON(text)).has_value());
    }
}

TEST(ShortcutTest, ModifierKeysAreFoundByCodeAndName)
{
    EXPECT_EQ(ModifierKeys::fromKeyCode(62), ModifierKey::rightControl);
    EXPECT_FALSE(ModifierKeys::fromKeyCode(55).has_value()); // no left command key
    EXPECT_EQ(ModifierKeys::fromRaw(u"leftOption"), ModifierKey::leftOption);
    // Raw names must match in case.
    EXPECT_FALSE(ModifierKeys::fromRaw(u"LeftOption").has_value());
}

TEST(ShortcutTest, EachLoneKeyHasItsFlagAndTheFamiliesThatMakeAChord)
{
    // The family bits together make 0x9E0000, and others is that set without the key's own family:
    // 0x9E0000 - 0x80000 = 0x960000 for both Option keys. Left and right differ only in flag, 0x20
    // against 0x40.
    const struct
    {
        ModifierKey key;
        quint64 flag;
        quint64 others;
    } cases[] = {
        { ModifierKey::fn, 0x800000, 0x1E0000 },
        { ModifierKey::rightOption, 0x40, 0x960000 },
        { ModifierKey::leftOption, 0x20, 0x960000 },
        { ModifierKey::rightControl, 0x2000, 0x9A0000 },
        { ModifierKey::leftControl, 0x1, 0x9A0000 },
        { ModifierKey::rightCommand, 0x10, 0x8E0000 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ModifierKeys::flag(c.key), c.flag) << ModifierKeys::raw(c.key).toStdString();
        EXPECT_EQ(ModifierKeys::others(c.key), c.others) << ModifierKeys::raw(c.key).toStdString();
        // Shift always makes a chord; a key's own family never does.
        EXPECT_TRUE(ModifierKeys::others(c.key) & 0x20000);
    }
}

} // namespace
} // namespace quenby
