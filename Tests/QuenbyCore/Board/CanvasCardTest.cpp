#include "Board/CanvasCard.h"

#include "Board/Canvas.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QByteArray kCardId = "6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10";
const QByteArray kSessionId = "a3b4c5d6-e7f8-4a1b-8c2d-3e4f5a6b7c8d";

// A well-formed card with one member replaced (or removed when `value` is empty).
JSONValue cardWith(const QString &key, const QByteArray &value)
{
    auto object = JSONValue::fromJSON(R"({"id":")" + kCardId + R"(","kind":"preview","session":")" + kSessionId
        + R"(","x":10,"y":-20.5,"w":420,"h":300})")
                      .object()
                      .value();
    if (value.isEmpty())
        object.remove(key);
    else
        object.insert(key, JSONValue::fromJSON(value));
    return JSONValue(object);
}

TEST(CanvasCardTest, ReadsTheKnownKeysAndKeepsTheRest)
{
    const auto card = CanvasCard::fromJSON(JSONValue::fromJSON(
        R"({"id":"6F1C2A9E-0B7D-4C1E-9A3F-2D5E8B7C4A10","kind":"terminal","session":")" + kSessionId
        + R"(","x":1,"y":2,"w":380,"h":260,"port":8080,"path":"/srv","terminal":"t1","pinned":true,"tint":{"hue":3}})"));

    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->id, QUuid::fromString(QString::fromLatin1(kCardId)));
    EXPECT_EQ(card->kind, u"terminal"_s);
    EXPECT_EQ(card->session, QUuid::fromString(QString::fromLatin1(kSessionId)));
    EXPECT_EQ(card->frame, (CanvasRect { 1, 2, 380, 260 }));
    EXPECT_EQ(card->port, 8080);
    EXPECT_EQ(card->path, u"/srv"_s);
    EXPECT_EQ(card->terminal, u"t1"_s);
    EXPECT_EQ(card->extra.keys(), (QStringList { u"pinned"_s, u"tint"_s }));
    EXPECT_EQ(card->extra.value(u"tint"_s).toJSON(), R"({"hue":3})");
}

TEST(CanvasCardTest, AFrameIsHeldWithinTheCanvasAndTheLargestCard)
{
    struct Case
    {
        const char *what;
        QString key;
        QByteArray value;
        CanvasRect frame;
    };
    const QList<Case> cases {
        { "a width as wide as the canvas reaches", u"w"_s, "100000", { 10, -20.5, Canvas::maximumSize.w, 300 } },
        { "a height as tall as the canvas reaches", u"h"_s, "1e12", { 10, -20.5, 420, Canvas::maximumSize.h } },
        { "x far left", u"x"_s, "-1e300", { -Canvas::reach, -20.5, 420, 300 } },
        { "a frame within the bounds is kept", u"w"_s, "1200", { 10, -20.5, 1200, 300 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto card = CanvasCard::fromJSON(cardWith(c.key, c.value));
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(card->frame, c.frame);
    }
}

TEST(CanvasCardTest, RefusesCardsThatBreakTheRequiredRules)
{
    const struct
    {
        const char *name;
        QString key;
        QByteArray value;
    } cases[] = {
        { "id missing", u"id"_s, {} },
        { "id not a UUID", u"id"_s, R"("card-1")" },
        { "kind empty", u"kind"_s, R"("")" },
        { "kind not text", u"kind"_s, "3" },
        { "session missing", u"session"_s, {} },
        { "session not a UUID", u"session"_s, R"("nope")" },
        { "x missing", u"x"_s, {} },
        { "y as text", u"y"_s, R"("2")" },
        { "w null", u"w"_s, "null" },
        { "h an object", u"h"_s, "{}" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CanvasCard::fromJSON(cardWith(c.key, c.value)).has_value());
    }
    EXPECT_FALSE(CanvasCard::fromJSON(JSONValue(u"card"_s)).has_value());
    EXPECT_TRUE(CanvasCard::fromJSON(cardWith(u"kind"_s, R"("note")")).has_value());
}

TEST(CanvasCardTest, IrregularOptionalKeysAreLeftOutWithoutRejectingTheCard)
{
    const struct
    {
        QByteArray port;
        std::optional<int> expected;
    } ports[] = {
        { "0", std::nullopt },
        { "70000", std::nullopt },
        { R"("8080")", std::nullopt },
        { "-1", std::nullopt },
        { "0.5", std::nullopt },
        { "65535.5", std::nullopt },
        { "3000.7", 3000 },
        { "1", 1 },
        { "65535", 65535 },
    };
    for (const auto &p : ports) {
        SCOPED_TRACE(p.port.constData());
        const auto card = CanvasCard::fromJSON(cardWith(u"port"_s, p.port));
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(card->port, p.expected);
        EXPECT_FALSE(card->extra.contains(u"port"_s));
    }

    const auto card = CanvasCard::fromJSON(cardWith(u"path"_s, "12"));
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->path, std::nullopt);
    EXPECT_FALSE(card->extra.contains(u"path"_s));
}

TEST(CanvasCardTest, WritesLowerCaseIdsAndOnlyThePresentOptionalKeys)
{
    CanvasCard card;
    card.id = QUuid::fromString(u"6F1C2A9E-0B7D-4C1E-9A3F-2D5E8B7C4A10"_s);
    card.kind = u"session"_s;
    card.session = QUuid::fromString(QString::fromLatin1(kSessionId).toUpper());
    card.frame = { 10, 20, 330, 400.5 };
    card.terminal = u"t2"_s;
    card.extra.insert(u"pinned"_s, JSONValue(true));
    // Stale copies of known keys must not survive the fields.
    card.extra.insert(u"kind"_s, JSONValue(u"old"_s));
    card.extra.insert(u"port"_s, JSONValue(22));

    EXPECT_EQ(card.json().toJSON(),
        R"({"h":400.5,"id":"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10","kind":"session","pinned":true,)"
        R"("session":")"
            + kSessionId + R"(","terminal":"t2","w":330,"x":10,"y":20})");
}

TEST(CanvasCardTest, ReadingWhatWasWrittenGivesTheSameCard)
{
    const auto card = CanvasCard::fromJSON(cardWith(u"note"_s, R"({"a":[1,2.5,"x",null]})"));
    ASSERT_TRUE(card.has_value());

    EXPECT_EQ(CanvasCard::fromJSON(card->json()), card);
}

} // namespace

TEST(CanvasCardTest, GroupsBySessionAndTheSessionCardLeads)
{
    CanvasCard card;
    card.session = QUuid::fromString(QString::fromLatin1(kSessionId));
    card.kind = u"preview"_s;
    EXPECT_EQ(card.group(), QString::fromLatin1(kSessionId).toUpper());
    EXPECT_FALSE(card.leadsGroup());
    card.kind = u"session"_s;
    EXPECT_TRUE(card.leadsGroup());
    card.kind = u"Session"_s;
    EXPECT_FALSE(card.leadsGroup());
    card.kind = u"note"_s;
    EXPECT_FALSE(card.leadsGroup());
}
