/*
 * Builds JSON text by appending straight to one byte buffer that starts with the opening brace.
 * Each adding method writes the key through key(), which places the commas, then its value, and
 * returns the writer so calls can be chained. finish() adds the closing brace to a copy, leaving
 * the buffer itself open.
 */
#include "OrderedJSONWriter.h"

#include "Support/JsonBytes.h"

namespace quenby {

QByteArray OrderedJSONWriter::quoted(const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    QByteArray out;
    out.append('"');
    for (const char c : text.toUtf8()) {
        // Plain char may be signed, which would make UTF-8 bytes from 0x80 up negative and so less
        // than 0x20; the unsigned copy keeps them out of the control character branch.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.append(hex[byte >> 4]);
                out.append(hex[byte & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
    return JsonBytes::escaped(out);
}

void OrderedJSONWriter::key(const char *name)
{
    // A size of 1 means only the opening brace is there, so the first member gets no comma. The
    // name is written unescaped, so it must be one that needs no escaping.
    m_out.append(m_out.size() == 1 ? "\"" : ",\"");
    m_out.append(name);
    m_out.append("\":");
}

OrderedJSONWriter &OrderedJSONWriter::string(const char *key, const QString &value)
{
    this->key(key);
    m_out.append(quoted(value));
    return *this;
}

OrderedJSONWriter &OrderedJSONWriter::integer(const char *key, qint64 value)
{
    this->key(key);
    m_out.append(QByteArray::number(value));
    return *this;
}

OrderedJSONWriter &OrderedJSONWriter::boolean(const char *key, bool value)
{
    this->key(key);
    m_out.append(value ? "true" : "false");
    return *this;
}

OrderedJSONWriter &OrderedJSONWriter::raw(const char *key, const QByteArray &json)
{
    this->key(key);
    // Copied without a check: the caller must pass one complete JSON value, or the whole object
    // becomes malformed.
    m_out.append(json);
    return *this;
}

OrderedJSONWriter &OrderedJSONWriter::array(const char *key, const QList<QByteArray> &elements)
{
    this->key(key);
    m_out.append('[');
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0)
            m_out.append(',');
        m_out.append(elements[i]);
    }
    m_out.append(']');
    return *this;
}

OrderedJSONWriter &OrderedJSONWriter::strings(const char *key, const QList<QString> &elements)
{
    QList<QByteArray> quotedElements;
    quotedElements.reserve(elements.size());
    for (const QString &element : elements)
        quotedElements.append(quoted(element));
    // array() copies its elements as they are, so each string has to be quoted before this call.
    return array(key, quotedElements);
}

} // namespace quenby
