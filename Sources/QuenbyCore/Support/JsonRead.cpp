/*
 * Turns parsed JSON into typed Qt values, throwing at the first one that does not fit. The
 * byte-level reader produces the object that the keyed readers then look into. Required readers
 * fetch their value through `present` and optional ones through `maybe`; both then check its kind,
 * several through the single-value readers that array elements use too. Each failure goes through
 * `fail`, with the key as its path. No state passes between calls, so fields can be read in any
 * order.
 */
#include "JsonRead.h"

#include "Support/JsonBytes.h"
#include "Support/WholeMatch.h"
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::JsonRead {
namespace {

// Never returns, so callers may use a value right after the check that guards it, as `integer`
// does when it dereferences `number`.
[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw DecodingError(path, reason);
}

QJsonValue present(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        fail(key, u"missing"_s);
    // A null gets its own reason, so the failure tells an absent key from one that was sent empty.
    if (it->isNull())
        fail(key, u"null where a value is required"_s);
    return *it;
}

// Missing and null both give nothing here; the kind is left to the caller, which still fails on a
// wrong one.
std::optional<QJsonValue> maybe(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

std::optional<qint64> exactInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Integers that fit 64 bits are held exactly; toVariant tells them from doubles.
    const QVariant variant = value.toVariant();
    // This has to come before the double path: 9223372036854775807 as a double rounds up to 2^63,
    // which the range test below would refuse.
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    // The bounds are -2^63, which fits, and 2^63, which does not, hence `<` below but `>=` above.
    // They also keep the cast defined, since converting an out-of-range double to qint64 is
    // undefined behaviour. So 5.5 and 1e19 give nothing, while -4.0 would give -4.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

QJsonObject object(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = JsonBytes::read(bytes, &error);
    // Tested before the kind, so malformed text reports the parser's own message. The path is
    // empty because no key has been reached yet.
    if (error.error != QJsonParseError::NoError)
        fail(QString(), u"not JSON: "_s + error.errorString());
    if (!document.isObject())
        fail(QString(), u"not a JSON object"_s);
    return document.object();
}

QString string(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        fail(path, u"not a string"_s);
    return value.toString();
}

qint64 integer(const QJsonValue &value, const QString &path)
{
    const auto number = exactInteger(value);
    if (!number)
        fail(path, u"not an integer"_s);
    return *number;
}

QJsonObject object(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        fail(path, u"not an object"_s);
    return value.toObject();
}

std::optional<QUuid> parseUuid(const QString &text)
{
    static const WholeMatch pattern(u"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"_s);
    // The pattern decides first because QUuid::fromString also takes other forms, such as text in
    // braces, and answers unreadable text with a null UUID instead of an error.
    if (!pattern.matches(text))
        return std::nullopt;
    return QUuid::fromString(text);
}

QUuid uuid(const QJsonValue &value, const QString &path)
{
    // A value of another kind fails inside `string` as "not a string"; only text of the wrong form
    // reaches "not a UUID".
    const auto parsed = parseUuid(string(value, path));
    if (!parsed)
        fail(path, u"not a UUID"_s);
    return *parsed;
}

QString requiredString(const QJsonObject &object, const QString &key)
{
    return string(present(object, key), key);
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    const auto value = maybe(object, key);
    if (!value)
        return std::nullopt;
    return string(*value, key);
}

qint64 requiredInteger(const QJsonObject &object, const QString &key)
{
    return integer(present(object, key), key);
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key)
{
    const auto value = maybe(object, key);
    if (!value)
        return std::nullopt;
    return integer(*value, key);
}

double requiredDouble(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = present(object, key);
    // True for whole numbers as well, so 3 reads as 3.0; integers beyond 2^53 may lose their last
    // digits.
    if (!value.isDouble())
        fail(key, u"not a number"_s);
    return value.toDouble();
}

std::optional<double> optionalDouble(const QJsonObject &object, const QString &key)
{
    const auto value = maybe(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isDouble())
        fail(key, u"not a number"_s);
    return value->toDouble();
}

bool requiredBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = present(object, key);
    if (!value.isBool())
        fail(key, u"not a boolean"_s);
    return value.toBool();
}

std::optional<bool> optionalBool(const QJsonObject &object, const QString &key)
{
    const auto value = maybe(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isBool())
        fail(key, u"not a boolean"_s);
    return value->toBool();
}

QJsonObject requiredObject(const QJsonObject &object, const QString &key)
{
    // The qualifier is needed because the parameter `object` hides the function of that name.
    return JsonRead::object(present(object, key), key);
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key)
{
    const auto value = maybe(object, key);
    if (!value)
        return std::nullopt;
    return JsonRead::object(*value, key);
}

QJsonArray requiredArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = present(object, key);
    if (!value.isArray())
        fail(key, u"not an array"_s);
    return value.toArray();
}

std::optional<QJsonArray> optionalArray(const QJsonObject &object, const QString &key)
{
    // An empty array is a value, so it comes back as an empty array and not as nothing.
    const auto value = maybe(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isArray())
        fail(key, u"not an array"_s);
    return value->toArray();
}

QUuid requiredUuid(const QJsonObject &object, const QString &key)
{
    return uuid(present(object, key), key);
}

std::optional<QUuid> optionalUuid(const QJsonObject &object, const QString &key)
{
    const auto value = maybe(object, key);
    if (!value)
        return std::nullopt;
    return uuid(*value, key);
}

QStringList requiredStringList(const QJsonObject &object, const QString &key)
{
    const QJsonArray array = requiredArray(object, key);
    // Elements are read with an empty path because `list` adds the key and index: for key `tags`
    // holding ["a", 5], the failure is placed under tags[1]. A null element fails too, as it is
    // not a string.
    return list(array, key, [](const QJsonValue &v) { return string(v, QString()); });
}

std::optional<QStringList> optionalStringList(const QJsonObject &object, const QString &key)
{
    const auto array = optionalArray(object, key);
    if (!array)
        return std::nullopt;
    return list(*array, key, [](const QJsonValue &v) { return string(v, QString()); });
}

} // namespace quenby::JsonRead
