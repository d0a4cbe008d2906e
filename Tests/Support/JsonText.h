#pragma once

#include "Platform/PlatformDocument.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace quenby::test {

// JSON written in a test as text, read the ways the tests need it.

[[nodiscard]] inline JSONValue json(const QByteArray &text)
{
    return JSONValue::fromJSON(text);
}

[[nodiscard]] inline QJsonObject jsonObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The text as JSONValue writes it back: sorted keys, no spaces.
[[nodiscard]] inline QByteArray canonicalJSON(const QByteArray &text)
{
    return JSONValue::fromJSON(text).toJSON();
}

// A platform document made from the JSON object `text`.
[[nodiscard]] inline PlatformDocument platformDocument(const QByteArray &text)
{
    return PlatformDocument(*JSONValue::fromJSON(text).object());
}

// The JSON object a file holds; empty when the file is missing or holds no object.
[[nodiscard]] inline JSONValue::Object jsonFileObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return JSONValue::fromJSON(file.readAll()).object().value_or(JSONValue::Object {});
}

// The keys of indented JSON text (one member a line) in the order they are written, at every
// level: what shows that a writer sorts its keys.
[[nodiscard]] inline QStringList keysInOrder(const QByteArray &text)
{
    QStringList keys;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('"'))
            keys.append(QString::fromUtf8(trimmed.mid(1, trimmed.indexOf('"', 1) - 1)));
    }
    return keys;
}

} // namespace quenby::test
