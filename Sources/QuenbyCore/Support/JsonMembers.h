#pragma once

#include "Support/JSONTape.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QString>

#include <cmath>
#include <optional>

namespace quenby {

// Lenient member readers for records read from a JSONValue: a member that is missing, null or
// of another kind reads as nothing, and no kind is converted into another. Records that are
// read from a JSONTape too have the same readers over a tape's value, which read alike.

[[nodiscard]] inline bool isObject(const JSONValue &value)
{
    return value.kind() == JSONValue::Kind::Object;
}

[[nodiscard]] inline bool isObject(const JSONTape::Value &value)
{
    return value.kind() == JSONTape::Kind::Object;
}

[[nodiscard]] inline std::optional<QString> stringMember(const JSONTape::Value &object, QStringView key)
{
    const std::optional<JSONTape::Value> value = object.member(key);
    return value ? value->string() : std::nullopt;
}

[[nodiscard]] inline std::optional<bool> booleanMember(const JSONTape::Value &object, QStringView key)
{
    const std::optional<JSONTape::Value> value = object.member(key);
    return value ? value->boolean() : std::nullopt;
}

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

// A finite number below 1e15 in magnitude, taken to the nearest whole number with halves away
// from zero (2.5 gives 3, -2.5 gives -3); any other number or kind reads as nothing.
[[nodiscard]] inline std::optional<qint64> roundedWholeMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    const std::optional<double> number = value ? value->number() : std::nullopt;
    if (!number || !std::isfinite(*number) || std::abs(*number) >= 1e15)
        return std::nullopt;
    return static_cast<qint64>(std::round(*number));
}

// A time the daemon sends as whole milliseconds since 1970-01-01 00:00:00 UTC, by the whole
// number rule above; no range test, so a negative count is a time before 1970.
[[nodiscard]] inline std::optional<QDateTime> epochMillisecondsMember(const JSONValue &object, const QString &key)
{
    const std::optional<qint64> milliseconds = wholeMember(object, key);
    return milliseconds ? std::optional(QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC)) : std::nullopt;
}

// A text member read as a kept word (`Word` is built from the text and never fails).
template<typename Word> [[nodiscard]] std::optional<Word> keptWordMember(const JSONValue &object, const QString &key)
{
    const std::optional<QString> text = stringMember(object, key);
    return text ? std::optional(Word(*text)) : std::nullopt;
}

} // namespace quenby
