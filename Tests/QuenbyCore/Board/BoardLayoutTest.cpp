/*
 * Checks that a board layout survives reading, writing and trimming without losing what the reader
 * doesn't understand. JSON goes in through fromJSON or decode and is split into placed cards,
 * unreadable entries and extra keys; json and encode join these again, so reading the result gives
 * an equal layout. kept makes a smaller copy under fixed limits and leaves its source as it was.
 * The last test sends one layout through three different readers and expects the same held-in
 * frames from each.
 */
#include "Board/BoardLayout.h"

#include "Board/BoardSyncUnsaved.h"
#include "Board/Canvas.h"
#include "Board/PlatformBoard.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::canonicalJSON;
using quenby::test::json;

namespace {

const QByteArray kLayoutAgentCard
    = R"({"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"agent","agent":"agt-0123456789ab","x":0,"y":0,"w":400,"h":188})";
// A complete entry, yet its kind is not one that becomes a placed card, so it is expected among
// the unreadable ones, url and all.
const QByteArray kLayoutWebCard
    = R"({"id":"a3b4c5d6-e7f8-4a1b-8c2d-3e4f5a6b7c8d","kind":"web","agent":"agt-0123456789ab","x":420,"y":0,"w":400,"h":300,"url":"https://example.com"})";
// Differs from a good agent card only in "w", which is the text "400" instead of a number; that
// alone makes the entry unreadable.
const QByteArray kLayoutBrokenCard
    = R"({"id":"0f0e0d0c-0b0a-4908-8706-050403020100","kind":"agent","agent":"agt-0123456789ab","x":0,"y":0,"w":"400","h":188})";

} // namespace

TEST(BoardLayoutTest, ToolCardsAndBrokenEntriesComeBackAfterTheCards)
{
    const BoardLayout layout = BoardLayout::fromJSON(json(R"({"v":7,"grid":{"snap":true},"cards":[)" + kLayoutBrokenCard
        + "," + kLayoutWebCard + "," + kLayoutAgentCard + ",42]}"));
    // Only the agent card is placed although it came third of four. The other three keep their
    // order among themselves: broken, web, 42.
    ASSERT_EQ(layout.cards.size(), 1);
    EXPECT_EQ(layout.cards[0].agent, u"agt-0123456789ab"_s);
    EXPECT_EQ(layout.unreadable, (JSONValue::Array { json(kLayoutBrokenCard), json(kLayoutWebCard), JSONValue(42) }));
    // "v" and "cards" are consumed by the reader and must not show up in extra, or they would be
    // written twice.
    EXPECT_EQ(layout.extra, (JSONValue::Object { { u"grid"_s, json(R"({"snap":true})") } }));

    // "v" goes out as 1 whatever was read; the placed cards lead, the rest follow in order.
    EXPECT_EQ(layout.json().toJSON(),
        canonicalJSON(R"({"v":1,"grid":{"snap":true},"cards":[)" + kLayoutAgentCard + "," + kLayoutBrokenCard + ","
            + kLayoutWebCard + ",42]}"));
    // Writing moves the placed card to the front, but equality still holds because cards and
    // unreadable entries are compared as separate lists.
    EXPECT_EQ(BoardLayout::fromJSON(layout.json()), layout);
}

TEST(BoardLayoutTest, AnythingButAnObjectIsAnEmptyLayout)
{
    const BoardLayout empty;
    // In turn: no value at all, JSON null, an array, and a string that merely spells a known key.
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

    // Empty input, plain text, JSON cut off midway, JSON of the wrong kind and bytes that are not
    // valid UTF-8 all give the default layout.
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
    // Four times the whole room for unreadable entries, so a kept copy that carried extra keys
    // along would be far too big.
    layout.extra.insert(u"huge"_s, JSONValue(QString(BoardLayout::keptUnreadableBytes * 4, u'h')));
    // Each entry is a little over 4 KiB of JSON text, so fifteen fit in the kept copy's room.
    for (int index = 0; index < 40; ++index)
        layout.unreadable.append(
            JSONValue(JSONValue::Object { { u"n"_s, JSONValue(index) }, { u"pad"_s, JSONValue(bulk) } }));

    const BoardLayout kept = layout.kept();
    EXPECT_TRUE(kept.extra.isEmpty());
    ASSERT_EQ(kept.cards.size(), 1);
    EXPECT_EQ(kept.cards.first().frame, layout.cards.first().frame);
    // A card's extra is filtered by key: "zoom" stays with its value, "notes" goes. The layout's
    // own extra is dropped completely.
    EXPECT_EQ(kept.cards.first().extra, (JSONValue::Object { { u"zoom"_s, JSONValue(1.15) } }));
    ASSERT_EQ(kept.unreadable.size(), 15);
    for (qsizetype index = 0; index < kept.unreadable.size(); ++index)
        EXPECT_EQ(kept.unreadable.at(index), layout.unreadable.at(index));
    // The 64 bytes leave room for the array's own text: fifteen entries need two brackets and
    // fourteen commas, 16 bytes in compact form.
    EXPECT_LE(JSONValue(kept.unreadable).toJSON().size(), BoardLayout::keptUnreadableBytes + 64);
    // The layout itself is untouched: the platform's save still carries everything.
    EXPECT_EQ(layout.unreadable.size(), 40);
    EXPECT_EQ(layout.extra.value(u"theme"_s), JSONValue(u"dusk"_s));
}

TEST(BoardLayoutTest, TheKeptCopyLeavesOutCardsPastItsLimits)
{
    // n becomes the first field of the id, so cards with different n have different ids. The
    // trailing 1 keeps even n = 0 from giving a null QUuid.
    const auto card = [](int n, QString kind, QString agent) {
        return BoardCard { .id = QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1),
            .kind = std::move(kind),
            .agent = std::move(agent),
            .frame = { 0, 0, 400, 188 },
            .extra = {} };
    };
    const QString longest(BoardLayout::keptTextLength, u'k');
    const QString tooLong(BoardLayout::keptTextLength + 1, u'k');
    BoardLayout layout;
    // Card 2 fails by one character in its kind, card 3 by a huge agent text. Such cards are left
    // out whole, not shortened, so cards 1 and 4 remain.
    layout.cards = { card(1, u"agent"_s, u"agt-000000000001"_s), card(2, tooLong, u"agt-000000000002"_s),
        card(3, u"agent"_s, QString(1'000'000, u'a')), card(4, longest, longest) };
    BoardLayout kept = layout.kept();
    ASSERT_EQ(kept.cards.size(), 2);
    EXPECT_EQ(kept.cards[0].id, layout.cards[0].id);
    EXPECT_EQ(kept.cards[1].id, layout.cards[3].id) << "texts at the limit are kept";

    BoardLayout crowded;
    // Five cards more than the limit, with n from 0 to keptCards + 4; the last one kept must be n
    // = keptCards - 1.
    for (int n = 0; n < BoardLayout::keptCards + 5; ++n)
        crowded.cards.append(card(n, u"agent"_s, u"agt-000000000001"_s));
    kept = crowded.kept();
    ASSERT_EQ(kept.cards.size(), BoardLayout::keptCards);
    EXPECT_EQ(kept.cards.last().id, crowded.cards[BoardLayout::keptCards - 1].id) << "the first ones, in order";
}

TEST(BoardLayoutTest, EveryReaderOfALayoutHoldsAFarCardWithinTheCanvas)
{
    // Two cards ten billion points apart: the layout as the platform sends it, as this
    // computer keeps it, and inside the unsaved edits.
    const QByteArray layout = R"({"v":1,"cards":[
        {"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"agent","agent":"agt-0123456789ab","x":0,"y":0,"w":400,"h":188},
        {"id":"0f0e0d0c-0b0a-4908-8706-050403020100","kind":"agent","agent":"agt-00000000beef","x":1e10,"y":-1e10,"w":400,"h":188}]})";
    struct Case
    {
        const char *reader;
        // The readers capture the JSON text by reference, so they may run only while it is in
        // scope.
        std::function<BoardLayout()> read;
    };
    const QList<Case> cases {
        { "the platform's board", [&] {
             const auto board = PlatformBoard::fromJSON(
                 *json(R"({"id":"brd-00000000cafe","name":"Far","layout":)" + layout + "}").object());
             // A failed read gives an empty layout, so the size check below reports it instead of
             // an empty optional being dereferenced.
             return board ? board->layout : BoardLayout {};
         } },
        { "this computer's copy", [&] { return BoardLayout::decode(layout); } },
        { "the unsaved edits", [&] {
             const auto unsaved = BoardSyncUnsaved::fromJSON(
                 json(R"({"layout":)" + layout + R"(,"version":3,"changed":[],"removed":[]})"));
             return unsaved ? unsaved->layout : BoardLayout {};
         } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reader);
        const BoardLayout read = c.read();
        ASSERT_EQ(read.cards.size(), 2);
        EXPECT_EQ(read.cards[0].frame, (CanvasRect { 0, 0, 400, 188 }));
        // Each coordinate is held on its own and keeps its sign: x 1e10 becomes reach, y -1e10
        // becomes -reach. Width and height stay as sent.
        EXPECT_EQ(read.cards[1].frame, (CanvasRect { Canvas::reach, -Canvas::reach, 400, 188 }));
    }
}
