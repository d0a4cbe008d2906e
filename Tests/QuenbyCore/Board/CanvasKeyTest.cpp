#include "Board/CanvasKey.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Modifier = CanvasKey::Modifier;

TEST(CanvasKeyTest, NameIsLowerCasedAndBothFieldsDecideEquality)
{
    const CanvasKey typed(u"Return"_s, {});
    EXPECT_EQ(typed.name(), u"return"_s);
    EXPECT_EQ(typed, CanvasKey(u"return"_s, {}));
    EXPECT_NE(CanvasKey(u"tab"_s, Modifier::shift), CanvasKey(u"tab"_s, {}));
    EXPECT_NE(CanvasKey(u"="_s, Modifier::command | Modifier::shift), CanvasKey(u"="_s, Modifier::command));

    const QSet<CanvasKey> keys { CanvasKey(u"F"_s, {}), CanvasKey(u"f"_s, {}), CanvasKey(u"f"_s, Modifier::shift) };
    EXPECT_EQ(keys.size(), 2);
}

TEST(CanvasKeyTest, ModifierFlagsKeepTheirRawValues)
{
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::shift).toInt(), 1);
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::command).toInt(), 2);
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::option).toInt(), 4);
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::control).toInt(), 8);
    const CanvasKey::Modifiers all = Modifier::shift | Modifier::command | Modifier::option | Modifier::control;
    EXPECT_EQ(all.toInt(), 15);
    EXPECT_TRUE(all.testFlag(Modifier::option));
    EXPECT_FALSE((all & ~CanvasKey::Modifiers(Modifier::option)).testFlag(Modifier::option));
}

} // namespace

namespace {

TEST(CanvasKeyTest, CtrlIsCommandAltIsOptionAndSuperIsControl)
{
    const struct
    {
        const char *name;
        Qt::KeyboardModifiers qt;
        CanvasKey::Modifiers canvas;
    } cases[] = {
        { "none", Qt::NoModifier, {} },
        { "shift", Qt::ShiftModifier, Modifier::shift },
        { "ctrl", Qt::ControlModifier, Modifier::command },
        { "alt", Qt::AltModifier, Modifier::option },
        { "super", Qt::MetaModifier, Modifier::control },
        { "ctrl shift", Qt::ControlModifier | Qt::ShiftModifier, Modifier::command | Modifier::shift },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasKey::fromQt(c.qt), c.canvas);
        EXPECT_EQ(CanvasKey::toQt(c.canvas), c.qt);
    }
    // The keypad flag says where a key is, not what is held.
    EXPECT_EQ(CanvasKey::fromQt(Qt::KeypadModifier | Qt::ControlModifier), Modifier::command);
}

TEST(CanvasKeyTest, KeyEventsAreNamedTheWayTheShortcutsBindThem)
{
    const struct
    {
        const char *name;
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        CanvasKey expected;
    } cases[] = {
        { "return", Qt::Key_Return, u"\r"_s, Qt::NoModifier, CanvasKey(u"return"_s, {}) },
        { "keypad enter", Qt::Key_Enter, u"\r"_s, Qt::KeypadModifier, CanvasKey(u"return"_s, {}) },
        { "tab", Qt::Key_Tab, u"\t"_s, Qt::NoModifier, CanvasKey(u"tab"_s, {}) },
        { "shift tab arrives as back-tab", Qt::Key_Backtab, {}, Qt::ShiftModifier,
            CanvasKey(u"tab"_s, Modifier::shift) },
        { "ctrl left", Qt::Key_Left, {}, Qt::ControlModifier, CanvasKey(u"left"_s, Modifier::command) },
        { "down", Qt::Key_Down, {}, Qt::NoModifier, CanvasKey(u"down"_s, {}) },
        { "ctrl a types a control character", Qt::Key_A, u"\x01"_s, Qt::ControlModifier,
            CanvasKey(u"a"_s, Modifier::command) },
        { "shift f", Qt::Key_F, u"F"_s, Qt::ShiftModifier, CanvasKey(u"f"_s, Modifier::shift) },
        { "ctrl 9", Qt::Key_9, u"9"_s, Qt::ControlModifier, CanvasKey(u"9"_s, Modifier::command) },
        { "shift 1 types !", Qt::Key_Exclam, u"!"_s, Qt::ShiftModifier, CanvasKey(u"1"_s, Modifier::shift) },
        { "shift 2 types @", Qt::Key_At, u"@"_s, Qt::ShiftModifier, CanvasKey(u"2"_s, Modifier::shift) },
        { "shift / types ?", Qt::Key_Question, u"?"_s, Qt::ShiftModifier, CanvasKey(u"/"_s, Modifier::shift) },
        { "ctrl shift = types +", Qt::Key_Plus, u"+"_s, Qt::ControlModifier | Qt::ShiftModifier,
            CanvasKey(u"="_s, Modifier::command | Modifier::shift) },
        { "keypad + without shift", Qt::Key_Plus, u"+"_s, Qt::ControlModifier | Qt::KeypadModifier,
            CanvasKey(u"+"_s, Modifier::command) },
        { "ctrl -", Qt::Key_Minus, u"-"_s, Qt::ControlModifier, CanvasKey(u"-"_s, Modifier::command) },
        { "a key with no character keeps the text", Qt::Key_F5, {}, Qt::NoModifier, CanvasKey({}, {}) },
        { "the key U+FEFF is named by its character", 0xFEFF, u"\uFEFF"_s, Qt::ControlModifier,
            CanvasKey(u"\uFEFF"_s, Modifier::command) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasKey::fromQtKey(c.key, c.text, c.modifiers), c.expected);
    }
}

} // namespace
