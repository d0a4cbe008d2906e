#include "JsonBytes.h"

#include <QJsonParseError>
#include <QString>

namespace quenby::JsonBytes {
namespace {

// Found by writing and reading back every character at the start, inside and at the end of a
// string, as a value and as a key (JsonBytesTest keeps that sweep).
constexpr char16_t jsonBytesEscaped[] = { 0xFEFF };

constexpr QByteArrayView jsonBytesByteOrderMark("\xEF\xBB\xBF");

} // namespace

QByteArray escaped(QByteArray text)
{
    // No character's UTF-8 form appears across the boundary of two others, so a plain
    // replacement finds exactly the characters.
    for (const char16_t c : jsonBytesEscaped) {
        const QByteArray raw = QString(QChar(c)).toUtf8();
        if (!text.contains(raw))
            continue;
        const QByteArray escape = "\\u" + QByteArray::number(uint(c), 16).rightJustified(4, '0');
        text.replace(QByteArrayView(raw), QByteArrayView(escape));
    }
    return text;
}

QByteArray write(const QJsonDocument &document, QJsonDocument::JsonFormat format)
{
    return escaped(document.toJson(format));
}

QJsonDocument read(const QByteArray &text, QJsonParseError *error)
{
    // One mark before the document is Qt's to pass over; escaped, it would be a stray backslash.
    // A failure's offset counts in the escaped text.
    const qsizetype lead = text.startsWith(jsonBytesByteOrderMark) ? jsonBytesByteOrderMark.size() : 0;
    if (lead == 0)
        return QJsonDocument::fromJson(escaped(text), error);
    return QJsonDocument::fromJson(text.first(lead) + escaped(text.sliced(lead)), error);
}

} // namespace quenby::JsonBytes
