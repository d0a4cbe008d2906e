#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// The account's plan as the platform reports it. Only ever read and compared. Reading is
// strict about the plan's name and lenient below it: an irregular field becomes absent.
struct AccountPlan
{
    struct Credits
    {
        struct Pack
        {
            qint64 cents = 0;
            friend bool operator==(const Pack &, const Pack &) = default;
        };

        // Share of the credits left, 0 to 1; readers clamp it.
        double left = 0;
        std::optional<QDateTime> renewsAt;
        std::optional<QString> kind;
        std::optional<bool> low;
        std::optional<Pack> pack;
        std::optional<QDateTime> endsAt;

        // Throws DecodingError; the plan turns that into absent credits.
        [[nodiscard]] static Credits decode(const QJsonValue &value);
        friend bool operator==(const Credits &, const Credits &) = default;
    };

    QString plan;
    std::optional<QString> status;
    std::optional<Credits> credits;

    // Fails (DecodingError) only for a value that is not an object or lacks a string "plan".
    [[nodiscard]] static AccountPlan decode(const QJsonValue &value);
    [[nodiscard]] static AccountPlan decode(const QByteArray &json);

    // An RFC 3339 date-time with a required zone, with or without fractional seconds.
    [[nodiscard]] static std::optional<QDateTime> parseDate(const QJsonValue &value);

    friend bool operator==(const AccountPlan &, const AccountPlan &) = default;
};

} // namespace quenby
