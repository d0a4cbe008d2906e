#include "Board/CanvasLayout.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QByteArray card(const char *id, const char *kind = "session")
{
    return QByteArray(R"({"id":")") + id + R"(","kind":")" + kind
        + R"(","session":"a3b4c5d6-e7f8-4a1b-8c2d-3e4f5a6b7c8d","x":0,"y":0,"w":330,"h":400})";
}

TEST(CanvasLayoutTest, KeepsOtherKeysDropsUnreadableCardsAndIgnoresVersion)
{
    const CanvasLayout layout = CanvasLayout::decode(R"({"v":4,"zoom":1.5,"cards":[)"
        + card("11111111-1111-1111-1111-111111111111") + R"(,)" + card("22222222-2222-2222-2222-222222222222", "")
        + R"(,7,)" + card("33333333-3333-3333-3333-333333333333", "note") + "]}");

    ASSERT_EQ(layout.cards.size(), 2);
    EXPECT_EQ(layout.cards[0].id, QUuid::fromString(u"11111111-1111-1111-1111-111111111111"_s));
    EXPECT_EQ(layout.cards[1].kind, u"note"_s);
    EXPECT_EQ(layout.extra.keys(), QStringList { u"zoom"_s });

    const JSONValue written = layout.json();
    EXPECT_EQ(written.member(u"v"_s), JSONValue(1));
    EXPECT_EQ(written.member(u"zoom"_s), JSONValue(1.5));
    EXPECT_EQ(written.member(u"cards"_s)->array()->size(), 2);
    EXPECT_EQ(CanvasLayout::fromJSON(written), layout);
}

TEST(CanvasLayoutTest, AnythingUnreadableGivesAnEmptyLayoutOrNoCards)
{
    const struct
    {
        const char *name;
        QByteArray text;
        QStringList extraKeys;
    } cases[] = {
        { "not JSON", "{cards", {} },
        { "null", "null", {} },
        { "a number", "3", {} },
        { "an array", "[]", {} },
        { "cards an object", R"({"cards":{"a":1},"grid":true})", { u"grid"_s } },
        { "cards missing", R"({"name":"x"})", { u"name"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasLayout layout = CanvasLayout::decode(c.text);
        EXPECT_TRUE(layout.cards.isEmpty());
        EXPECT_EQ(layout.extra.keys(), c.extraKeys);
    }
}

TEST(CanvasLayoutTest, AnEmptyLayoutIsWrittenWithVersionAndEmptyCards)
{
    EXPECT_EQ(CanvasLayout().json().toJSON(), R"({"cards":[],"v":1})");

    CanvasLayout layout;
    layout.extra.insert(u"v"_s, JSONValue(9));
    layout.extra.insert(u"cards"_s, JSONValue(u"stale"_s));
    EXPECT_EQ(layout.json().toJSON(), R"({"cards":[],"v":1})");
}

} // namespace
