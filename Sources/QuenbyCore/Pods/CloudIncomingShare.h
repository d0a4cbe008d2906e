#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

// A pod type another account shared with this one, waiting to be accepted or rejected.
struct CloudIncomingShare
{
    // The account that shared, as the platform names it.
    struct From
    {
        std::optional<QString> name;
        std::optional<QString> email;

        [[nodiscard]] static From decode(const QJsonObject &object);
        // Absent fields are left out.
        [[nodiscard]] QJsonObject encode() const;

        friend bool operator==(const From &, const From &) = default;
    };

    QUuid id;
    From from;
    std::optional<QString> title;
    std::optional<QString> description;

    // "<sharer> shared <title> with you": the sharer's name unless it is absent or empty,
    // else the e-mail, else "Someone"; the title when present, else "an agent".
    [[nodiscard]] QString headline() const;

    // Throws DecodingError when "id" (a UUID in either case) or "from" is missing, or a
    // member holds the wrong JSON kind.
    [[nodiscard]] static CloudIncomingShare decode(const QJsonObject &object);
    [[nodiscard]] static CloudIncomingShare decode(const QJsonValue &value);
    // The id in upper case; absent fields are left out.
    [[nodiscard]] QJsonObject encode() const;

    friend bool operator==(const CloudIncomingShare &, const CloudIncomingShare &) = default;
};

} // namespace quenby
