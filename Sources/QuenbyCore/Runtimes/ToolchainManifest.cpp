/*
 * Converts the tool record between a Manifest and JSON bytes, and makes the time text that goes
 * into it. decode() checks the same three keys that json() writes, so a key renamed in one must be
 * renamed in the other.
 */
#include "ToolchainManifest.h"

#include "Support/Clock.h"
#include "Support/JsonBytes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Toolchain {

QString Manifest::now()
{
    return now(*Clock::system());
}

QString Manifest::now(const Clock &clock)
{
    // Converting to UTC first makes the text end in "Z", and Qt::ISODate drops milliseconds:
    // 10:30:00.750 at UTC+1 becomes 09:30:00Z.
    return clock.now().toUTC().toString(Qt::ISODate);
}

std::optional<Manifest> Manifest::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = JsonBytes::read(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(u"version"_s);
    const QJsonValue source = object.value(u"source"_s);
    const QJsonValue updatedAt = object.value(u"updatedAt"_s);
    // A missing key gives an undefined value, which is not a string, so it is refused here just
    // like a number or null. An empty text passes.
    if (!version.isString() || !source.isString() || !updatedAt.isString())
        return std::nullopt;
    return Manifest { version.toString(), source.toString(), updatedAt.toString() };
}

QByteArray Manifest::json() const
{
    // QJsonObject keeps its keys sorted, which is the order the file is written in.
    const QJsonObject object { { u"version"_s, version }, { u"source"_s, source }, { u"updatedAt"_s, updatedAt } };
    return JsonBytes::write(QJsonDocument(object), QJsonDocument::Compact);
}

} // namespace quenby::Toolchain
