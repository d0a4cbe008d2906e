/*
 * Converts a board's layout between JSON and placed cards, and cuts it down for the local copy.
 * fromJSON splits the document into `cards`, `unreadable` and `extra`, and json() joins them
 * again; encode and decode wrap that pair as text. kept() is the lossy step, so its result does
 * not stand in for the full layout.
 */
#include "BoardLayout.h"

#include "Support/DecodingError.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

BoardLayout BoardLayout::fromJSON(const std::optional<JSONValue> &json)
{
    BoardLayout layout;
    const std::optional<JSONValue::Object> object = json ? json->object() : std::nullopt;
    if (!object)
        return layout;
    layout.extra = *object;
    // json() writes these two keys itself, so `extra` must not hold them as well.
    layout.extra.remove(u"cards"_s);
    layout.extra.remove(u"v"_s);

    const std::optional<JSONValue::Array> entries = object->value(u"cards"_s).array();
    if (!entries)
        return layout;
    for (const JSONValue &entry : *entries) {
        std::optional<BoardCard> card = BoardCard::fromJSON(entry);
        if (card && !card->isAgentTool())
            layout.cards.append(std::move(*card));
        else
            layout.unreadable.append(entry);
    }
    return layout;
}

JSONValue BoardLayout::json() const
{
    JSONValue::Array entries;
    entries.reserve(cards.size() + unreadable.size());
    for (const BoardCard &card : cards)
        entries.append(card.json());
    // The entries are regrouped: cards read as A, unreadable, B are written as A, B, unreadable.
    entries.append(unreadable);
    JSONValue::Object object = extra;
    object.insert(u"v"_s, JSONValue(1));
    object.insert(u"cards"_s, JSONValue(std::move(entries)));
    return JSONValue(std::move(object));
}

BoardLayout BoardLayout::kept() const
{
    BoardLayout local;
    local.cards.reserve(std::min(cards.size(), keptCards));
    for (const BoardCard &card : cards) {
        // The limit counts cards kept, not cards looked at, so one skipped for its long text takes
        // no place.
        if (local.cards.size() == keptCards)
            break;
        if (card.kind.size() > keptTextLength || card.agent.size() > keptTextLength)
            continue;
        BoardCard kept = card;
        kept.extra = {};
        const JSONValue zoom = card.extra.value(BoardCard::zoomKey.toString());
        if (zoom.number())
            kept.extra.insert(BoardCard::zoomKey.toString(), zoom);
        local.cards.append(std::move(kept));
    }
    qsizetype room = keptUnreadableBytes;
    for (const JSONValue &entry : unreadable) {
        room -= entry.toJSON().size();
        // The first entry that does not fit ends the copy, even if later ones are smaller. With
        // 65536 bytes of room, sizes 40000, 30000 and 10 keep just the first; an entry that uses
        // the room up exactly is still kept.
        if (room < 0)
            break;
        local.unreadable.append(entry);
    }
    return local;
}

QByteArray BoardLayout::encode() const
{
    return json().toJSON();
}

BoardLayout BoardLayout::decode(const QByteArray &data)
{
    try {
        return fromJSON(JSONValue::fromJSON(data));
    } catch (const DecodingError &) {
        return {};
    }
}

} // namespace quenby
