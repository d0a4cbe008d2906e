/*
 * Answers the OAuth 2 sign-in, token, revocation and user information requests of a fake platform,
 * along with settable plan, billing and feedback answers. A sign-in runs from authorize(), perhaps
 * by way of the page whose form confirm() takes, to grant(), which files a one-time code; token()
 * trades that code, or later a refresh token, for a new pair made by issue(). Handlers and the
 * tests' setters and getters share one state under m_lock, which the public entry points take and
 * the inner helpers expect to be held already. After keepTokensIn(), digests of the live tokens
 * also go to a file, so that a later run still accepts them.
 */
#include "FakeAuthArea.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

// How many access tokens a file of kept tokens holds at most.
constexpr qsizetype keptAccessTokens = 16;

// What the file of kept tokens holds for a token.
QString tokenDigest(const QString &token)
{
    // Only the digest is written, so the file does not yield a usable token; a presented token is
    // hashed the same way and looked up.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The PKCE "S256" transform: a 32-byte digest becomes 43 base64url characters without padding. Any
// other alphabet or a trailing "=" would make every comparison with a client's challenge fail.
QString s256(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Only the registered client, its one redirect address and a PKCE request pass.
bool authorizeRequestValid(const QMap<QString, QString> &fields)
{
    // A missing field reads as an empty string and so fails its comparison. The challenge and the
    // state are only required to be there; token() tests the challenge later against the verifier.
    return fields.value(u"client_id"_s) == FakeAuthArea::clientID.toString()
        && fields.value(u"redirect_uri"_s) == FakeAuthArea::redirectAddress.toString()
        && fields.value(u"response_type"_s) == u"code"_s && fields.value(u"code_challenge_method"_s) == u"S256"_s
        && !fields.value(u"code_challenge"_s).isEmpty() && !fields.value(u"state"_s).isEmpty();
}

// Gives the error body of OAuth 2, such as {"error":"invalid_grant"}, which clients read beside
// the status.
FakeResponse oauthError(int status, const QString &error)
{
    return FakeResponse::json(
        status, QJsonDocument(QJsonObject { { u"error"_s, error } }).toJson(QJsonDocument::Compact));
}

} // namespace

FakeAuthArea::FakeAuthArea(FakePlatform &fake)
    : m_fake(fake)
    , m_plan(FakeResponse::ok(R"({"plan":"free","status":"active"})"))
    , m_billing(FakeResponse::ok(R"({"available":true})"))
    , m_feedback(FakeResponse::json(201, R"({"reference":"FB-0001"})"))
{
    // The handlers capture this object, so it has to live for as long as the fake may call them.
    // The POST form of the authorize address is registered only by setSignInPage().
    fake.on("GET", u"/api/auth/oauth2/authorize"_s, [this](const RecordedRequest &r) { return authorize(r); });
    fake.on("POST", u"/api/auth/oauth2/token"_s, [this](const RecordedRequest &r) { return token(r); });
    fake.on("POST", u"/api/auth/oauth2/revoke"_s, [this](const RecordedRequest &r) { return revoke(r); });
    fake.on("GET", u"/api/auth/oauth2/userinfo"_s, [this](const RecordedRequest &r) { return userInformation(r); });
    fake.on("GET", u"/v1/account/plan"_s, [this](const RecordedRequest &) {
        QMutexLocker guard(&m_lock);
        // The copy is made before the guard lets go, so a setter on another thread cannot change
        // the answer halfway.
        return m_plan;
    });
    fake.on("GET", u"/billing/status"_s, [this](const RecordedRequest &) {
        QMutexLocker guard(&m_lock);
        return m_billing;
    });
    fake.on("POST", u"/v1/feedback"_s, [this](const RecordedRequest &) {
        QMutexLocker guard(&m_lock);
        return m_feedback;
    });
}

// Follows the origin the fake is served at, and takes no lock, so grant() can call it while
// holding one.
QString FakeAuthArea::issuer() const
{
    return m_fake.origin().toString() + u"/api/auth"_s;
}

// Decodes a form body. Only the first "=" of an item divides it, so a value may hold more of them;
// an item without one gets an empty value, and of a repeated name the last counts.
QMap<QString, QString> FakeAuthArea::formFields(const QByteArray &body)
{
    QMap<QString, QString> fields;
    for (const QByteArray &item : body.split('&')) {
        if (item.isEmpty())
            continue;
        QByteArray spaced = item;
        // Has to come before percent decoding: "1%2B2+3" becomes "1%2B2 3" and then "1+2 3". The
        // other way round, the escaped plus would turn into a space as well and break the tokens
        // made here.
        spaced.replace('+', ' ');
        const qsizetype equals = spaced.indexOf('=');
        const QString name = QUrl::fromPercentEncoding(equals >= 0 ? spaced.first(equals) : spaced);
        fields.insert(name, equals >= 0 ? QUrl::fromPercentEncoding(spaced.mid(equals + 1)) : QString());
    }
    return fields;
}

FakeResponse FakeAuthArea::authorize(const RecordedRequest &request)
{
    const QUrlQuery query(QString::fromUtf8(request.query));
    QMap<QString, QString> fields;
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        // The first of a repeated name counts, as QUrlQuery::queryItemValue() reads it.
        if (!fields.contains(name))
            fields.insert(name, value);
    }
    // A refused request gets a plain 400 and no redirect, and no code is made for it.
    if (!authorizeRequestValid(fields))
        return oauthError(400, u"invalid_request"_s);
    QMutexLocker guard(&m_lock);
    // With the page on, no code exists until its form comes back to confirm().
    if (m_signInPage)
        return signInPage(fields);
    return grant(fields);
}

// Takes the page's form. The fields have been through the browser, so they are checked again just
// as authorize() checks them.
FakeResponse FakeAuthArea::confirm(const RecordedRequest &request)
{
    const QMap<QString, QString> fields = formFields(request.body);
    if (!authorizeRequestValid(fields))
        return oauthError(400, u"invalid_request"_s);
    QMutexLocker guard(&m_lock);
    // The route stays registered once the page is turned off, so it has to act as absent by
    // itself.
    if (!m_signInPage)
        return FakeResponse::notFound();
    return grant(fields);
}

// Files what token() will need to check under a new code, then sends the browser back to the
// client. The caller holds the lock, as the serial and the codes change.
FakeResponse FakeAuthArea::grant(const QMap<QString, QString> &fields)
{
    const QString code = serialToken(u"code"_s);
    m_codes.insert(code,
        Grant { fields.value(u"code_challenge"_s), fields.value(u"redirect_uri"_s), fields.value(u"client_id"_s) });

    // The code holds "+", "/" and "=", which would be misread in a query unless encoded. The state
    // goes back unchanged for the client to match with its own request.
    const QByteArray location = redirectAddress.toString().toUtf8() + "?code=" + QUrl::toPercentEncoding(code)
        + "&state=" + QUrl::toPercentEncoding(fields.value(u"state"_s)) + "&iss=" + QUrl::toPercentEncoding(issuer());
    return FakeResponse::redirect(302, location, QByteArray(), "text/plain");
}

FakeResponse FakeAuthArea::signInPage(const QMap<QString, QString> &fields) const
{
    // Every text from the request or the person goes through toHtmlEscaped(), and attribute
    // values are always double-quoted, which is what that escaping covers.
    const QString name = m_user.name.value_or(m_user.sub).toHtmlEscaped();
    const QString email = m_user.email ? u" &lt;"_s + m_user.email->toHtmlEscaped() + u"&gt;"_s : QString();
    QString hidden;
    // Each field of the request becomes a hidden input, so the POST repeats what the GET brought
    // and passes the same check.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        hidden += u"<input type=\"hidden\" name=\""_s + it.key().toHtmlEscaped() + u"\" value=\""_s
            + it.value().toHtmlEscaped() + u"\">\n"_s;
    }
    const QString page = u"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                         u"<title>Sign in to the stand-in platform</title>"
                         u"<style>body{font-family:sans-serif;max-width:28em;margin:4em auto;padding:0 1em}"
                         u"button{font-size:1.1em;padding:.5em 1.5em}</style></head><body>\n"
                         u"<h1>Stand-in platform</h1>\n"
                         u"<p>This local stand-in has no passwords. Signing in makes Larkwell act as:</p>\n"
                         u"<p><strong>"_s
        + name + u"</strong>"_s + email + u"</p>\n<form method=\"post\" action=\"/api/auth/oauth2/authorize\">\n"_s
        + hidden + u"<button type=\"submit\" id=\"sign-in\">Sign in</button>\n</form>\n</body></html>\n"_s;
    FakeResponse response = FakeResponse::html(200, page.toUtf8());
    response.withHeader("Content-Type", "text/html; charset=utf-8");
    // Nothing is loaded and no script runs; the inline allowance is needed for the page's own
    // style element. The form can still be sent, since default-src does not govern form targets.
    response.withHeader(
        "Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    response.withHeader("X-Frame-Options", "DENY");
    response.withHeader("Referrer-Policy", "no-referrer");
    response.withHeader("Cache-Control", "no-store");
    return response;
}

// One counter serves all kinds: from zero, a first sign-in gives "code-1-...", "access-2-..." and
// "refresh-3-...". The caller holds the lock.
QString FakeAuthArea::serialToken(const QString &kind)
{
    // Unique within the fake, and with characters that need escaping in a form or a query,
    // as base64 tokens have; as long as a real token, so that clients which refuse a token
    // too short to be one (the dictation client's floor is 32 bytes) take these.
    QString token = kind + u'-' + QString::number(++m_serial) + u"-issued-by-the-stand-in-platform+/="_s;
    // Tokens that outlive the run get 16 random bytes, as 32 hex digits, so they cannot be worked
    // out from the counter. Without a file they stay the same from run to run.
    if (!m_keptIn.isEmpty()) {
        quint32 random[4];
        QRandomGenerator::system()->fillRange(random);
        token += QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex());
    }
    return token;
}

FakeResponse FakeAuthArea::issue()
{
    m_lastAccess = serialToken(u"access"_s);
    m_lastRefresh = serialToken(u"refresh"_s);
    m_accessTokens.insert(m_lastAccess);
    m_refreshTokens.insert(m_lastRefresh);
    // Both tokens are recorded by now, so the file is written before the client learns of them.
    keep();
    const QJsonObject reply {
        { u"access_token"_s, m_lastAccess },
        { u"refresh_token"_s, m_lastRefresh },
        { u"token_type"_s, u"Bearer"_s },
        { u"expires_in"_s, m_expiresIn },
    };
    return FakeResponse::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// The lock is held from the check to the issue, so of two requests presenting the same code or
// refresh token at once only one succeeds.
FakeResponse FakeAuthArea::token(const RecordedRequest &request)
{
    QMutexLocker guard(&m_lock);
    // Comes first, so a forced answer uses up no code, spends no token and moves no counter.
    if (m_forcedToken)
        return *m_forcedToken;

    const QMap<QString, QString> fields = formFields(request.body);
    if (fields.value(u"client_id"_s) != clientID.toString())
        return oauthError(401, u"invalid_client"_s);

    const QString grantType = fields.value(u"grant_type"_s);
    if (grantType == u"authorization_code"_s) {
        // Counted before the checks, so refused exchanges count too; refreshes are counted
        // likewise.
        ++m_exchanges;
        // A code is good for one try, whatever its outcome.
        const std::optional<Grant> grant = m_codes.contains(fields.value(u"code"_s))
            ? std::optional<Grant>(m_codes.take(fields.value(u"code"_s)))
            : std::nullopt;
        // The missing grant is tested first, as the other tests read through it. The verifier is
        // hashed and must equal the challenge filed by grant().
        if (!grant || grant->redirectURI != fields.value(u"redirect_uri"_s) || grant->clientID != clientID.toString()
            || s256(fields.value(u"code_verifier"_s)) != grant->challenge)
            return oauthError(400, u"invalid_grant"_s);
        return issue();
    }
    if (grantType == u"refresh_token"_s) {
        ++m_refreshes;
        const QString presented = fields.value(u"refresh_token"_s);
        if (!knownRefresh(presented))
            return oauthError(400, u"invalid_grant"_s);
        // Spent before the new pair is issued, because issue() writes the file: in the other order
        // the old token's digest would still be in it, and a later run would accept that token.
        spend(presented);
        return issue();
    }
    return oauthError(400, u"unsupported_grant_type"_s);
}

FakeResponse FakeAuthArea::revoke(const RecordedRequest &request)
{
    const QMap<QString, QString> fields = formFields(request.body);
    QMutexLocker guard(&m_lock);
    if (fields.value(u"client_id"_s) != clientID.toString())
        return oauthError(401, u"invalid_client"_s);
    const QString presented = fields.value(u"token"_s);
    // Recorded whether known or not, but only after the client check.
    m_revoked.append(presented);
    // Unknown tokens are answered the same way, so a revocation reveals nothing.
    if (knownRefresh(presented)) {
        spend(presented);
        // No issue() follows here, so the file has to be rewritten for the revocation to outlast
        // the run.
        keep();
    }
    return FakeResponse::empty(200);
}

FakeResponse FakeAuthArea::userInformation(const RecordedRequest &request)
{
    const QByteArray authorization = request.header("Authorization").value_or(QByteArray());
    QMutexLocker guard(&m_lock);
    // Skips the seven characters of "Bearer "; a shorter header gives an empty string, and the
    // prefix test below refuses it.
    const QString presented = QString::fromUtf8(authorization.mid(7));
    if (!authorization.startsWith("Bearer ")
        || (!m_accessTokens.contains(presented) && !m_keptAccess.contains(tokenDigest(presented))))
        return oauthError(401, u"invalid_token"_s);
    QJsonObject user { { u"sub"_s, m_user.sub } };
    if (m_user.name)
        user.insert(u"name"_s, *m_user.name);
    if (m_user.email)
        user.insert(u"email"_s, *m_user.email);
    return FakeResponse::ok(QJsonDocument(user).toJson(QJsonDocument::Compact));
}

// Holds for every token request until replaced; none brings the normal handling back.
void FakeAuthArea::forceTokenAnswer(std::optional<FakeResponse> answer)
{
    QMutexLocker guard(&m_lock);
    m_forcedToken = std::move(answer);
}

// Takes any JSON value, so a test can send an "expires_in" of the wrong type; an undefined one
// leaves the key out.
void FakeAuthArea::setExpiresIn(QJsonValue value)
{
    QMutexLocker guard(&m_lock);
    m_expiresIn = std::move(value);
}

void FakeAuthArea::setUser(User user)
{
    QMutexLocker guard(&m_lock);
    m_user = std::move(user);
}

void FakeAuthArea::setSignInPage(bool shown)
{
    QMutexLocker guard(&m_lock);
    m_signInPage = shown;
    // The exchange makes the registration happen on the first call only, whichever value that call
    // sets.
    if (!std::exchange(m_confirmRouted, true))
        m_fake.on("POST", u"/api/auth/oauth2/authorize"_s, [this](const RecordedRequest &r) { return confirm(r); });
}

bool FakeAuthArea::isAccessToken(const QString &token) const
{
    QMutexLocker guard(&m_lock);
    return m_accessTokens.contains(token) || m_keptAccess.contains(tokenDigest(token));
}

// Loads what an earlier run kept and starts keeping tokens there. A missing file is fine and
// appears with the next keep(). On an unreadable or malformed one the path is not taken over, so
// that file is not overwritten.
bool FakeAuthArea::keepTokensIn(const QString &path)
{
    QMutexLocker guard(&m_lock);
    QFile kept(path);
    if (kept.exists()) {
        if (!kept.open(QIODevice::ReadOnly))
            return false;
        QJsonParseError error;
        const QJsonObject stored = QJsonDocument::fromJson(kept.readAll(), &error).object();
        // Checked before any member changes, so a refused file leaves nothing half loaded. An
        // empty file fails here as well.
        if (error.error != QJsonParseError::NoError || !stored.value(u"serial"_s).isDouble())
            return false;
        // The counter never goes back: at 0 here and 12 in the file, the next token is number 13.
        m_serial = std::max(m_serial, stored.value(u"serial"_s).toInt());
        for (const QJsonValue &digest : stored.value(u"access"_s).toArray())
            m_keptAccess.append(digest.toString());
        for (const QJsonValue &digest : stored.value(u"refresh"_s).toArray())
            m_keptRefresh.insert(digest.toString());
    }
    m_keptIn = path;
    return true;
}

// Tokens of this run are known by their text, those of earlier runs only by digest. The caller
// holds the lock.
bool FakeAuthArea::knownRefresh(const QString &token) const
{
    return (m_refreshTokens.contains(token) && !m_spent.contains(token)) || m_keptRefresh.contains(tokenDigest(token));
}

void FakeAuthArea::spend(const QString &refreshToken)
{
    // Both steps are needed: the first rules out a token of this run, the second one loaded from
    // the file.
    m_spent.insert(refreshToken);
    m_keptRefresh.remove(tokenDigest(refreshToken));
}

void FakeAuthArea::keep() const
{
    if (m_keptIn.isEmpty())
        return;
    // Starts from the loaded digests, so rewriting the file does not drop what earlier runs left.
    QStringList access = m_keptAccess;
    for (const QString &token : m_accessTokens)
        access.append(tokenDigest(token));
    // A person's runs renew the access token every hour or so: the newest few are enough.
    access.removeDuplicates();
    // Cuts from the front, where the loaded digests are: of 20, the first 4 go and 16 stay.
    if (access.size() > keptAccessTokens)
        access = access.mid(access.size() - keptAccessTokens);
    QSet<QString> refresh = m_keptRefresh;
    for (const QString &token : m_refreshTokens) {
        if (!m_spent.contains(token))
            refresh.insert(tokenDigest(token));
    }
    QStringList refreshList(refresh.cbegin(), refresh.cend());
    // A set has no fixed order; sorted, the same tokens give the same text.
    refreshList.sort();
    const QJsonObject stored { { u"serial"_s, m_serial }, { u"access"_s, QJsonArray::fromStringList(access) },
        { u"refresh"_s, QJsonArray::fromStringList(refreshList) } };
    // The text goes to a temporary file that replaces the old one only on commit, so a failed
    // write leaves the earlier file whole. Permissions are narrowed before anything is written.
    QSaveFile file(m_keptIn);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    if (file.commit())
        QFile::setPermissions(m_keptIn, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The token then works like an issued one, but reaches the file only with the next keep() and does
// not become the last refresh token.
void FakeAuthArea::plantRefreshToken(const QString &token)
{
    QMutexLocker guard(&m_lock);
    m_refreshTokens.insert(token);
}

void FakeAuthArea::plantAccessToken(const QString &token)
{
    QMutexLocker guard(&m_lock);
    m_accessTokens.insert(token);
}

int FakeAuthArea::refreshCount() const
{
    QMutexLocker guard(&m_lock);
    return m_refreshes;
}

int FakeAuthArea::exchangeCount() const
{
    QMutexLocker guard(&m_lock);
    return m_exchanges;
}

QStringList FakeAuthArea::revokedTokens() const
{
    QMutexLocker guard(&m_lock);
    return m_revoked;
}

// True after a refresh or a revocation used the token up; a token that was never known stays
// false.
bool FakeAuthArea::isSpent(const QString &refreshToken) const
{
    QMutexLocker guard(&m_lock);
    return m_spent.contains(refreshToken);
}

// Changed only by issue(), so planted tokens and those of earlier runs do not show here.
QString FakeAuthArea::lastAccessToken() const
{
    QMutexLocker guard(&m_lock);
    return m_lastAccess;
}

QString FakeAuthArea::lastRefreshToken() const
{
    QMutexLocker guard(&m_lock);
    return m_lastRefresh;
}

// Replaces status and body together for all later requests, until set again.
void FakeAuthArea::setPlanAnswer(FakeResponse answer)
{
    QMutexLocker guard(&m_lock);
    m_plan = std::move(answer);
}

void FakeAuthArea::setBillingAnswer(FakeResponse answer)
{
    QMutexLocker guard(&m_lock);
    m_billing = std::move(answer);
}

void FakeAuthArea::setFeedbackAnswer(FakeResponse answer)
{
    QMutexLocker guard(&m_lock);
    m_feedback = std::move(answer);
}

} // namespace quenby::test
