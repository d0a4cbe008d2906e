#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quenby {

// Writes one compact JSON object with its members in the order they are added (JSONValue
// sorts keys, which the conversation messages must not do). Strings escape the quotation
// mark, the backslash, control characters and what JsonBytes escapes, leave "/" as it is and
// write everything else as UTF-8.
class OrderedJSONWriter
{
public:
    OrderedJSONWriter &string(const char *key, const QString &value);
    OrderedJSONWriter &integer(const char *key, qint64 value);
    OrderedJSONWriter &boolean(const char *key, bool value);
    // A value already written as JSON text (a nested object).
    OrderedJSONWriter &raw(const char *key, const QByteArray &json);
    // An array of values already written as JSON text.
    OrderedJSONWriter &array(const char *key, const QList<QByteArray> &elements);
    OrderedJSONWriter &strings(const char *key, const QList<QString> &elements);

    [[nodiscard]] QByteArray finish() const { return m_out + '}'; }

    [[nodiscard]] static QByteArray quoted(const QString &text);

private:
    void key(const char *name);

    QByteArray m_out = QByteArrayLiteral("{");
};

} // namespace quenby
