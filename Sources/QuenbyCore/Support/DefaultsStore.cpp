/*
 * Builds the typed reads on the store's virtual value(): fetch once, then ask the JSONValue for
 * the wanted type. A missing key and a value of another type both end as nothing, so a caller who
 * must tell them apart has to use value() itself.
 */
#include "DefaultsStore.h"

namespace quenby {

std::optional<bool> DefaultsStore::boolean(const QString &key) const
{
    const std::optional<JSONValue> stored = value(key);
    return stored ? stored->boolean() : std::nullopt;
}

std::optional<QString> DefaultsStore::string(const QString &key) const
{
    const std::optional<JSONValue> stored = value(key);
    return stored ? stored->string() : std::nullopt;
}

std::optional<double> DefaultsStore::number(const QString &key) const
{
    const std::optional<JSONValue> stored = value(key);
    return stored ? stored->number() : std::nullopt;
}

std::optional<qint64> DefaultsStore::wholeNumber(const QString &key) const
{
    const std::optional<JSONValue> stored = value(key);
    // Asks integer(), not number(), so a stored 2.5 gives nothing here.
    return stored ? stored->integer() : std::nullopt;
}

std::optional<JSONValue::Array> DefaultsStore::array(const QString &key) const
{
    const std::optional<JSONValue> stored = value(key);
    return stored ? stored->array() : std::nullopt;
}

std::optional<JSONValue::Object> DefaultsStore::object(const QString &key) const
{
    const std::optional<JSONValue> stored = value(key);
    return stored ? stored->object() : std::nullopt;
}

} // namespace quenby
