#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace quenby {

// The token set the platform's sign-in service issues: what the keychain keeps for an origin.
struct AccountTokens
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;

    // Compact JSON {"accessToken","refreshToken","expiresAt"}, the time as seconds (with
    // fraction) since 2001-01-01T00:00:00Z.
    [[nodiscard]] QByteArray storedForm() const;

    // Throws DecodingError when the bytes are not a stored token set.
    [[nodiscard]] static AccountTokens fromStoredForm(const QByteArray &json);

    friend bool operator==(const AccountTokens &, const AccountTokens &) = default;
};

} // namespace quenby
