#include "PlatformJSON.h"

#include "Support/DecodingError.h"
#include "Support/JsonBytes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quenby::PlatformJSON {

QString text(const PlatformDocument &document)
{
    // QJsonObject keeps its keys sorted and never escapes "/", so the indented writer gives
    // exactly the form the editor shows.
    const QJsonValue value = document.jsonValue().toQJsonValue();
    if (!value.isObject())
        return QStringLiteral("{}");
    return QString::fromUtf8(JsonBytes::write(QJsonDocument(value.toObject()), QJsonDocument::Indented));
}

std::optional<PlatformDocument> document(const QString &text)
{
    try {
        const JSONValue value = JSONValue::fromJSON(text.toUtf8());
        if (!value.object())
            return std::nullopt;
        return PlatformDocument::fromJSON(value);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace quenby::PlatformJSON
