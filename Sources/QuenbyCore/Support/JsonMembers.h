#pragma once

#include "Support/JSONValue.h"

#include <QString>

#include <optional>

namespace quenby {

// Lenient member readers for records read from a JSONValue: a member that is missing, null or
// of another kind reads as nothing, and no kind is converted into another.

[[nodiscard]] inline std::optional<QString> stringMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    return value ? value->string() : std::nullopt;
}

[[nodiscard]] inline std::optional<bool> booleanMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    return value ? value->boolean() : std::nullopt;
}

[[nodiscard]] inline std::optional<JSONValue::Object> objectMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    return value ? value->object() : std::nullopt;
}

// A whole number below 9e15 in magnitude (JSONValue::lenientInt).
[[nodiscard]] inline std::optional<qint64> wholeMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    return value ? value->lenientInt() : std::nullopt;
}

} // namespace quenby
