#pragma once

#include "Platform/PlatformDocument.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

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

} // namespace quenby::test
