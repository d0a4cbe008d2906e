/*
 * Checks how a board card is read from JSON, written back, grouped and held within the canvas.
 * Most tests start from one readable agent card, change a single member through a shared helper,
 * and look at whether `fromJSON` yields a card and with which fields. Several then pass the card
 * through `json()` and read it again, so that reading and writing are held to each other. The
 * grouping and arranging tests skip JSON and build their cards directly.
 */
#include "Board/BoardCard.h"

#include "Board/Canvas.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

// Has to stay equal to the id in the literal inside `boardCardWith`, in lower case with hyphens,
// since tests compare both the parsed UUID and the written text with it.
const QString kBoardCardId = u"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10"_s;

// A readable agent card with one member replaced (or removed when `value` is empty).
JSONValue boardCardWith(const QString &key, const QByteArray &value)
{
    // The star applies to what `object()` returns, not to `json()`, and `auto` takes a copy that
    // can be edited below.
    auto object = *json(R"({"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"agent","agent":"agt-0123456789ab",
        "x":10,"y":-20.5,"w":400,"h":188})")
                       .object();
    // Looks at the raw bytes: `{}` removes the member, while `R"("")"` is two characters long and
    // puts in an empty JSON string. A key the card lacks, such as zoom, is added as an eighth
    // member.
    if (value.isEmpty())
        object.remove(key);
    else
        object.insert(key, json(value));
    return JSONValue(object);
}

} // namespace

TEST(BoardCardTest, ReadsTheKnownKeysAndKeepsTheRest)
{
    const auto card = BoardCard::fromJSON(boardCardWith(u"zoom"_s, "1.5"));
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->id, QUuid::fromString(kBoardCardId));
    EXPECT_EQ(card->kind, u"agent"_s);
    EXPECT_EQ(card->agent, u"agt-0123456789ab"_s);
    EXPECT_EQ(card->frame, (CanvasRect { 10, -20.5, 400, 188 }));
    // An unknown key must land in `extra` and return to the top level when written, or the
    // comparison with the input below fails.
    EXPECT_EQ(card->extra, (JSONValue::Object { { u"zoom"_s, JSONValue(1.5) } }));
    EXPECT_EQ(card->json(), boardCardWith(u"zoom"_s, "1.5"));
    EXPECT_EQ(BoardCard::fromJSON(card->json()), card);
}

TEST(BoardCardTest, AnUpperCaseIdIsWrittenInLowerCase)
{
    const auto card = BoardCard::fromJSON(boardCardWith(u"id"_s, R"("6F1C2A9E-0B7D-4C1E-9A3F-2D5E8B7C4A10")"));
    ASSERT_TRUE(card.has_value());
    // Compares text, because two UUIDs would be equal whatever the case of their letters.
    EXPECT_EQ(card->json().member(u"id"_s), JSONValue(kBoardCardId));
}

TEST(BoardCardTest, CardsThatBreakARuleDoNotRead)
{
    struct Case
    {
        const char *what;
        QString key;
        QByteArray value;
        bool reads;
    };
    // An unfamiliar kind and a width of 0 or -40 still read, while a width in quotes does not:
    // numbers are judged by type here, not by size. `QUuid::fromString` accepts braces, so
    // refusing the first case takes a stricter check than that call.
    const QList<Case> cases {
        { "id in braces", u"id"_s, R"("{6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10}")", false },
        { "id without hyphens", u"id"_s, R"("6f1c2a9e0b7d4c1e9a3f2d5e8b7c4a10")", false },
        { "id not a UUID", u"id"_s, R"("card-1")", false },
        { "id missing", u"id"_s, {}, false },
        { "kind empty", u"kind"_s, R"("")", false },
        { "kind missing", u"kind"_s, {}, false },
        { "kind of a newer client", u"kind"_s, R"("note")", true },
        { "agent empty", u"agent"_s, R"("")", false },
        { "agent a number", u"agent"_s, "12", false },
        { "width zero", u"w"_s, "0", true },
        { "width negative", u"w"_s, "-40", true },
        { "width as text", u"w"_s, R"("400")", false },
        { "height missing", u"h"_s, {}, false },
        { "x null", u"x"_s, "null", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoardCard::fromJSON(boardCardWith(c.key, c.value)).has_value(), c.reads);
    }
    // The root must be an object; an array, even one holding a good id, gives no card.
    EXPECT_EQ(BoardCard::fromJSON(json(R"(["6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10"])")), std::nullopt);
}

TEST(BoardCardTest, TheFieldsWinOverAStaleCopyInExtra)
{
    BoardCard card = *BoardCard::fromJSON(boardCardWith(u"pinned"_s, "true"));
    // `extra` now claims x 999 and another agent, while the fields say 60 and the agent that was
    // read. If `extra` won, a card moved after reading would be written with an old position.
    // `pinned` has no field of its own, so it can only come from `extra`.
    card.extra.insert(u"x"_s, JSONValue(999));
    card.extra.insert(u"agent"_s, JSONValue(u"agt-stale"_s));
    card.frame.x = 60;
    const JSONValue written = card.json();
    EXPECT_EQ(written.member(u"x"_s), JSONValue(60));
    EXPECT_EQ(written.member(u"agent"_s), JSONValue(u"agt-0123456789ab"_s));
    EXPECT_EQ(written.member(u"pinned"_s), JSONValue(true));
}

TEST(BoardCardTest, ToolKindsAndGroups)
{
    struct Case
    {
        QString kind;
        bool tool;
    };
    // Kinds are matched with their exact case, and one that is not known is no tool.
    for (const Case &c : { Case { u"agent"_s, false }, Case { u"terminal"_s, true }, Case { u"web"_s, true },
             Case { u"Web"_s, false }, Case { u"note"_s, false } }) {
        SCOPED_TRACE(c.kind.toStdString());
        const BoardCard card { QUuid(), c.kind, u"agt-0123456789ab"_s, {}, {} };
        EXPECT_EQ(card.isAgentTool(), c.tool);
        // The group is the agent's id whatever the kind, and even the agent card does not lead it.
        EXPECT_EQ(card.group(), u"agt-0123456789ab"_s);
        EXPECT_FALSE(card.leadsGroup());
    }
    EXPECT_EQ(BoardCard::size, (CanvasSize { 400, 188 }));
    // As many as the members of the card in `boardCardWith`: id, kind, agent, x, y, w and h.
    EXPECT_EQ(BoardCard::known.size(), 7U);
}

TEST(BoardCardTest, TheCanvasArrangesBoardCardsByAgent)
{
    // The number fills the first field of the UUID, which gives each card an id of its own to be
    // recognised by after arranging.
    const auto cardAt = [](uint number, const QString &agent, CanvasRect frame) {
        return BoardCard { QUuid(number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), BoardCard::agentKind.toString(), agent, frame,
            {} };
    };
    const QList<BoardCard> cards { cardAt(1, u"agt-bbbbbbbbbbbb"_s, { 500, 0, 400, 188 }),
        cardAt(2, u"agt-aaaaaaaaaaaa"_s, { 0, 900, 400, 188 }), cardAt(3, u"agt-bbbbbbbbbbbb"_s, { 0, 0, 400, 188 }) };
    const QList<BoardCard> arranged = Canvas::arrange(cards, std::nullopt, CanvasArrangement::bySession, 2000);
    ASSERT_EQ(arranged.size(), 3);
    // Only the frames change, the cards keep their order and everything else.
    for (qsizetype index = 0; index < cards.size(); ++index) {
        EXPECT_EQ(arranged[index].id, cards[index].id);
        EXPECT_EQ(arranged[index].agent, cards[index].agent);
    }
    // The two cards of one agent share a row, apart from the other agent's card.
    EXPECT_EQ(arranged[0].frame.y, arranged[2].frame.y);
    EXPECT_NE(arranged[1].frame.y, arranged[0].frame.y);
    // Reads the input, not the arranged list: cards 1 and 3 both lie at y 0, and card 3 at x 0
    // comes before card 1 at x 500. Card 2 is far below at y 900.
    EXPECT_EQ(Canvas::readingOrder(cards).first().id, cards[2].id);
}

TEST(BoardCardTest, AFrameIsHeldWithinTheCanvasEachNumberByItself)
{
    struct Case
    {
        const char *what;
        QString key;
        QByteArray value;
        CanvasRect frame;
    };
    // The cases spell the bounds as JSON text, so they hold only while `reach` is 100000 and the
    // greatest width is 1200. Sizes have uneven limits: a width of 1200.5 comes down to 1200, but
    // a height of -5e9 is held at -100000, the lower bound that positions have too.
    const double reach = Canvas::reach;
    const double widest = Canvas::maximumSize.w;
    const double tallest = Canvas::maximumSize.h;
    const QList<Case> cases {
        { "x at the bound stays", u"x"_s, "100000", { reach, -20.5, 400, 188 } },
        { "x far right", u"x"_s, "1e10", { reach, -20.5, 400, 188 } },
        { "y far up", u"y"_s, "-1e300", { 10, -reach, 400, 188 } },
        { "a width past the canvas", u"w"_s, "1.3e10", { 10, -20.5, widest, 188 } },
        { "a width as wide as the canvas reaches", u"w"_s, "100000", { 10, -20.5, widest, 188 } },
        { "a width just past the largest card", u"w"_s, "1200.5", { 10, -20.5, widest, 188 } },
        { "the largest card's width stays", u"w"_s, "1200", { 10, -20.5, widest, 188 } },
        { "a height as tall as the canvas reaches", u"h"_s, "100000", { 10, -20.5, 400, tallest } },
        { "a height far below zero", u"h"_s, "-5e9", { 10, -20.5, 400, -reach } },
        { "a negative width within the bounds is kept", u"w"_s, "-30", { 10, -20.5, -30, 188 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto card = BoardCard::fromJSON(boardCardWith(c.key, c.value));
        ASSERT_TRUE(card.has_value());
        // Comparing the whole frame also shows that holding one number leaves the other three
        // alone.
        EXPECT_EQ(card->frame, c.frame);
        EXPECT_EQ(BoardCard::fromJSON(card->json()), card) << "a held frame reads back as it is";
    }
}
