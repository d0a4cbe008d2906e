#pragma once

#include "FakePlatform.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby::test {

// The platform's sign-in service (OAuth 2 with PKCE) under /api/auth/oauth2/, and the
// account's own routes (plan, billing status, feedback) with answers a test sets.
//
// authorize (GET) answers 302 to the application's callback with a fresh code, the state it
// was given and the issuer. With the sign-in page on, it answers a page that names the person
// instead, whose "Sign in" button posts the same request back (POST authorize), which then
// answers that 302; either way only the registered client and redirect address pass. token (POST) trades a code whose
// challenge matches the verifier, or rotates a refresh token; revoke (POST) spends a refresh token; userinfo (GET)
// answers for access tokens it issued.
class FakeAuthArea final : public FakePlatform::Area
{
public:
    static constexpr QStringView clientID = u"larkwell-macos";
    static constexpr QStringView redirectAddress = u"com.ostwyn.quenby:/oauth/callback";

    struct User
    {
        QString sub = QStringLiteral("user-1");
        std::optional<QString> name = QStringLiteral("Ada Lovelace");
        std::optional<QString> email = QStringLiteral("ada@example.com");
    };

    explicit FakeAuthArea(FakePlatform &fake);

    // "<origin>/api/auth", as callbacks name it.
    [[nodiscard]] QString issuer() const;

    // The token endpoint answers this instead of doing its work (a status and body, or a
    // stall); none restores normal service.
    void forceTokenAnswer(std::optional<FakeResponse> answer);
    // The "expires_in" of issued sets (any JSON value, to test odd replies).
    void setExpiresIn(QJsonValue value);
    // The user information endpoint's person, also named on the sign-in page.
    void setUser(User user);
    // Whether authorize answers with a page for a person in a browser (off at first).
    void setSignInPage(bool shown);
    // Keeps the tokens this area issues in the file at `path`, and takes as issued those kept
    // there before: a sign-in then outlives the program, as one on the platform outlives a
    // restart of its servers. The file holds only digests of the tokens, is the owner's alone
    // and is replaced whole on each change; tokens issued from then on carry random bytes, so
    // none can be guessed from another. False when the file exists and does not read.
    [[nodiscard]] bool keepTokensIn(const QString &path);

    // Whether the token is an access token this area issued or was given.
    [[nodiscard]] bool isAccessToken(const QString &token) const;

    // Registers a refresh token (or an access token) as issued, as if an earlier sign-in
    // had made it.
    void plantRefreshToken(const QString &token);
    void plantAccessToken(const QString &token);

    [[nodiscard]] int refreshCount() const;
    [[nodiscard]] int exchangeCount() const;
    // Tokens given to the revocation endpoint, in order, exactly as decoded.
    [[nodiscard]] QStringList revokedTokens() const;
    [[nodiscard]] bool isSpent(const QString &refreshToken) const;
    // The most recently issued pair.
    [[nodiscard]] QString lastAccessToken() const;
    [[nodiscard]] QString lastRefreshToken() const;

    // The account's own routes: GET /v1/account/plan, GET /billing/status, POST /v1/feedback.
    void setPlanAnswer(FakeResponse answer);
    void setBillingAnswer(FakeResponse answer);
    void setFeedbackAnswer(FakeResponse answer);

    // A form body decoded as a form decoder does ("+" is a space), last value of each name.
    [[nodiscard]] static QMap<QString, QString> formFields(const QByteArray &body);

private:
    struct Grant
    {
        QString challenge;
        QString redirectURI;
        QString clientID;
    };

    FakeResponse authorize(const RecordedRequest &request);
    FakeResponse confirm(const RecordedRequest &request);
    // The redirect to the callback with a fresh code for checked request fields.
    FakeResponse grant(const QMap<QString, QString> &fields);
    [[nodiscard]] FakeResponse signInPage(const QMap<QString, QString> &fields) const;
    FakeResponse token(const RecordedRequest &request);
    FakeResponse revoke(const RecordedRequest &request);
    FakeResponse userInformation(const RecordedRequest &request);
    // Issues a new pair; the caller holds the lock (for both).
    FakeResponse issue();
    QString serialToken(const QString &kind);
    // The caller holds the lock (for all three).
    [[nodiscard]] bool knownRefresh(const QString &token) const;
    void spend(const QString &refreshToken);
    void keep() const;

    FakePlatform &m_fake;
    mutable QMutex m_lock;
    QMap<QString, Grant> m_codes;
    QSet<QString> m_refreshTokens;
    QSet<QString> m_spent;
    QSet<QString> m_accessTokens;
    QStringList m_revoked;
    std::optional<FakeResponse> m_forcedToken;
    QJsonValue m_expiresIn = 3600;
    User m_user;
    int m_refreshes = 0;
    int m_exchanges = 0;
    int m_serial = 0;
    bool m_signInPage = false;
    bool m_confirmRouted = false;
    QString m_lastAccess;
    QString m_lastRefresh;
    FakeResponse m_plan;
    FakeResponse m_billing;
    FakeResponse m_feedback;
    // Where the tokens are kept, and the digests of those taken from there: access tokens,
    // newest last, and refresh tokens not yet spent.
    QString m_keptIn;
    QStringList m_keptAccess;
    QSet<QString> m_keptRefresh;
};

} // namespace quenby::test
