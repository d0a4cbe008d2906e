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

    const QSet<CanvasKey> keys { CanvasKey(u"F"_s, {}), CanvasKey(u"f"_s, {}),
        CanvasKey(u"f"_s, Modifier::shift) };
    EXPECT_EQ(keys.size(), 2);
}

TEST(CanvasKeyTest, ModifierFlagsKeepTheirRawValues)
{
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::shift).toInt(), 1);
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::command).toInt(), 2);
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::option).toInt(), 4);
    EXPECT_EQ(CanvasKey::Modifiers(Modifier::control).toInt(), 8);
    const CanvasKey::Modifiers all = Modifier::shift | Modifier::command | Modifier::option
        | Modifier::control;
    EXPECT_EQ(all.toInt(), 15);
    EXPECT_TRUE(all.testFlag(Modifier::option));
    EXPECT_FALSE((all & ~CanvasKey::Modifiers(Modifier::option)).testFlag(Modifier::option));
}

} // namespace
