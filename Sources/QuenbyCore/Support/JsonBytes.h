#pragma once

#include <QByteArray>
#include <QJsonDocument>

struct QJsonParseError;

namespace quenby {

// JSON text as bytes, written and read so that every string comes back as it was. Qt 6.4's
// reader takes a raw U+FEFF at the start of a string for a byte-order mark and drops it, while
// an escaped one survives; writers put the character in raw, so every save and reload of a
// name that starts with one would lose one more and change the name. Every writer of JSON text,
// in the model library and in the application, passes its text through `escaped` (Qt's writer
// by way of `write`), and every reader of text written elsewhere reads through `read`.
namespace JsonBytes {

// The JSON text with each character that Qt's reader does not give back raw written as its
// "\u" escape. Outside strings JSON text is ASCII, so only strings change, each for an equal one.
[[nodiscard]] QByteArray escaped(QByteArray text);

// The document as QJsonDocument::toJson writes it, `escaped`.
[[nodiscard]] QByteArray write(const QJsonDocument &document, QJsonDocument::JsonFormat format);

// The text as QJsonDocument::fromJson reads it, except that a raw U+FEFF inside a string is
// kept. One byte-order mark before the document is passed over, as Qt does.
[[nodiscard]] QJsonDocument read(const QByteArray &text, QJsonParseError *error = nullptr);

} // namespace JsonBytes
} // namespace quenby
