/*
 * Parses a byte text into a CloudKey, folding broken JSON, a top level that is not an object, and
 * a standard exception thrown by the decoder into the same empty answer.
 */
#include "Shell/Renders/SampleKey.h"

#include "Support/Failure.h"

#include <exception>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quenby::SampleKey {

std::optional<CloudKey> read(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    try {
        return CloudKey::decode(document.object());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace quenby::SampleKey
