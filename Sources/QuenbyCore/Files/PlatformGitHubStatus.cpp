/*
 * Reads the account's connection from JSON and compares two such readings. The management link
 * passes through page() on its way in, so a link that is refused there leaves a connected status
 * without one rather than failing the read.
 */
#include "Files/PlatformGitHubStatus.h"

#include "Support/JsonMembers.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

PlatformGitHubStatus::PlatformGitHubStatus(bool connected, std::optional<QString> login, std::optional<QUrl> manage)
    : connected(connected)
    , login(std::move(login))
    , manage(std::move(manage))
{
}

std::optional<PlatformGitHubStatus> PlatformGitHubStatus::fromJSON(const JSONValue::Object &object)
{
    const JSONValue value(object);
    const std::optional<bool> connected = booleanMember(value, u"connected"_s);
    // Without a readable "connected" there is no status at all, which keeps an odd answer apart
    // from a real "not connected".
    if (!connected)
        return std::nullopt;
    if (!*connected)
        return PlatformGitHubStatus(false, std::nullopt, std::nullopt);
    return PlatformGitHubStatus(true, stringMember(value, u"login"_s), page(stringMember(value, u"manage"_s)));
}

std::optional<QUrl> PlatformGitHubStatus::page(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host() != webHost())
        return std::nullopt;
    // An "@" before the host (even with nothing before it) hides the real target from a
    // reader's eye, so any user part at all is refused, as is any port.
    if (url.port() != -1 || !url.userInfo().isEmpty() || url.authority().contains(u'@'))
        return std::nullopt;
    return url;
}

QString PlatformGitHubStatus::webHost()
{
    return u"github.com"_s;
}

bool PlatformGitHubStatus::operator==(const PlatformGitHubStatus &other) const
{
    const auto sameLink = [](const std::optional<QUrl> &a, const std::optional<QUrl> &b) {
        if (a.has_value() != b.has_value())
            return false;
        // Both sides are known to be set or unset together here, so `b` is read only when it holds
        // a link.
        return !a || a->toString(QUrl::FullyEncoded) == b->toString(QUrl::FullyEncoded);
    };
    return connected == other.connected && login == other.login && sameLink(manage, other.manage);
}

} // namespace quenby
