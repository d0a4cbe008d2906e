#include "Board/BoardLayout.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::canonicalJSON;
using quenby::test::json;

namespace {

const QByteArray kLayoutAgentCard
    = R"({"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"agent","agent":"agt-0123456789ab","x":0,"y":0,"w":400,"h":188})";
const QByteArray kLayoutWebCard
    = R"({"id":"a3b4c5d6-e7f8-4a1b-8c2d-3e4f5a6b7c8d","kind":"web","agent":"agt-0123456789ab","x":420,"y":0,"w":400,"h":300,"url":"https://example.com"})";
const QByteArray kLayoutBrokenCard
    = R"({"id":"0f0e0d0c-0b0a-4908-8706-050403020100","kind":"agent","agent":"agt-0123456789ab","x":0,"y":0,"w":"400","h":188})";

} // namespace

TEST(BoardLayoutTest, ToolCardsAndBrokenEntriesComeBackAfterTheCards)
{
    const BoardLayout layout = BoardLayout::fromJSON(json(R"({"v":7,"grid":{"snap":true},"cards":[)" + kLayoutBrokenCard
        + "," + kLayoutWebCard + "," + kLayoutAgentCard + ",42]}"));
    ASSERT_EQ(layout.cards.size(), 1);
    EXPECT_EQ(layout.cards[0].agent, u"agt-0123456789ab"_s);
    EXPECT_EQ(layout.unreadable, (JSONValue::Array { json(kLayoutBrokenCard), json(kLayoutWebCard), JSONValue(42) }));
    EXPECT_EQ(layout.extra, (JSONValue::Object { { u"grid"_s, json(R"({"snap":true})") } }));

    // "v" goes out as 1 whatever was read; the placed cards lead, the rest follow in order.
    EXPECT_EQ(layout.json().toJSON(),
        canonicalJSON(R"({"v":1,"grid":{"snap":true},"cards":[)" + kLayoutAgentCard + "," + kLayoutBrokenCard + ","
            + kLayoutWebCard + ",42]}"));
    EXPECT_EQ(BoardLayout::fromJSON(layout.json()), layout);
}

TEST(BoardLayoutTest, AnythingButAnObjectIsAnEmptyLayout)
{
    const BoardLayout empty;
    for (const std::optional<JSONValue> &value : { std::optional<JSONValue>(), std::optional(JSONValue()),
             std::optional(json("[1,2]")), std::optional(json(R"("cards")")) })
        EXPECT_EQ(BoardLayout::fromJSON(value), empty);
    EXPECT_EQ(empty.json(), json(R"({"v":1,"cards":[]})"));

    // "cards" of another kind gives no cards and nothing unreadable; the other keys stay.
    const BoardLayout noCards = BoardLayout::fromJSON(json(R"({"cards":{"a":1},"title":"x"})"));
    EXPECT_TRUE(noCards.cards.isEmpty());
    EXPECT_TRUE(noCards.unreadable.isEmpty());
    EXPECT_EQ(noCards.extra, (JSONValue::Object { { u"title"_s, JSONValue(u"x"_s) } }));
}

TEST(BoardLayoutTest, EncodingGoesThroughTheJSONFormAndDecodingNeverFails)
{
    const BoardLayout layout
        = BoardLayout::fromJSON(json(R"({"cards":[)" + kLayoutAgentCard + "," + kLayoutWebCard + R"(],"zoom":2})"));
    const QByteArray data = layout.encode();
    EXPECT_EQ(data, layout.json().toJSON());
    EXPECT_EQ(BoardLayout::decode(data), layout);

    for (const QByteArray &garbage : { QByteArray(), QByteArray("not json"), QByteArray(R"({"cards":[)"),
             QByteArray("[]"), QByteArray("\xff\xfe") }) {
        SCOPED_TRACE(garbage.toStdString());
        EXPECT_EQ(BoardLayout::decode(garbage), BoardLayout());
    }
}

TEST(BoardLayoutTest, TheKeptCopyHoldsWhatTheBoardReadsAndUnreadableEntriesOnlyToTheirLimit)
{
    const QString bulk(4 * 1024, u'x');
    BoardLayout layout = BoardLayout::fromJSON(json(R"({"v":1,"theme":"dusk","cards":[
        {"id":"00000007-0000-0000-0000-000000000001","kind":"agent","agent":"agt-000000000007",
         "x":20,"y":40,"w":400,"h":188,"zoom":1.15,"notes":"the platform's own"}]})"));
    layout.extra.insert(u"huge"_s, JSONValue(QString(BoardLayout::keptUnreadableBytes * 4, u'h')));
    // Each entry is a little over 4 KiB of JSON text, so fifteen fit in the kept copy's room.
    for (int index = 0; index < 40; ++index)
        layout.unreadable.append(
            JSONValue(JSONValue::Object { { u"n"_s, JSONValue(index) }, { u"pad"_s, JSONValue(bulk) } }));

    const BoardLayout kept = layout.kept();
    EXPECT_TRUE(kept.extra.isEmpty());
    ASSERT_EQ(kept.cards.size(), 1);
    EXPECT_EQ(kept.cards.first().frame, layout.cards.first().frame);
    EXPECT_EQ(kept.cards.first().extra, (JSONValue::Object { { u"zoom"_s, JSONValue(1.15) } }));
    ASSERT_EQ(kept.unreadable.size(), 15);
    for (qsizetype index = 0; index < kept.unreadable.size(); ++index)
        EXPECT_EQ(kept.unreadable.at(index), layout.unreadable.at(index));
    EXPECT_LE(JSONValue(kept.unreadable).toJSON().size(), BoardLayout::keptUnreadableBytes + 64);
    // The layout itself is untouched: the platform's save still carries everything.
    EXPECT_EQ(layout.unreadable.size(), 40);
    EXPECT_EQ(layout.extra.value(u"theme"_s), JSONValue(u"dusk"_s));
}
