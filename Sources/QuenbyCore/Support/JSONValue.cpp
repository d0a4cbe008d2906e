/*
 * Holds one JSON value in a tagged union and converts it to and from three other forms: JSON text,
 * Qt's JSON classes and QVariant trees. Text goes through Qt's classes both ways: fromJSON parses
 * and hands the result to fromQJsonValue, and toJSON serialises what toQJsonValue builds. The
 * conversions call themselves for nested arrays and objects, so a whole tree is copied node by
 * node. Integers and doubles are stored apart but count as one kind, so the number accessors and
 * the equality test have to look at both forms.
 */
#include "JSONValue.h"

#include "Support/DecodingError.h"
#include "Support/JsonBytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// 2^63 as a double: the first double that no longer fits a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

// Gives the integer a double stands for, or nothing when it has a fraction, is not finite or is
// out of range. The lower bound is inclusive because -2^63 fits a qint64, while 2^63 does not. The
// check has to come before the cast, since casting a double that is out of range is undefined
// behaviour.
std::optional<qint64> integralDouble(double d)
{
    if (!std::isfinite(d) || std::trunc(d) != d || d < -kInt64Limit || d >= kInt64Limit)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Works for QVariantMap and QVariantHash alike, as both iterators offer key() and value(). It is
// all or nothing: one member that fromVariant refuses drops the whole object, so no caller gets a
// partial one.
template<typename Dictionary> std::optional<JSONValue> objectFromVariants(const Dictionary &dictionary)
{
    JSONValue::Object object;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        auto converted = JSONValue::fromVariant(it.value());
        if (!converted)
            return std::nullopt;
        object.insert(it.key(), std::move(*converted));
    }
    return JSONValue(std::move(object));
}

} // namespace

JSONValue::JSONValue()
    : m_value(nullptr)
{ }

JSONValue::JSONValue(std::nullptr_t)
    : m_value(nullptr)
{ }

JSONValue::JSONValue(QString string)
    : m_value(std::move(string))
{ }

// Without this overload a u"..." literal would pick the bool constructor, because pointer to bool
// is a built-in conversion and is preferred to building a QString. The text must end in a zero
// character.
JSONValue::JSONValue(const char16_t *string)
    : m_value(QString::fromUtf16(string))
{ }

JSONValue::JSONValue(double number)
    : m_value(number)
{ }

JSONValue::JSONValue(qint64 integer)
    : m_value(integer)
{ }

// Keeps a plain literal such as JSONValue(3) from being ambiguous between the double, qint64 and
// bool constructors. The value is stored as a qint64, so there is no separate int case to handle
// elsewhere.
JSONValue::JSONValue(int integer)
    : m_value(qint64(integer))
{ }

JSONValue::JSONValue(bool boolean)
    : m_value(boolean)
{ }

// The list sits behind a shared pointer to const, so copying the value copies a pointer and the
// copies share one list that none of them can change. An empty list is still allocated and is not
// a null pointer.
JSONValue::JSONValue(Array array)
    : m_value(std::make_shared<const Array>(std::move(array)))
{ }

JSONValue::JSONValue(Object object)
    : m_value(std::make_shared<const Object>(std::move(object)))
{ }

JSONValue::Kind JSONValue::kind() const
{
    // The numbers are positions in Storage, declared in the header. Reordering or inserting an
    // alternative there means changing this switch and those in toQJsonValue and toVariant.
    // Positions 2 (qint64) and 3 (double) both answer Number.
    switch (m_value.index()) {
    case 0:
        return Kind::Null;
    case 1:
        return Kind::String;
    case 2:
    case 3:
        return Kind::Number;
    case 4:
        return Kind::Bool;
    case 5:
        return Kind::Array;
    default:
        return Kind::Object;
    }
}

std::optional<QString> JSONValue::string() const
{
    if (const auto *s = std::get_if<QString>(&m_value))
        return *s;
    return std::nullopt;
}

// An integer beyond 2^53 may be rounded here: 9007199254740993 comes back as 9007199254740992.0.
// Use integer() where the exact value matters.
std::optional<double> JSONValue::number() const
{
    if (const auto *i = std::get_if<qint64>(&m_value))
        return double(*i);
    if (const auto *d = std::get_if<double>(&m_value))
        return *d;
    return std::nullopt;
}

std::optional<qint64> JSONValue::integer() const
{
    if (const auto *i = std::get_if<qint64>(&m_value))
        return *i;
    if (const auto *d = std::get_if<double>(&m_value))
        return integralDouble(*d);
    return std::nullopt;
}

std::optional<qint64> JSONValue::lenientInt() const
{
    // The limit lies just below 2^53 (9007199254740992), up to which a double holds every whole
    // number exactly. It is exclusive on both sides: 8999999999999999 passes, 9000000000000000
    // does not, whether stored as an integer or a double.
    constexpr qint64 limit = 9'000'000'000'000'000;
    if (const auto *i = std::get_if<qint64>(&m_value)) {
        if (*i > -limit && *i < limit)
            return *i;
        return std::nullopt;
    }
    if (const auto *d = std::get_if<double>(&m_value)) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) >= double(limit))
            return std::nullopt;
        return static_cast<qint64>(*d);
    }
    return std::nullopt;
}

std::optional<bool> JSONValue::boolean() const
{
    if (const auto *b = std::get_if<bool>(&m_value))
        return *b;
    return std::nullopt;
}

// The first dereference reaches the shared pointer, the second the list. The caller gets its own
// copy, so changing it leaves this value as it was.
std::optional<JSONValue::Array> JSONValue::array() const
{
    if (const auto *a = std::get_if<std::shared_ptr<const Array>>(&m_value))
        return **a;
    return std::nullopt;
}

std::optional<JSONValue::Object> JSONValue::object() const
{
    if (const auto *o = std::get_if<std::shared_ptr<const Object>>(&m_value))
        return **o;
    return std::nullopt;
}

// Looks in the shared map directly and copies just the one member. A key that is present with a
// JSON null gives a null JSONValue, which differs from the empty optional for a missing key.
std::optional<JSONValue> JSONValue::member(const QString &key) const
{
    const auto *o = std::get_if<std::shared_ptr<const Object>>(&m_value);
    if (!o)
        return std::nullopt;
    const auto it = (*o)->constFind(key);
    if (it == (*o)->constEnd())
        return std::nullopt;
    return *it;
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Null:
        return true;
    case JSONValue::Kind::String:
        return std::get<QString>(a.m_value) == std::get<QString>(b.m_value);
    case JSONValue::Kind::Bool:
        return std::get<bool>(a.m_value) == std::get<bool>(b.m_value);
    case JSONValue::Kind::Number: {
        const auto *ai = std::get_if<qint64>(&a.m_value);
        const auto *bi = std::get_if<qint64>(&b.m_value);
        if (ai && bi)
            return *ai == *bi;
        // Two doubles compare as IEEE numbers, so a NaN does not equal even itself.
        if (!ai && !bi)
            return std::get<double>(a.m_value) == std::get<double>(b.m_value);
        // One exact integer against a double: equal only when the double is that integer.
        const qint64 exact = ai ? *ai : *bi;
        // The double is turned into an integer, not the other way round. Converting
        // 9007199254740993 to double would round it to 9007199254740992.0 and make the two look
        // equal; compared as integers they differ.
        const auto asInteger = integralDouble(ai ? std::get<double>(b.m_value) : std::get<double>(a.m_value));
        return asInteger && *asInteger == exact;
    }
    case JSONValue::Kind::Array:
        // Compares the lists themselves, not the pointers, so separately built arrays with equal
        // elements are equal.
        return *std::get<std::shared_ptr<const JSONValue::Array>>(a.m_value)
            == *std::get<std::shared_ptr<const JSONValue::Array>>(b.m_value);
    case JSONValue::Kind::Object:
        return *std::get<std::shared_ptr<const JSONValue::Object>>(a.m_value)
            == *std::get<std::shared_ptr<const JSONValue::Object>>(b.m_value);
    }
    return false;
}

JSONValue JSONValue::fromJSON(const QByteArray &text)
{
    // QJsonDocument refuses a scalar at the top level; wrapping the text in an array lets
    // it read any single value, and the length check refuses "1,2" and empty text.
    // A leading byte-order mark is fine before a document but garbage inside the wrapper,
    // so it is dropped first.
    constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    const QByteArrayView body = text.startsWith(byteOrderMark) ? QByteArrayView(text).sliced(3) : QByteArrayView(text);
    QByteArray wrapped;
    // Room for the text and the two brackets.
    wrapped.reserve(body.size() + 2);
    wrapped.append('[').append(body).append(']');
    QJsonParseError error;
    const QJsonDocument document = JsonBytes::read(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw DecodingError(QString(), u"not one JSON value"_s);
    return fromQJsonValue(document.array().at(0));
}

QByteArray JSONValue::toJSON() const
{
    // Serialise inside an array so scalars work too, then strip the brackets.
    const QJsonArray holder { toQJsonValue() };
    QByteArray text = JsonBytes::write(QJsonDocument(holder), QJsonDocument::Compact);
    // Removes the first and last byte: "[3]" has three bytes, and mid(1, 1) leaves "3". This
    // relies on the compact format, which puts no spaces or line breaks around the brackets.
    return text.mid(1, text.size() - 2);
}

JSONValue JSONValue::fromQJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return JSONValue();
    case QJsonValue::Bool:
        return JSONValue(value.toBool());
    case QJsonValue::Double: {
        // The parser keeps integers that fit 64 bits as integers; toVariant tells them apart.
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong)
            return JSONValue(variant.toLongLong());
        return JSONValue(value.toDouble());
    }
    case QJsonValue::String:
        return JSONValue(value.toString());
    case QJsonValue::Array: {
        const QJsonArray source = value.toArray();
        Array array;
        array.reserve(source.size());
        for (const QJsonValue &element : source)
            array.append(fromQJsonValue(element));
        return JSONValue(std::move(array));
    }
    case QJsonValue::Object: {
        const QJsonObject source = value.toObject();
        Object object;
        // Inserting into a QMap sorts the keys, whatever order the source lists them in.
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(it.key(), fromQJsonValue(it.value()));
        return JSONValue(std::move(object));
    }
    }
    return JSONValue();
}

QJsonValue JSONValue::toQJsonValue() const
{
    switch (m_value.index()) {
    case 0:
        return QJsonValue(QJsonValue::Null);
    case 1:
        return QJsonValue(std::get<QString>(m_value));
    case 2:
        // Passed as a qint64, not as a double, so all 64 bits reach the writer.
        return QJsonValue(std::get<qint64>(m_value));
    case 3:
        // Infinity and NaN have no JSON form, and Qt's writer puts null for them, so such a number
        // does not survive a trip through text.
        return QJsonValue(std::get<double>(m_value));
    case 4:
        return QJsonValue(std::get<bool>(m_value));
    case 5: {
        QJsonArray array;
        for (const JSONValue &element : *std::get<std::shared_ptr<const Array>>(m_value))
            array.append(element.toQJsonValue());
        return array;
    }
    default: {
        QJsonObject object;
        const Object &source = *std::get<std::shared_ptr<const Object>>(m_value);
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(it.key(), it.value().toQJsonValue());
        return object;
    }
    }
}

std::optional<JSONValue> JSONValue::fromVariant(const QVariant &value)
{
    // Matches the exact type held and tries no conversions, so a QStringList or QByteArray ends in
    // the default case. So does an invalid QVariant: only one holding nullptr counts as JSON null.
    switch (value.typeId()) {
    case QMetaType::QString:
        return JSONValue(value.toString());
    case QMetaType::Bool:
        return JSONValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return JSONValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Values up to 2^63 - 1 stay exact. From 2^63 on they become doubles and may be rounded:
        // 18446744073709551615 turns into 18446744073709551616.0.
        if (u <= qulonglong(std::numeric_limits<qint64>::max()))
            return JSONValue(qint64(u));
        return JSONValue(double(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return JSONValue(value.toDouble());
    case QMetaType::Nullptr:
        return JSONValue();
    case QMetaType::QVariantList: {
        Array array;
        for (const QVariant &element : value.toList()) {
            auto converted = fromVariant(element);
            // One element that cannot be converted refuses the whole list, as with objects.
            if (!converted)
                return std::nullopt;
            array.append(std::move(*converted));
        }
        return JSONValue(std::move(array));
    }
    case QMetaType::QVariantMap:
        return objectFromVariants(value.toMap());
    // A hash is a dictionary with text keys as much as a map is; only the order differs,
    // and an object keeps none.
    case QMetaType::QVariantHash:
        return objectFromVariants(value.toHash());
    default:
        return std::nullopt;
    }
}

QVariant JSONValue::toVariant() const
{
    switch (m_value.index()) {
    case 0:
        // A variant holding nullptr, not an invalid one, so that fromVariant reads it back as
        // null.
        return QVariant::fromValue(nullptr);
    case 1:
        return std::get<QString>(m_value);
    case 2:
        return std::get<qint64>(m_value);
    case 3:
        return std::get<double>(m_value);
    case 4:
        return std::get<bool>(m_value);
    case 5: {
        QVariantList list;
        for (const JSONValue &element : *std::get<std::shared_ptr<const Array>>(m_value))
            list.append(element.toVariant());
        return list;
    }
    default: {
        QVariantMap map;
        const Object &source = *std::get<std::shared_ptr<const Object>>(m_value);
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), it.value().toVariant());
        return map;
    }
    }
}

} // namespace quenby
