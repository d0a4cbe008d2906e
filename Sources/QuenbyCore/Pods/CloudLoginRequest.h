#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// A pending request on one sign-in found on a pod.
struct CloudLoginRequest
{
    QString path;
    std::optional<QString> key;
    QString action;

    // Throws DecodingError when "path" or "action" is missing, or a key holds another kind.
    [[nodiscard]] static CloudLoginRequest decode(const QJsonObject &object);
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudLoginRequest &, const CloudLoginRequest &) = default;
};

} // namespace quenby
