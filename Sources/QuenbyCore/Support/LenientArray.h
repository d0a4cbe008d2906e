#pragma once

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

} // namespace quenby
