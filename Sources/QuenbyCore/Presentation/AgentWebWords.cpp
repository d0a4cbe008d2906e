#include "AgentWebWords.h"

#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentWebWords {
namespace {

// The web engine's own failure codes, what they mean in words, and whether, for a page of an
// agent's port, they mean that nothing answered there.
struct EngineFailure
{
    int code;
    QStringView words;
    bool nothingAnswered = false;
};

constexpr std::array<EngineFailure, 19> engineFailures { {
    { -7, u"The request timed out." },
    { -20, u"Larkwell doesn’t let a preview open that address." },
    { -100, u"The connection was closed before the page came.", true },
    { -101, u"The connection was reset before the page came.", true },
    { -102, u"Could not connect to the server.", true },
    { -104, u"Could not connect to the server.", true },
    { -105, u"A server with that name could not be found." },
    { -106, u"The internet connection appears to be offline." },
    { -109, u"Could not connect to the server." },
    { -111, u"Could not connect to the server." },
    { -118, u"The request timed out." },
    { -130, u"Could not connect to the server." },
    { -137, u"A server with that name could not be found." },
    { -300, u"The address is not valid." },
    { -301, u"A preview can’t open addresses of that kind." },
    { -302, u"A preview can’t open addresses of that kind." },
    { -310, u"Too many redirects occurred trying to open the page." },
    { -320, u"The server’s answer could not be read." },
    { -324, u"The server sent nothing back.", true },
} };

// The failures of certificates: Chromium numbers them from -200 to -299.
constexpr int certificateFirst = -299;
constexpr int certificateLast = -200;

constexpr std::array<QStringView, 6> engineDomains { {
    u"InternalErrorDomain",
    u"ConnectionErrorDomain",
    u"CertificateErrorDomain",
    u"HttpErrorDomain",
    u"FtpErrorDomain",
    u"DnsErrorDomain",
} };

} // namespace

QString loadFailure(const QString &domain, int code, const QString &text, std::optional<int> agentPort)
{
    if (domain == u"HttpStatusCodeDomain"_s)
        return u"The server answered with status "_s + QString::number(code) + u'.';
    const bool engine = std::find(engineDomains.cbegin(), engineDomains.cend(), domain) != engineDomains.cend();
    if (!engine) {
        // Another engine's description is a sentence already; a bare code is not.
        if (!text.trimmed().isEmpty() && !text.contains(u"ERR_"_s))
            return text;
        return u"The page could not be loaded."_s;
    }
    for (const EngineFailure &failure : engineFailures) {
        if (failure.code != code)
            continue;
        if (failure.nothingAnswered && agentPort)
            return u"Nothing answered on localhost:"_s + QString::number(*agentPort) + u" in this agent’s machine."_s;
        return failure.words.toString();
    }
    if (code >= certificateFirst && code <= certificateLast)
        return u"The certificate for this server is invalid."_s;
    return u"The page could not be loaded."_s;
}

QString openHelp(const std::optional<QUrl> &url)
{
    // An empty address is no page either: the button would open nothing.
    if (!url || url->isEmpty())
        return u"Open a page first"_s;
    return u"Open "_s + url->toString(QUrl::FullyEncoded) + u" in your browser"_s;
}

} // namespace quenby::AgentWebWords
