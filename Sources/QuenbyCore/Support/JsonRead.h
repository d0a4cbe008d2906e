#pragma once

#include "Support/DecodingError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace quenby {

// Readers for records decoded the way a default JSON decoder reads them: keys match exactly,
// unknown keys are ignored, a required key that is missing, null or of another JSON kind
// fails the record, and an optional key may be missing or null but fails when it holds
// another kind. Every failure is a DecodingError naming the key.
namespace JsonRead {

// The bytes as one JSON object; anything else fails.
[[nodiscard]] QJsonObject object(const QByteArray &bytes);

[[nodiscard]] QString requiredString(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QString> optionalString(const QJsonObject &object, const QString &key);

// Integers are JSON numbers without a fractional part that fit 64 bits.
[[nodiscard]] qint64 requiredInteger(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key);

[[nodiscard]] double requiredDouble(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<double> optionalDouble(const QJsonObject &object, const QString &key);

[[nodiscard]] bool requiredBool(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<bool> optionalBool(const QJsonObject &object, const QString &key);

[[nodiscard]] QJsonObject requiredObject(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key);

[[nodiscard]] QJsonArray requiredArray(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QJsonArray> optionalArray(const QJsonObject &object, const QString &key);

// UUIDs in their hyphenated text form, either letter case.
[[nodiscard]] QUuid requiredUuid(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QUuid> optionalUuid(const QJsonObject &object, const QString &key);

[[nodiscard]] QStringList requiredStringList(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QStringList> optionalStringList(const QJsonObject &object, const QString &key);

// Single values, for elements of arrays; `path` names the value in the failure.
[[nodiscard]] QString string(const QJsonValue &value, const QString &path);
[[nodiscard]] qint64 integer(const QJsonValue &value, const QString &path);
[[nodiscard]] QJsonObject object(const QJsonValue &value, const QString &path);
[[nodiscard]] QUuid uuid(const QJsonValue &value, const QString &path);

// Parses a UUID in its canonical 36-character form; none for anything else.
[[nodiscard]] std::optional<QUuid> parseUuid(const QString &text);

// Decodes every element of an array with `decode(const QJsonValue &)`; the first element
// that fails fails the whole list, its path prefixed with the key and index.
template<typename Decode>
auto list(const QJsonArray &array, const QString &key, Decode decode) -> QList<decltype(decode(QJsonValue()))>
{
    QList<decltype(decode(QJsonValue()))> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        try {
            result.append(decode(array.at(i)));
        } catch (const DecodingError &error) {
            throw error.under(key + u'[' + QString::number(i) + u']');
        }
    }
    return result;
}

// Runs `decode` on a nested value and prefixes any failure with `key`.
template<typename Decode> auto nested(const QString &key, Decode decode) -> decltype(decode())
{
    try {
        return decode();
    } catch (const DecodingError &error) {
        throw error.under(key);
    }
}

} // namespace JsonRead
} // namespace quenby
