#include "CanvasLayout.h"

#include "Board/Canvas.h"
#include "Support/DecodingError.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CanvasLayout CanvasLayout::fromJSON(const JSONValue &json)
{
    auto object = json.object();
    if (!object)
        return {};
    CanvasLayout layout;
    if (const auto cards = object->value(u"cards"_s).array()) {
        for (const JSONValue &element : *cards) {
            if (auto card = CanvasCard::fromJSON(element))
                layout.cards.append(std::move(*card));
        }
    }
    object->remove(u"cards"_s);
    object->remove(u"v"_s);
    layout.extra = std::move(*object);
    return layout;
}

CanvasLayout CanvasLayout::decode(const QByteArray &text)
{
    try {
        return fromJSON(JSONValue::fromJSON(text));
    } catch (const DecodingError &) {
        return {};
    }
}

JSONValue CanvasLayout::json() const
{
    JSONValue::Object object = extra;
    object.insert(u"v"_s, JSONValue(1));
    JSONValue::Array array;
    array.reserve(cards.size());
    for (const CanvasCard &card : cards)
        array.append(card.json());
    object.insert(u"cards"_s, JSONValue(std::move(array)));
    return JSONValue(std::move(object));
}

QByteArray CanvasLayout::encode() const
{
    return json().toJSON();
}

namespace Canvas {

CanvasLayout reconcile(const CanvasLayout &layout, const QList<QUuid> &sessions, const QSet<QUuid> &keep,
    const CanvasRect &view, const std::function<QUuid()> &newId)
{
    QSet<QUuid> live(sessions.cbegin(), sessions.cend());
    live.unite(keep);

    CanvasLayout result;
    result.extra = layout.extra;
    QSet<QUuid> chatted;
    QList<CanvasRect> taken;
    for (const CanvasCard &card : layout.cards) {
        if (!live.contains(card.session))
            continue;
        result.cards.append(card);
        taken.append(card.frame);
        if (card.kind == CanvasCard::sessionKind)
            chatted.insert(card.session);
    }

    // Aimed so the first new chat's top-left corner sits one gap in from the view's corner,
    // and each next one a gap to the right of the last, at the same middle height.
    CanvasPoint cursor { view.x, view.y + gap + sessionSize.h / 2 };
    for (const QUuid &session : sessions) {
        // Marked as it gets its card, so a session listed twice gets one chat.
        if (chatted.contains(session))
            continue;
        chatted.insert(session);
        const CanvasRect frame = place(sessionSize, { cursor.x + gap + sessionSize.w / 2, cursor.y }, taken);
        CanvasCard card;
        card.id = newId();
        card.kind = CanvasCard::sessionKind.toString();
        card.session = session;
        card.frame = frame;
        result.cards.append(card);
        taken.append(frame);
        cursor = { frame.x + frame.w, frame.y + frame.h / 2 };
    }
    return result;
}

} // namespace Canvas
} // namespace quenby
