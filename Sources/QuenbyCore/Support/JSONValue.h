#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <variant>

namespace quenby {

// A free-form JSON value. Documents whose shape is not fixed are held as one, so keys the
// application does not know survive a read and a write unchanged.
//
// Numbers keep JSON integers that fit 64 bits exact (an integer in an unknown key is
// written back as it was read); other numbers are doubles. Equality of numbers is numeric,
// so 3 equals 3.0. Object keys are kept sorted, which makes writing deterministic.
class JSONValue
{
public:
    enum class Kind { String, Number, Bool, Array, Object, Null };
    using Array = QList<JSONValue>;
    using Object = QMap<QString, JSONValue>;

    JSONValue();
    explicit JSONValue(std::nullptr_t);
    explicit JSONValue(QString string);
    explicit JSONValue(const char16_t *string);
    explicit JSONValue(double number);
    explicit JSONValue(qint64 integer);
    explicit JSONValue(int integer);
    explicit JSONValue(bool boolean);
    explicit JSONValue(Array array);
    explicit JSONValue(Object object);

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] bool isNull() const { return kind() == Kind::Null; }

    // The payload when the case matches, else nothing.
    [[nodiscard]] std::optional<QString> string() const;
    [[nodiscard]] std::optional<double> number() const;
    // The number as an exact integer when it is one (3 and 3.0 both give 3).
    [[nodiscard]] std::optional<qint64> integer() const;
    [[nodiscard]] std::optional<bool> boolean() const;
    // The number as a whole number when it has no fraction and its magnitude is below 9e15
    // (so it converts exactly); nothing for any other number, NaN and infinities included,
    // and for every other kind (text is never converted).
    [[nodiscard]] std::optional<qint64> lenientInt() const;
    [[nodiscard]] std::optional<Array> array() const;
    [[nodiscard]] std::optional<Object> object() const;

    // Member of an object value; nothing when this is not an object or lacks the key.
    [[nodiscard]] std::optional<JSONValue> member(const QString &key) const;

    friend bool operator==(const JSONValue &a, const JSONValue &b);
    friend bool operator!=(const JSONValue &a, const JSONValue &b) { return !(a == b); }

    // JSON text. Any JSON value is accepted at the top level, scalars included.
    // Throws DecodingError for text that is not exactly one JSON value.
    [[nodiscard]] static JSONValue fromJSON(const QByteArray &text);
    // Compact JSON text with object members in ascending key order.
    [[nodiscard]] QByteArray toJSON() const;

    [[nodiscard]] static JSONValue fromQJsonValue(const QJsonValue &value);
    [[nodiscard]] QJsonValue toQJsonValue() const;

    // The generic object tree (QVariant holding QString, bool, numbers, QVariantList,
    // QVariantMap or a null). Nothing when the tree holds anything that is not JSON.
    [[nodiscard]] static std::optional<JSONValue> fromVariant(const QVariant &value);
    [[nodiscard]] QVariant toVariant() const;

private:
    using Storage = std::variant<std::nullptr_t, QString, qint64, double, bool, std::shared_ptr<const Array>,
        std::shared_ptr<const Object>>;
    Storage m_value;
};

} // namespace quenby
