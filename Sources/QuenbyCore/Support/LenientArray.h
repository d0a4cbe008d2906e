#pragma once

#include "Support/JSONTape.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The list a member holds, keeping only the elements that read: a missing, null or non-array
// member gives an empty list, and an element that does not read is skipped without
// costing the others. `T` offers `static std::optional<T> fromJSON(const std::optional<JSONValue> &)`.
template<typename T> [[nodiscard]] QList<T> lenientArray(const std::optional<JSONValue> &value)
{
    QList<T> result;
    if (!value)
        return result;
    const std::optional<JSONValue::Array> elements = value->array();
    if (!elements)
        return result;
    for (const JSONValue &element : *elements) {
        if (std::optional<T> read = T::fromJSON(element))
            result.append(std::move(*read));
    }
    return result;
}

// The list under `key` of an object, read as above.
template<typename T> [[nodiscard]] QList<T> lenientArray(const JSONValue &object, const QString &key)
{
    return lenientArray<T>(object.member(key));
}

// The same over a value on a JSONTape, element for element as its JSONValue would read. `T`
// offers `static std::optional<T> fromTape(const std::optional<JSONTape::Value> &)`.
template<typename T> [[nodiscard]] QList<T> lenientArray(const std::optional<JSONTape::Value> &value)
{
    QList<T> result;
    if (!value || value->kind() != JSONTape::Kind::Array)
        return result;
    for (const JSONTape::Value element : value->elements()) {
        if (std::optional<T> read = T::fromTape(element))
            result.append(std::move(*read));
    }
    return result;
}

template<typename T> [[nodiscard]] QList<T> lenientArray(const JSONTape::Value &object, QStringView key)
{
    return lenientArray<T>(object.member(key));
}

// One record, by the reader for the kind of value it comes in, for readings written once for
// both kinds.
template<typename T> [[nodiscard]] std::optional<T> recordFrom(const std::optional<JSONValue> &value)
{
    return T::fromJSON(value);
}

template<typename T> [[nodiscard]] std::optional<T> recordFrom(const std::optional<JSONTape::Value> &value)
{
    return T::fromTape(value);
}

} // namespace quenby
