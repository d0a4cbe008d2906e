#pragma once

#include <QString>
#include <QUrl>

namespace quenby {

// The platform's origin, checked: "https" (or "http" to a loopback host), a host, an
// optional port and nothing else. The sign-in service and the programming interface both
// live under it, so every address the account uses is derived from here.
class AccountConfiguration
{
public:
    // Checks and normalises `address`; throws AccountError(Unavailable) for anything that
    // is not a bare, safe origin.
    [[nodiscard]] static AccountConfiguration fromAddress(const QString &address);

    // The origin this copy of the application uses: the build's own setting, or the
    // LARKWELL_AUTH_URL override where overrides are honoured. Read afresh on every call.
    // Throws AccountError(Unavailable).
    [[nodiscard]] static AccountConfiguration current();

    // The origin as an address with an empty path.
    [[nodiscard]] const QUrl &baseURL() const { return m_baseURL; }
    // Scheme, host and optional port, without a trailing slash; keys the keychain item and
    // the renewal lock file.
    [[nodiscard]] const QString &text() const { return m_text; }

    // The sign-in service's issuer, as a callback must name it.
    [[nodiscard]] QString issuer() const;
    [[nodiscard]] QUrl authorizationURL() const;
    [[nodiscard]] QUrl tokenURL() const;
    [[nodiscard]] QUrl revocationURL() const;
    [[nodiscard]] QUrl userInformationURL() const;

    friend bool operator==(const AccountConfiguration &, const AccountConfiguration &) = default;

private:
    AccountConfiguration(QUrl baseURL, QString text);

    // An address of the sign-in service: the issuer, "/" and `path`.
    [[nodiscard]] QUrl authAddress(const QString &path) const;

    QUrl m_baseURL;
    QString m_text;
};

} // namespace quenby
