#pragma once

#include "Account/AccountConfiguration.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace quenby {

class RandomSource;

// One sign-in attempt: OAuth 2 authorization code with PKCE (S256) for a public client.
// It makes the anti-forgery state and the code verifier, builds the address the browser
// opens, and reads the address the browser comes back with.
struct AccountAuthorization
{
    // The client this application signs in as, and where the browser returns to.
    static constexpr QStringView clientID = u"larkwell-macos";
    static constexpr QStringView redirectAddress = u"com.ostwyn.quenby:/oauth/callback";
    static constexpr QStringView scopes = u"openid profile email offline_access";

    // Makes the verifier, then the state, each from 32 fresh random bytes. Throws
    // AccountError(InvalidResponse) when the random source fails.
    explicit AccountAuthorization(AccountConfiguration configuration);
    AccountAuthorization(AccountConfiguration configuration, RandomSource &random);

    // The PKCE code verifier and the state: 43 characters of unpadded base64url each.
    QString verifier;
    QString state;
    AccountConfiguration configuration;

    // The authorization address with its seven query items; the same for one attempt.
    [[nodiscard]] QUrl url() const;

    // The authorization code the callback carries. Throws AccountError(InvalidCallback)
    // when the callback is not this attempt's (shape, address, state, issuer) and
    // AccountError(Rejected) when the service reports an error or gives no code.
    [[nodiscard]] QString code(const QUrl &callback) const;
    // The same for the callback as the browser hands it over, as text. The text must begin
    // with the redirect address exactly as written: parsing lower-cases the scheme, so
    // "COM.OSTWYN.QUENBY:/oauth/callback" would otherwise pass.
    [[nodiscard]] QString code(const QString &callbackText) const;

    // base64url without padding of SHA-256 over the verifier's UTF-8 bytes.
    [[nodiscard]] static QString challenge(const QString &verifier);
};

} // namespace quenby
