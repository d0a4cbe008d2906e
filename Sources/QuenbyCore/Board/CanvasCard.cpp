/*
 * Turns a canvas card into JSON and back while carrying along keys it does not know. Reading goes
 * through small member helpers that give nothing for an absent or irregular value; fromJSON
 * rejects the card if a required one is missing, holds the frame within the canvas and keeps the
 * leftover keys in extra. Writing starts from those leftovers and puts the typed fields on top.
 */
#include "CanvasCard.h"

#include "Board/Canvas.h"
#include "Support/JsonRead.h"

#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

std::optional<QString> stringMember(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return std::nullopt;
    return it->string();
}

std::optional<QUuid> uuidMember(const JSONValue::Object &object, const QString &key)
{
    const auto text = stringMember(object, key);
    if (!text)
        return std::nullopt;
    return JsonRead::parseUuid(*text);
}

// A non-finite number counts as missing here, so the card is rejected before Canvas::held could
// turn that number into 0.
std::optional<double> finiteMember(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return std::nullopt;
    const auto number = it->number();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// The range is tested before the fraction is cut, so 80.9 becomes 80 while 0.5 and 65535.5 give
// nothing. The test also keeps the cast to int within range.
std::optional<int> portMember(const JSONValue::Object &object)
{
    const auto number = finiteMember(object, u"port"_s);
    if (!number || *number < 1 || *number > 65535)
        return std::nullopt;
    return static_cast<int>(std::trunc(*number));
}

QString cardIdText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

const std::array<QString, 10> &CanvasCard::knownKeys()
{
    static const std::array<QString, 10> keys { u"id"_s, u"kind"_s, u"session"_s, u"x"_s, u"y"_s, u"w"_s, u"h"_s,
        u"port"_s, u"path"_s, u"terminal"_s };
    return keys;
}

std::optional<CanvasCard> CanvasCard::fromJSON(const JSONValue &json)
{
    const auto object = json.object();
    if (!object)
        return std::nullopt;
    const auto id = uuidMember(*object, u"id"_s);
    const auto kind = stringMember(*object, u"kind"_s);
    const auto session = uuidMember(*object, u"session"_s);
    const auto x = finiteMember(*object, u"x"_s);
    const auto y = finiteMember(*object, u"y"_s);
    const auto w = finiteMember(*object, u"w"_s);
    const auto h = finiteMember(*object, u"h"_s);
    if (!id || !kind || kind->isEmpty() || !session || !x || !y || !w || !h)
        return std::nullopt;

    CanvasCard card;
    card.id = *id;
    card.kind = *kind;
    card.session = *session;
    card.frame = Canvas::held(CanvasRect { *x, *y, *w, *h });
    card.port = portMember(*object);
    card.path = stringMember(*object, u"path"_s);
    card.terminal = stringMember(*object, u"terminal"_s);
    card.extra = *object;
    // Known keys go even when their value was refused: a port of 0 leaves card.port empty and is
    // not kept in extra, so json() writes no port at all.
    for (const QString &key : knownKeys())
        card.extra.remove(key);
    return card;
}

JSONValue CanvasCard::json() const
{
    JSONValue::Object object = extra;
    // A stale copy of a known key in `extra` must not outlive an absent field.
    for (const QString &key : knownKeys())
        object.remove(key);
    object.insert(u"id"_s, JSONValue(cardIdText(id)));
    object.insert(u"kind"_s, JSONValue(kind));
    object.insert(u"session"_s, JSONValue(cardIdText(session)));
    object.insert(u"x"_s, JSONValue(frame.x));
    object.insert(u"y"_s, JSONValue(frame.y));
    object.insert(u"w"_s, JSONValue(frame.w));
    object.insert(u"h"_s, JSONValue(frame.h));
    if (port)
        object.insert(u"port"_s, JSONValue(*port));
    if (path)
        object.insert(u"path"_s, JSONValue(*path));
    if (terminal)
        object.insert(u"terminal"_s, JSONValue(*terminal));
    return JSONValue(std::move(object));
}

// Upper case here but lower case in json(), so compare this text only with other group() results,
// not with a stored session id.
QString CanvasCard::group() const
{
    return session.toString(QUuid::WithoutBraces).toUpper();
}

bool CanvasCard::leadsGroup() const
{
    return kind == sessionKind;
}

} // namespace quenby
