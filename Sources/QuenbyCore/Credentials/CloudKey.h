#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// One vault key as the platform describes it. It never carries the secret itself.
struct CloudKey
{
    QString name;
    // Projects the key is limited to; none when it is not limited.
    std::optional<QStringList> projects;
    qint64 revision = 0;
    std::optional<QDateTime> updatedAt;
    // "file" marks a login file.
    std::optional<QString> kind;
    std::optional<bool> rotating;
    std::optional<QString> origin;

    [[nodiscard]] const QString &id() const { return name; }

    // Throws DecodingError when "name" is missing or a present key holds the wrong JSON
    // kind. An "updatedAt" text that is not a date reads as no date rather than failing.
    [[nodiscard]] static CloudKey decode(const QJsonObject &object);
    [[nodiscard]] static CloudKey decode(const QJsonValue &value);

    // "name", "projects" (null when none) and "revision" always; the rest only when present,
    // "updatedAt" in UTC with milliseconds.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudKey &, const CloudKey &) = default;
};

} // namespace quenby
