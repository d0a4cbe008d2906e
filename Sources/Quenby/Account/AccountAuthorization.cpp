/*
 * Builds the address that starts a browser sign-in and takes the authorization code out of the
 * address the browser returns to. Construction draws two independent random values, and url()
 * sends one as the state and only the hash of the other as the challenge. The same object must
 * then read the callback, since code() compares the returned state with the one it holds. The text
 * overload checks the raw prefix first and passes on to the QUrl overload, which does the
 * remaining checks.
 */
#include "AccountAuthorization.h"

#include "Account/AccountClient.h"
#include "Account/AccountError.h"
#include "Support/RandomSource.h"

#include <QCryptographicHash>
#include <QList>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// 32 bytes are 256 bits, which at 6 bits a character come to 43 characters once the padding is
// dropped.
constexpr qsizetype randomByteCount = 32;

QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomValue(RandomSource &random)
{
    const std::optional<QByteArray> bytes = random.bytes(randomByteCount);
    if (!bytes || bytes->size() != randomByteCount)
        throw AccountError(AccountError::Kind::InvalidResponse);
    return base64url(*bytes);
}

// A query parameter counts only when exactly one item carries its name and that item has
// a value; a repeated or valueless parameter has none, so a forged second "state" cannot
// ride along with the real one.
class CallbackQuery
{
public:
    explicit CallbackQuery(const QUrl &url)
    {
        if (!url.hasQuery())
            return;
        // The query is split while still encoded, so a %26 or %3D inside a value cannot pass for a
        // separator; names and values are decoded afterwards.
        const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
        for (const QByteArray &item : query.split('&')) {
            // Only the first equals sign separates: "a=b=c" is name "a" with value "b=c", "a=" has
            // an empty value, and a bare "a" has none.
            const qsizetype equals = item.indexOf('=');
            Item parsed;
            parsed.name = QUrl::fromPercentEncoding(equals >= 0 ? item.first(equals) : item);
            if (equals >= 0)
                parsed.value = QUrl::fromPercentEncoding(item.mid(equals + 1));
            m_items.append(std::move(parsed));
        }
    }

    [[nodiscard]] std::optional<QString> value(const QString &name) const
    {
        const Item *found = nullptr;
        for (const Item &item : m_items) {
            if (item.name != name)
                continue;
            if (found)
                return std::nullopt;
            found = &item;
        }
        return found ? found->value : std::nullopt;
    }

    [[nodiscard]] bool has(const QString &name) const
    {
        for (const Item &item : m_items) {
            if (item.name == name)
                return true;
        }
        return false;
    }

private:
    struct Item
    {
        QString name;
        std::optional<QString> value;
    };

    QList<Item> m_items;
};

} // namespace

AccountAuthorization::AccountAuthorization(AccountConfiguration configuration)
    : AccountAuthorization(std::move(configuration), *RandomSource::system())
{ }

// Members are initialised in the order they are declared, so the verifier takes the first draw and
// the state the second.
AccountAuthorization::AccountAuthorization(AccountConfiguration configuration, RandomSource &random)
    : verifier(randomValue(random))
    , state(randomValue(random))
    , configuration(std::move(configuration))
{ }

QString AccountAuthorization::challenge(const QString &verifier)
{
    return base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QUrl AccountAuthorization::url() const
{
    QUrl address = configuration.authorizationURL();
    // Strict mode makes malformed encoding an error instead of having QUrl repair it.
    address.setQuery(QString::fromLatin1(AccountClient::formBody({
                         { u"client_id"_s, clientID.toString() },
                         { u"redirect_uri"_s, redirectAddress.toString() },
                         { u"response_type"_s, u"code"_s },
                         { u"scope"_s, scopes.toString() },
                         { u"state"_s, state },
                         { u"code_challenge"_s, challenge(verifier) },
                         { u"code_challenge_method"_s, u"S256"_s },
                     })),
        QUrl::StrictMode);
    return address;
}

QString AccountAuthorization::code(const QUrl &callback) const
{
    const auto invalid = [] { return AccountError(AccountError::Kind::InvalidCallback); };
    const auto rejected = [] { return AccountError(AccountError::Kind::Rejected); };

    if (!callback.isValid() || callback.hasFragment())
        throw invalid();
    if (callback.adjusted(QUrl::RemoveQuery).toString(QUrl::FullyEncoded) != redirectAddress.toString())
        throw invalid();

    const CallbackQuery query(callback);
    // A missing or repeated state yields no value, which never equals a string, so it fails here
    // too. This comes before the error check, so a callback with a foreign state is invalid, not a
    // rejection.
    if (query.value(u"state"_s) != state)
        throw invalid();
    // The issuer check keeps a code from another service (a mix-up) from being exchanged here.
    if (query.value(u"iss"_s) != configuration.issuer())
        throw invalid();
    // Presence alone counts, so a repeated or valueless error still rejects, where value() would
    // report nothing.
    if (query.has(u"error"_s))
        throw rejected();
    const std::optional<QString> code = query.value(u"code"_s);
    if (!code || code->isEmpty())
        throw rejected();
    return *code;
}

QString AccountAuthorization::code(const QString &callbackText) const
{
    const QString redirect = redirectAddress.toString();
    // The size test guards at() when the text ends with the address; otherwise a question mark
    // must follow, so "/oauth/callbackX" fails.
    const bool written = callbackText.startsWith(redirect)
        && (callbackText.size() == redirect.size() || callbackText.at(redirect.size()) == u'?');
    if (!written)
        throw AccountError(AccountError::Kind::InvalidCallback);
    return code(QUrl(callbackText, QUrl::StrictMode));
}

} // namespace quenby
