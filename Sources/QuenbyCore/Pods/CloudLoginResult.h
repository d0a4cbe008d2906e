#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// The outcome of the last request on a sign-in found on a pod.
struct CloudLoginResult
{
    QString path;
    std::optional<QString> key;
    QString action;
    QString outcome;
    // When it happened, as the platform wrote it.
    std::optional<QString> at;

    // Throws DecodingError when "path", "action" or "outcome" is missing, or a key holds
    // another kind.
    [[nodiscard]] static CloudLoginResult decode(const QJsonObject &object);
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudLoginResult &, const CloudLoginResult &) = default;
};

} // namespace quenby
