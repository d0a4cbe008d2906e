#include "CanvasLayout.h"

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

} // namespace quenby
