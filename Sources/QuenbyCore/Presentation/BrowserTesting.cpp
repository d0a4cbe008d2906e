/*
 * Decides whether a skill or connection drives a browser by looking for known tool names in its
 * texts, and words the hint about root access. Both drivesBrowser overloads only gather texts and
 * leave the matching to namesBrowser. rootHint is separate: it takes names already picked by its
 * caller.
 */
#include "BrowserTesting.h"

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"

#include <array>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BrowserTesting {
namespace {

// Keep these in lower case: namesBrowser lowers the text but not the marker, so a capital here
// would never match.
constexpr std::array<QStringView, 5> kBrowserMarkers {
    u"playwright", u"puppeteer", u"chrome-devtools", u"webapp-testing", u"selenium"
};

} // namespace

bool namesBrowser(const QStringList &texts)
{
    for (const QString &text : texts) {
        const QString lower = text.toLower();
        for (const QStringView marker : kBrowserMarkers) {
            if (lower.contains(marker))
                return true;
        }
    }
    return false;
}

bool drivesBrowser(const PlatformSkill &skill)
{
    return namesBrowser({ skill.id, skill.name });
}

bool drivesBrowser(const PlatformMcp &mcp)
{
    // At most one of the two lookups succeeds, since a variant holds one alternative; with
    // neither, the connection has no package and does not count.
    const PlatformMcp::Run::Package *package = std::get_if<PlatformMcp::Run::Npm>(&mcp.run.value);
    if (!package)
        package = std::get_if<PlatformMcp::Run::Pypi>(&mcp.run.value);
    if (!package)
        return false;
    QStringList texts { mcp.id, mcp.title, package->package };
    if (const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource())
        texts.append(source->name);
    return namesBrowser(texts);
}

std::optional<QString> rootHint(const QStringList &names)
{
    if (names.isEmpty())
        return std::nullopt;
    // One name gives "A drives", two give "A and B drive", three give "A, B and C drive".
    const QString subject = names.size() == 1
        ? QString(names.first() + u" drives"_s)
        : QString(names.first(names.size() - 1).join(u", "_s) + u" and "_s + names.last() + u" drive"_s);
    return subject + u" a browser. Every machine has Chromium\u2019s libraries and fonts, "_s
        + u"but Google Chrome, the Playwright connection\u2019s default browser, and any other system package "_s
        + u"need root to install. Turn Root access on so it can."_s;
}

} // namespace quenby::BrowserTesting
