/*
 * Checks how skills and connections that drive a browser are recognised, and the hint that asks
 * for root access on their behalf. Both kinds go through drivesBrowser, which looks for known
 * pieces of text in their ids and names, but a connection must also run from a package. rootHint
 * then takes plain names, so it relies on its caller to have picked out the right ones.
 */
#include "Presentation/BrowserTesting.h"

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

PlatformSkill browserTestingSkill(const QString &id, const QString &name)
{
    PlatformSkill skill;
    skill.id = id;
    skill.name = name;
    return skill;
}

// The registry source is set only when a catalog name is given, so the other cases show that the
// id, title or package is enough by itself.
PlatformMcp browserTestingMcp(const QString &id, const QString &title, PlatformMcp::Run run,
    const std::optional<QString> &catalogName = std::nullopt)
{
    PlatformMcp mcp(id, title, std::move(run), {}, {}, {}, std::nullopt, std::nullopt);
    if (catalogName)
        mcp.setRegistrySource(*catalogName, u"1.0.0"_s);
    return mcp;
}

// Case is ignored, as SELENIUM shows, and id and name are searched one at a time: "webapp" beside
// "Testing" does not add up to "webapp-testing". The hyphen counts too, so "Chrome DevTools" with
// a space is no match.
TEST(BrowserTestingTest, ASkillDrivesABrowserWhenItsIdOrNameNamesABrowserTool)
{
    const struct
    {
        QString id;
        QString name;
        bool drives;
    } cases[] = {
        { u"e2e"_s, u"Playwright runner"_s, true },
        { u"web-puppeteer"_s, u"Pages"_s, true },
        { u"x"_s, u"Chrome-DevTools helper"_s, true },
        { u"anthropic/webapp-testing"_s, u"Web app checks"_s, true },
        { u"SELENIUM"_s, u"Grid"_s, true },
        // Near misses: the markers are whole pieces of text, not loose words.
        { u"chrome"_s, u"Chrome DevTools"_s, false },
        { u"webapp"_s, u"Testing"_s, false },
        { u"notes"_s, u"Release notes"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(BrowserTesting::drivesBrowser(browserTestingSkill(c.id, c.name)), c.drives);
    }
}

// The way it runs is decisive: the remote connection carries the marker in its id, title, address
// and catalog name and still gives false. For a package, one match in the package name, the title
// or the catalog name will do.
TEST(BrowserTestingTest, AConnectionDrivesABrowserOnlyWhenItRunsFromAPackage)
{
    const struct
    {
        const char *what;
        PlatformMcp mcp;
        bool drives;
    } cases[] = {
        { "remote, named after Playwright",
            browserTestingMcp(u"playwright"_s, u"Playwright"_s,
                PlatformMcp::Run::remote(u"https://playwright.example.com/mcp"_s, u"http"_s), u"playwright"_s),
            false },
        { "npm package with puppeteer in its name",
            browserTestingMcp(u"pages"_s, u"Pages"_s,
                PlatformMcp::Run::npm(u"@acme/puppeteer-mcp"_s, u"1.2.0"_s, u"pages"_s)),
            true },
        { "pypi with a browser title", browserTestingMcp(u"x"_s, u"Selenium grid"_s,
                                           PlatformMcp::Run::pypi(u"grid-mcp"_s, u"0.1"_s, u"grid"_s)),
            true },
        { "catalog name names the browser tool",
            browserTestingMcp(u"browser"_s, u"Browser"_s, PlatformMcp::Run::npm(u"@x/mcp"_s, u"1"_s, u"mcp"_s),
                u"io.github.microsoft/playwright-mcp"_s),
            true },
        { "package names nothing of the kind",
            browserTestingMcp(u"github"_s, u"GitHub"_s,
                PlatformMcp::Run::npm(u"@modelcontextprotocol/server-github"_s, u"1"_s, u"github"_s)),
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BrowserTesting::drivesBrowser(c.mcp), c.drives);
    }
}

TEST(BrowserTestingTest, TheHintNamesEveryToolBeforeTheSameReason)
{
    // Starts with a space because it follows the subject and verb directly. The apostrophes are
    // the typographic U+2019, and a plain one would fail the comparison.
    const QString reason = u" a browser. Every machine has Chromium\u2019s libraries and fonts, but Google Chrome, "
                           u"the Playwright connection\u2019s default browser, and any other system package need "
                           u"root to install. Turn Root access on so it can."_s;
    // The verb follows the count: one name "drives", several "drive". The last two names are
    // joined by "and" with no comma before it.
    const struct
    {
        QStringList names;
        QString subject;
    } cases[] = {
        { { u"Playwright"_s }, u"Playwright drives"_s },
        { { u"Playwright"_s, u"Selenium grid"_s }, u"Playwright and Selenium grid drive"_s },
        { { u"a"_s, u"b"_s, u"c"_s }, u"a, b and c drive"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        EXPECT_EQ(BrowserTesting::rootHint(c.names), c.subject + reason);
    }
    // With no names there is nothing to explain, so the result is nullopt and not an empty text.
    EXPECT_EQ(BrowserTesting::rootHint({}), std::nullopt);
    EXPECT_EQ(BrowserTesting::turnOn.toString(), u"Turn Root access on"_s);
}

} // namespace
