#include "Board/CanvasLayout.h"

#include "Board/Canvas.h"
#include "Support/CanvasPrinting.h"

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
    EXPECT_EQ(CanvasLayout::decode(layout.encode()), layout);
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

QUuid podTestId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

CanvasCard podTestCard(uint n, uint session, QStringView kind, CanvasRect frame)
{
    CanvasCard card;
    card.id = podTestId(n);
    card.kind = kind.toString();
    card.session = podTestId(100 + session);
    card.frame = frame;
    return card;
}

// New card ids 901, 902, ... in the order they are asked for.
std::function<QUuid()> podTestIds()
{
    return [next = 901u]() mutable { return podTestId(next++); };
}

QList<uint> podTestNumbers(const CanvasLayout &layout)
{
    QList<uint> numbers;
    for (const CanvasCard &card : layout.cards)
        numbers.append(card.id.data1);
    return numbers;
}

TEST(CanvasLayoutTest, ReconcileKeepsTheCardsOfLiveAndKeptSessionsOnly)
{
    CanvasLayout layout;
    layout.extra.insert(u"zoom"_s, JSONValue(0.5));
    CanvasCard terminal = podTestCard(4, 3, CanvasCard::terminalKind, { 2000, 0, 380, 260 });
    terminal.port = 3000;
    terminal.extra.insert(u"pinned"_s, JSONValue(true));
    layout.cards = { podTestCard(1, 1, CanvasCard::sessionKind, { 0, 0, 330, 400 }),
        podTestCard(2, 2, CanvasCard::sessionKind, { 1000, 0, 330, 400 }),
        podTestCard(3, 1, CanvasCard::previewKind, { 0, 1000, 420, 300 }), terminal };

    // Session 1 is live and has its chat; 2 is gone; 3 is only kept, so its terminal stays
    // but it gets no chat.
    const CanvasLayout result
        = Canvas::reconcile(layout, { podTestId(101) }, { podTestId(103) }, { -500, -500, 800, 600 }, podTestIds());
    EXPECT_EQ(podTestNumbers(result), (QList<uint> { 1, 3, 4 }));
    EXPECT_EQ(result.cards.at(2), terminal);
    EXPECT_EQ(result.extra, layout.extra);

    const CanvasLayout none = Canvas::reconcile(layout, {}, {}, {}, podTestIds());
    EXPECT_TRUE(none.cards.isEmpty());
    EXPECT_EQ(none.extra, layout.extra);
}

TEST(CanvasLayoutTest, ReconcileGivesEachLiveSessionWithoutAChatOneLeftToRight)
{
    CanvasLayout layout;
    // Session 1 has a preview but no chat; 2 has its chat. A card of another kind never
    // stands in for the chat.
    layout.cards = { podTestCard(1, 1, CanvasCard::previewKind, { 5000, 5000, 420, 300 }),
        podTestCard(2, 2, CanvasCard::sessionKind, { 6000, 5000, 330, 400 }),
        podTestCard(3, 4, u"note", { 7000, 5000, 100, 100 }) };

    const CanvasLayout result
        = Canvas::reconcile(layout, { podTestId(101), podTestId(102), podTestId(103), podTestId(101), podTestId(104) },
            {}, { 100, 50, 0, 0 }, podTestIds());

    ASSERT_EQ(podTestNumbers(result), (QList<uint> { 1, 2, 3, 901, 902, 903 }));
    const struct
    {
        uint session;
        CanvasRect frame;
    } expected[] = {
        // Aimed at (305, 290): the corner snaps to (140, 100).
        { 101, { 140, 100, 330, 400 } },
        // Aimed a gap right of the first, at its middle height: (675, 300) gives (520, 100).
        { 103, { 520, 100, 330, 400 } },
        { 104, { 900, 100, 330, 400 } },
    };
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CanvasCard &card = result.cards.at(3 + i);
        EXPECT_EQ(card.session, podTestId(expected[i].session));
        EXPECT_EQ(card.kind, u"session"_s);
        EXPECT_TRUE(card.leadsGroup());
        EXPECT_EQ(card.frame, expected[i].frame);
        EXPECT_EQ(card.port, std::nullopt);
        EXPECT_EQ(card.path, std::nullopt);
        EXPECT_EQ(card.terminal, std::nullopt);
        EXPECT_TRUE(card.extra.isEmpty());
    }

    // Reconciling again adds nothing: every live session now has its chat.
    EXPECT_EQ(Canvas::reconcile(result, { podTestId(101), podTestId(103), podTestId(104) }, { podTestId(102) },
                  { 100, 50, 0, 0 }, podTestIds()),
        result);
}

TEST(CanvasLayoutTest, ReconcilePlacesNewChatsClearOfEveryCard)
{
    CanvasLayout layout;
    // A preview right where the first chat is aimed.
    const CanvasRect blocking { 0, 0, 800, 600 };
    layout.cards = { podTestCard(1, 1, CanvasCard::previewKind, blocking) };

    const CanvasLayout result
        = Canvas::reconcile(layout, { podTestId(101), podTestId(102) }, {}, { 0, 0, 1000, 700 }, podTestIds());

    ASSERT_EQ(result.cards.size(), 3);
    const CanvasRect first = result.cards.at(1).frame;
    const CanvasRect second = result.cards.at(2).frame;
    EXPECT_EQ(first, Canvas::place(Canvas::sessionSize, { 205, 240 }, { blocking }));
    EXPECT_EQ(second, Canvas::place(Canvas::sessionSize, { first.maxX() + 205, first.y + 200 }, { blocking, first }));
    // At least 20 from every other card: grown by 10 each, they still do not overlap.
    EXPECT_FALSE(first.insetBy(-10).intersects(blocking.insetBy(-10)));
    EXPECT_FALSE(second.insetBy(-10).intersects(blocking.insetBy(-10)));
    EXPECT_FALSE(second.insetBy(-10).intersects(first.insetBy(-10)));
}

TEST(CanvasLayoutTest, PodCardSizes)
{
    EXPECT_EQ(Canvas::sessionSize, (CanvasSize { 330, 400 }));
    EXPECT_EQ(Canvas::previewSize, (CanvasSize { 420, 300 }));
    EXPECT_EQ(Canvas::terminalSize, (CanvasSize { 380, 260 }));
}

} // namespace
