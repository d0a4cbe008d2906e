#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace quenby {

// One agent the platform can run in pods.
struct CloudAgentChoice
{
    QString id;
    QString name;
    std::optional<QString> version;

    // Throws DecodingError when "id" or "name" is missing or a member has the wrong kind.
    [[nodiscard]] static CloudAgentChoice decode(const QJsonObject &object);
    [[nodiscard]] static CloudAgentChoice decode(const QJsonValue &value);
    // "version" only when present.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudAgentChoice &, const CloudAgentChoice &) = default;
};

} // namespace quenby
