#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace quenby {

// One row of the account's list of pod types.
struct CloudType
{
    QString name;
    std::optional<QString> title;
    // The type it builds on.
    std::optional<QString> extends;
    // The document's current version.
    std::optional<qint64> version;

    [[nodiscard]] const QString &id() const { return name; }
    // The title when there is one (an empty one included), "Default setup" for the root
    // type, otherwise the name.
    [[nodiscard]] QString label() const;

    // Throws DecodingError when "name" is missing or a member holds the wrong JSON kind.
    [[nodiscard]] static CloudType decode(const QJsonObject &object);
    [[nodiscard]] static CloudType decode(const QJsonValue &value);
    // Absent fields are left out.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudType &, const CloudType &) = default;
};

} // namespace quenby
