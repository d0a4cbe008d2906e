/*
 * Turns a board's unsaved edits into a JSON object and back, and trims them to the size kept on
 * this computer. Reading gives up on the whole record at the first part of the wrong type. Writing
 * does not trim, so a caller that wants the bound calls kept before json.
 */
#include "Board/BoardSyncUnsaved.h"

#include "Support/JSONValue.h"
#include "Support/JsonRead.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

JSONValue unsavedIdArray(const QSet<QUuid> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const QUuid &id : ids)
        texts.append(id.toString(QUuid::WithoutBraces).toUpper());
    // A set has no fixed order, so the texts are sorted to make equal sets give equal arrays.
    std::sort(texts.begin(), texts.end());
    JSONValue::Array array;
    array.reserve(texts.size());
    for (const QString &text : std::as_const(texts))
        array.append(JSONValue(text));
    return JSONValue(std::move(array));
}

std::optional<QSet<QUuid>> unsavedIdSet(const std::optional<JSONValue> &value)
{
    // A missing key ends like a value that is no array, while an empty array is a valid empty set.
    const std::optional<JSONValue::Array> array = value ? value->array() : std::nullopt;
    if (!array)
        return std::nullopt;
    QSet<QUuid> ids;
    for (const JSONValue &element : *array) {
        const std::optional<QString> text = element.string();
        const std::optional<QUuid> id = text ? JsonRead::parseUuid(*text) : std::nullopt;
        // One unreadable id fails the whole set; skipping it would silently forget an edit.
        if (!id)
            return std::nullopt;
        ids.insert(*id);
    }
    return ids;
}

} // namespace

JSONValue BoardSyncUnsaved::json() const
{
    JSONValue::Object object;
    object.insert(u"layout"_s, layout.json());
    object.insert(u"version"_s, JSONValue(version));
    object.insert(u"changed"_s, unsavedIdArray(changed));
    object.insert(u"removed"_s, unsavedIdArray(removed));
    return JSONValue(std::move(object));
}

BoardSyncUnsaved BoardSyncUnsaved::kept() const
{
    BoardSyncUnsaved local { .layout = layout.kept(), .version = version, .changed = {}, .removed = {} };
    // Walking the trimmed layout drops changed ids whose card was cut, so the set never names a
    // card the record lacks.
    for (const BoardCard &card : std::as_const(local.layout.cards)) {
        if (changed.contains(card.id))
            local.changed.insert(card.id);
    }
    QList<QUuid> gone(removed.cbegin(), removed.cend());
    std::sort(gone.begin(), gone.end());
    // The minimum keeps resize from growing a short list, which would pad it with null ids.
    gone.resize(std::min(gone.size(), BoardLayout::keptCards));
    local.removed = QSet<QUuid>(gone.cbegin(), gone.cend());
    return local;
}

std::optional<BoardSyncUnsaved> BoardSyncUnsaved::fromJSON(const JSONValue &json)
{
    const std::optional<JSONValue> layoutValue = json.member(u"layout"_s);
    // The type is checked here because the BoardLayout::fromJSON call below yields a plain layout,
    // with no failure to test.
    if (!layoutValue || !layoutValue->object())
        return std::nullopt;
    const std::optional<JSONValue> versionValue = json.member(u"version"_s);
    const std::optional<qint64> version = versionValue ? versionValue->integer() : std::nullopt;
    if (!version)
        return std::nullopt;
    std::optional<QSet<QUuid>> changed = unsavedIdSet(json.member(u"changed"_s));
    std::optional<QSet<QUuid>> removed = unsavedIdSet(json.member(u"removed"_s));
    if (!changed || !removed)
        return std::nullopt;
    return BoardSyncUnsaved {
        .layout = BoardLayout::fromJSON(layoutValue),
        .version = *version,
        .changed = std::move(*changed),
        .removed = std::move(*removed),
    };
}

} // namespace quenby
