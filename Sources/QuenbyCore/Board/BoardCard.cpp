/*
 * Reads a card from a board layout's JSON and writes it back. Reading refuses the whole card at
 * the first field that does not fit, holds the frame within the canvas, and sets aside the keys it
 * does not know. Writing starts from those keys and lays the card's own fields over them, so the
 * two directions must agree on the list in `known`.
 */
#include "BoardCard.h"

#include "Board/Canvas.h"
#include "Board/CanvasPlaceable.h"
#include "Support/JsonMembers.h"
#include "Support/JsonRead.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// Stops the build here, rather than inside the arranging templates, when a change to BoardCard
// breaks what the canvas needs.
static_assert(CanvasPlaceable<BoardCard>);

namespace {

// A missing key, a value that is not a number, and an infinity or NaN all come out as none.
std::optional<double> boardCardCoordinate(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    const std::optional<double> number = value ? value->number() : std::nullopt;
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<BoardCard> BoardCard::fromJSON(const JSONValue &json)
{
    const std::optional<JSONValue::Object> object = json.object();
    if (!object)
        return std::nullopt;
    const std::optional<QString> idText = stringMember(json, u"id"_s);
    // JsonRead::parseUuid holds the text to the plain form first: QUuid alone also takes braces.
    const std::optional<QUuid> id = idText ? JsonRead::parseUuid(*idText) : std::nullopt;
    if (!id)
        return std::nullopt;
    const std::optional<QString> kind = stringMember(json, u"kind"_s);
    if (!kind || kind->isEmpty())
        return std::nullopt;
    const std::optional<QString> agent = stringMember(json, u"agent"_s);
    if (!agent || agent->isEmpty())
        return std::nullopt;
    const std::optional<double> x = boardCardCoordinate(json, u"x"_s);
    const std::optional<double> y = boardCardCoordinate(json, u"y"_s);
    const std::optional<double> w = boardCardCoordinate(json, u"w"_s);
    const std::optional<double> h = boardCardCoordinate(json, u"h"_s);
    // One bad coordinate drops the card; no default place is made up for it.
    if (!x || !y || !w || !h)
        return std::nullopt;

    BoardCard card;
    card.id = *id;
    card.kind = *kind;
    card.agent = *agent;
    card.frame = Canvas::held(CanvasRect { *x, *y, *w, *h });
    card.extra = *object;
    // Equality compares `extra` too, so a known key left there would make two cards with the same
    // fields differ. A card that came with "zoom" keeps just that key here.
    for (const QStringView key : known)
        card.extra.remove(key.toString());
    return card;
}

JSONValue BoardCard::json() const
{
    JSONValue::Object object = extra;
    object.insert(u"id"_s, JSONValue(id.toString(QUuid::WithoutBraces).toLower()));
    object.insert(u"kind"_s, JSONValue(kind));
    object.insert(u"agent"_s, JSONValue(agent));
    object.insert(u"x"_s, JSONValue(frame.x));
    object.insert(u"y"_s, JSONValue(frame.y));
    object.insert(u"w"_s, JSONValue(frame.w));
    object.insert(u"h"_s, JSONValue(frame.h));
    return JSONValue(std::move(object));
}

} // namespace quenby
