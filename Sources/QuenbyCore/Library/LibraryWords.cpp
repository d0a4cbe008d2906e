#include "LibraryWords.h"

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryWords {
namespace {

// The shapes, in the order they are tried. All but the last are anchored at both ends ("\z"
// is the very end: "$" would also match before a final line feed); the last needs only a
// password in an address's user part, whatever follows.
std::array<QRegularExpression, 8> compiledSecretShapes()
{
    std::array<QRegularExpression, 8> shapes {
        QRegularExpression(uR"(^Bearer\s+\S{16,}\z)"_s),
        QRegularExpression(uR"(^Basic\s+[A-Za-z0-9+/]{16,}={0,2}\z)"_s),
        // Payment and model services' secret, publishable and restricted keys; GitHub's
        // classic tokens and fine-grained personal tokens; Slack; Linear; GitLab.
        QRegularExpression(uR"(^(?:sk|pk|rk|ghp|gho|ghu|ghs|github_pat|xox[abpr]|lin_api|glpat)[-_][A-Za-z0-9_-]{16,}\z)"_s),
        QRegularExpression(uR"(^sk-ant-\S{8,}\z)"_s),
        QRegularExpression(uR"(^AKIA[A-Z0-9]{16}\z)"_s),
        QRegularExpression(uR"(^AIza[A-Za-z0-9_-]{35}\z)"_s),
        // "eyJ" is the Base64url form of the header's opening '{"'.
        QRegularExpression(uR"(^eyJ[A-Za-z0-9_-]{5,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\z)"_s),
        QRegularExpression(uR"(^[a-z][a-z0-9+.-]*://[^/:@\s]+:[^/@\s]+@)"_s),
    };
    // Compiled here, once, so that matching from any thread afterwards only reads them.
    for (QRegularExpression &shape : shapes)
        shape.optimize();
    return shapes;
}

const std::array<QRegularExpression, 8> &secretShapes()
{
    static const std::array<QRegularExpression, 8> shapes = compiledSecretShapes();
    return shapes;
}

const QString kLibrarySeparator = u" \u00B7 "_s;

} // namespace

QString codeWarning()
{
    return u"Larkwell doesn\u2019t review this code. It runs on the agent\u2019s machine with the agent\u2019s access."_s;
}

QString serviceWarning()
{
    return u"Larkwell doesn\u2019t review this service. The agent sends it what its tools ask for, with the access you give it."_s;
}

QString hostsHint()
{
    return u"Agents reach the internet by default. These hosts are let through when a profile limits its network."_s;
}

QString warning(const PlatformMcp &server)
{
    return server.run.runsOnMachine() ? codeWarning() : serviceWarning();
}

std::optional<QString> warning(const PlatformSkill &, bool writtenHere)
{
    if (writtenHere)
        return std::nullopt;
    return codeWarning();
}

QString uploadFoot(qsizetype count)
{
    return u"Adds "_s + QString::number(count) + (count == 1 ? u" skill"_s : u" skills"_s)
        + u" to your library, as your own."_s;
}

QString reaches(const QStringList &allow)
{
    const QString internet = u"The internet, like the agent"_s;
    return allow.isEmpty() ? internet : internet + kLibrarySeparator + allow.join(u", "_s);
}

bool looksLikeSecret(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QRegularExpression &shape : secretShapes()) {
        if (shape.match(trimmed).hasMatch())
            return true;
    }
    return false;
}

} // namespace quenby::LibraryWords
