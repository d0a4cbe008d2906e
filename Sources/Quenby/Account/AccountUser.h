#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quenby {

// The signed-in person as the sign-in service's user information describes them.
struct AccountUser
{
    QString sub;
    std::optional<QString> name;
    std::optional<QString> email;

    // Throws DecodingError; an empty "sub" decodes (the client refuses it, not the reader).
    [[nodiscard]] static AccountUser decode(const QJsonObject &object);

    friend bool operator==(const AccountUser &, const AccountUser &) = default;
};

} // namespace quenby
