#include "AccountConfiguration.h"

#include "Account/AccountAddress.h"
#include "Account/AccountError.h"
#include "Agentd/AgentdLocation.h"

#include <QMap>
#include <QProcessEnvironment>

#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

#ifndef LARKWELL_AUTH_BASE_URL
#define LARKWELL_AUTH_BASE_URL ""
#endif

namespace quenby {

namespace {

// Compared with the host exactly as it was written. QUrl lower-cases hosts and widens
// shorthand IPv4 ("127.1"), which would let "LOCALHOST" or "127.1" pass as loopback.
constexpr std::array loopbackHosts { u"localhost", u"127.0.0.1", u"[::1]", u"::1" };

struct WrittenParts
{
    QStringView scheme;
    QStringView host;
};

// The scheme and host as the text spells them. QUrl normalises both (it lower-cases the
// scheme, so "HTTPS" would pass for "https"), and the checks are on what was written.
std::optional<WrittenParts> writtenParts(QStringView address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon <= 0 || !address.mid(colon + 1).startsWith(u"//"))
        return std::nullopt;
    WrittenParts parts;
    parts.scheme = address.first(colon);
    QStringView authority = address.mid(colon + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        if (authority[i] == u'/' || authority[i] == u'?' || authority[i] == u'#') {
            authority = authority.first(i);
            break;
        }
    }
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        parts.host = close >= 0 ? authority.first(close + 1) : authority;
    } else {
        const qsizetype port = authority.indexOf(u':');
        parts.host = port >= 0 ? authority.first(port) : authority;
    }
    return parts;
}

bool isLoopback(QStringView host)
{
    for (const auto &loopback : loopbackHosts) {
        if (host == loopback)
            return true;
    }
    return false;
}

[[noreturn]] void unavailable()
{
    throw AccountError(AccountError::Kind::Unavailable);
}

} // namespace

AccountConfiguration::AccountConfiguration(QUrl baseURL, QString text)
    : m_baseURL(std::move(baseURL))
    , m_text(std::move(text))
{ }

AccountConfiguration AccountConfiguration::fromAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.isRelative())
        unavailable();
    if (url.host().isEmpty())
        unavailable();
    // Presence, not content: "https://@host" and "https://host?" are refused too. An "@"
    // anywhere can only be user information here, since paths, queries and fragments are
    // refused anyway.
    if (address.contains(u'@') || !url.userName().isNull() || !url.password().isNull() || url.hasQuery()
        || url.hasFragment())
        unavailable();
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != u"/"_s)
        unavailable();
    const std::optional<WrittenParts> written = writtenParts(address);
    if (!written)
        unavailable();
    const bool secure = written->scheme == u"https";
    const bool local = written->scheme == u"http" && isLoopback(written->host);
    if (!secure && !local)
        unavailable();

    QUrl base = url.adjusted(QUrl::RemovePath);
    const QString text = base.toString(QUrl::FullyEncoded);
    if (!base.isValid() || text.isEmpty() || text.endsWith(u'/'))
        unavailable();
    return AccountConfiguration(std::move(base), text);
}

AccountConfiguration AccountConfiguration::current()
{
    const QString setting = QString::fromUtf8(LARKWELL_AUTH_BASE_URL);
    // The build setting is empty when the build was not given an origin: nothing bundled.
    const std::optional<QString> bundled = setting.isEmpty() ? std::nullopt : std::optional<QString>(setting);

    QMap<QString, QString> environment;
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    for (const QString &name : process.keys())
        environment.insert(name, process.value(name));

    return fromAddress(AccountAddress::address(environment, bundled, AgentdLocation::honoursEnvironment()));
}

QString AccountConfiguration::issuer() const
{
    return m_text + u"/api/auth"_s;
}

QUrl AccountConfiguration::authAddress(const QString &path) const
{
    return QUrl(issuer() + u'/' + path, QUrl::StrictMode);
}

QUrl AccountConfiguration::authorizationURL() const
{
    return authAddress(u"oauth2/authorize"_s);
}

QUrl AccountConfiguration::tokenURL() const
{
    return authAddress(u"oauth2/token"_s);
}

QUrl AccountConfiguration::revocationURL() const
{
    return authAddress(u"oauth2/revoke"_s);
}

QUrl AccountConfiguration::userInformationURL() const
{
    return authAddress(u"oauth2/userinfo"_s);
}

} // namespace quenby
