/*
 * Follows the title bar's crumb from the open section to the text that is drawn. TitleCrumb::of
 * picks a ShellCrumb from the section, the agent list, a board name, the settings tab and the
 * crumbs that pages have published. TitleCrumb::runs then turns it into plain and strong pieces
 * with separators between them, and TitleCrumb::text joins those. The first two tests check the
 * crumb, the third takes awkward names through the whole path to a label, and the last checks the
 * runs by themselves.
 */
#include "Shell/TitleCrumb.h"

#include "Library/Marketplace.h"
#include "Platform/PlatformAgent.h"
#include "Shell/AppSection.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/TitleCrumbLabel.h"

#include "Support/HostileNames.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using CrumbRun = TitleCrumb::Run;
using Page = AppSection::Page;

// Writes runs as one line, so that a mismatch prints as readable text. Each run gets brackets and
// a strong one a star in front: Agents plain and Docs strong, with the separator between, give
// "[Agents][  /  ]*[Docs]". The brackets keep an empty run visible as "[]" and show where one run
// ends and the next begins.
std::string crumbLines(const QList<CrumbRun> &runs)
{
    QString out;
    for (const CrumbRun &run : runs)
        out += (run.strong ? u"*"_s : u""_s) + u'[' + run.text + u']';
    return out.toStdString();
}

// Each row gives the inputs of TitleCrumb::of and the crumb it must return. The number in a crumb
// is the zero-based index of its strong part: in { Agents, Docs } with 1, Docs is strong. The
// agents and the published crumbs are the same for all rows, so a row differs in its section,
// board and tab alone.
TEST(TitleCrumbTest, TheCrumbOfEachPage)
{
    MarketplaceCrumb published;
    published.setAgents(u"Stopped"_s);
    // This crumb still starts with "Platform", and the skills row expects it back as published;
    // that part is dropped later, when runs are made.
    published.setSkills(ShellCrumb { { u"Platform"_s, u"Skills"_s, u"lint"_s }, 2 });
    const QList<PlatformAgent> agents { PlatformAgent { .id = u"a1"_s, .name = u"Fix the build"_s },
        PlatformAgent { .id = u"a2"_s, .name = u"Docs"_s } };
    const struct
    {
        AppSection section;
        // The board's name is handed in rather than looked up from the section's id. Both no value
        // and an empty name fall back to "Board".
        std::optional<QString> board;
        SettingsTab tab;
        ShellCrumb expected;
    } cases[] = {
        { AppSection::of(Page::platformAgents), {}, SettingsTab::general, { { u"Agents"_s, u"Stopped"_s }, 1 } },
        { AppSection::agent(u"a2"_s), {}, SettingsTab::general, { { u"Agents"_s, u"Docs"_s }, 1 } },
        // An agent the platform does not list still gets a crumb.
        { AppSection::agent(u"gone"_s), {}, SettingsTab::general, { { u"Agents"_s, u"Agent"_s }, 1 } },
        { AppSection::mergeOf(u"a1"_s, u"m1"_s), {}, SettingsTab::general,
            { { u"Agents"_s, u"Fix the build"_s, u"Resolve conflicts"_s }, 2 } },
        { AppSection::mergeOf(u"gone"_s, u"m1"_s), {}, SettingsTab::general,
            { { u"Agents"_s, u"Agent"_s, u"Resolve conflicts"_s }, 2 } },
        { AppSection::boardOf(u"b1"_s), u"Launch"_s, SettingsTab::general, { { u"Boards"_s, u"Launch"_s }, 1 } },
        // Unknown, or a new board with nothing typed yet.
        { AppSection::boardOf(u"gone"_s), std::nullopt, SettingsTab::general, { { u"Boards"_s, u"Board"_s }, 1 } },
        { AppSection::newBoard(), u""_s, SettingsTab::general, { { u"Boards"_s, u"Board"_s }, 1 } },
        { AppSection::of(Page::settings), {}, SettingsTab::privacy, { { u"Settings"_s, u"Permissions"_s }, 1 } },
        { AppSection::of(Page::settings), {}, SettingsTab::shortcut, { { u"Settings"_s, u"Shortcuts"_s }, 1 } },
        { AppSection::of(Page::credentials), {}, SettingsTab::general, { { u"Credentials"_s, u"All"_s }, 1 } },
        { AppSection::of(Page::thisMac), {}, SettingsTab::general, { { u"Devices"_s }, 0 } },
        { AppSection::of(Page::skills), {}, SettingsTab::general, published.skills() },
        // Pages that have not written their crumb yet read as their first tab.
        { AppSection::of(Page::profiles), {}, SettingsTab::general, { { u"Profiles"_s, u"My library"_s }, 1 } },
        { AppSection::of(Page::teams), {}, SettingsTab::general, { { u"Teams"_s, u"My library"_s }, 1 } },
        { AppSection::of(Page::connections), {}, SettingsTab::general, { { u"Connections"_s, u"Explore"_s }, 1 } },
        { AppSection::of(Page::needsYou), {}, SettingsTab::general, { { u"Needs you"_s }, 0 } },
    };
    for (const auto &c : cases) {
        // Many rows share the same tab and board, so the key and id tell which one failed.
        SCOPED_TRACE(QString(c.section.key() + u' ' + c.section.id).toStdString());
        EXPECT_EQ(TitleCrumb::of(c.section, agents, c.board, c.tab, published), c.expected);
    }
}

// The published name takes the place of "All", which the credentials page shows in the table above
// while nothing is published.
TEST(TitleCrumbTest, CredentialsNameWhatTheirPageHasOpen)
{
    MarketplaceCrumb published;
    published.setCredentials(u"GitHub token"_s);
    EXPECT_EQ(TitleCrumb::of(AppSection::of(Page::credentials), {}, {}, SettingsTab::general, published),
        (ShellCrumb { { u"Credentials"_s, u"GitHub token"_s }, 1 }));
}

// The same name arrives by every route a crumb can take here: the agent list, the board argument,
// the marketplace pages and the credentials page. Each hostile name comes as a pair, the text
// given and the text that must be shown, and whichever route it took, the bar must end up with the
// shown form.
TEST(TitleCrumbTest, NamesFromElsewhereReachTheBarAsTheTextRuleShowsThem)
{
    for (const test::HostileName &name : test::hostileNames()) {
        SCOPED_TRACE(name.name);
        MarketplaceCrumb published;
        // The tab differs between pages, but with a name open the drawn text holds the page and
        // the name and not the tab, as the expected strings below show.
        published.setSkills(Marketplace::crumb(u"Skills"_s, Marketplace::Tab::library, name.given));
        published.setConnections(Marketplace::crumb(u"Connections"_s, Marketplace::Tab::explore, name.given));
        published.setProfiles(Marketplace::crumb(u"Profiles"_s, Marketplace::Tab::library, name.given));
        published.setTeams(Marketplace::crumb(u"Teams"_s, Marketplace::Tab::library, name.given));
        published.setCredentials(name.given);
        const QList<PlatformAgent> agents { PlatformAgent { .id = u"a1"_s, .name = name.given } };
        const struct
        {
            AppSection section;
            std::optional<QString> board;
            QString drawn;
        } pages[] = {
            { AppSection::agent(u"a1"_s), {}, u"Agents  /  "_s + name.shown },
            { AppSection::mergeOf(u"a1"_s, u"m1"_s), {}, u"Agents  /  "_s + name.shown + u"  /  Resolve conflicts"_s },
            { AppSection::boardOf(u"b1"_s), name.given, u"Boards  /  "_s + name.shown },
            { AppSection::of(Page::skills), {}, u"Skills  /  "_s + name.shown },
            { AppSection::of(Page::connections), {}, u"Connections  /  "_s + name.shown },
            { AppSection::of(Page::profiles), {}, u"Profiles  /  "_s + name.shown },
            { AppSection::of(Page::teams), {}, u"Teams  /  "_s + name.shown },
            { AppSection::of(Page::credentials), {}, u"Credentials  /  "_s + name.shown },
        };
        for (const auto &page : pages) {
            SCOPED_TRACE(page.section.key().toStdString());
            // Going through a label covers the last stage too: what is painted and what a screen
            // reader gets must both match, so a name cannot be right in one and raw in the other.
            const TitleCrumbLabel label(
                { TitleCrumb::of(page.section, agents, page.board, SettingsTab::general, published) });
            EXPECT_EQ(TitleCrumb::text(label.runs()), page.drawn);
            EXPECT_EQ(label.accessibleName(), page.drawn);
        }
    }
}

// Traces how the strong index survives a dropped part. For { Platform, Skills, lint } with 2, the
// parts keep the indexes 0, 1 and 2 while the runs are built, so lint is strong although it is the
// second part drawn. Counting after the drop would leave index 2 pointing at nothing.
TEST(TitleCrumbTest, TextLeavesPlatformOutAndEmphasisesTheStrongPart)
{
    const struct
    {
        ShellCrumb crumb;
        QList<CrumbRun> expected;
    } cases[] = {
        // "Platform" goes, and with it the separator after it.
        { { { u"Platform"_s, u"Profiles"_s }, 1 }, { { u"Profiles"_s, true } } },
        { { { u"Agents"_s, u"Docs"_s }, 1 }, { { u"Agents"_s, false }, { u"  /  "_s, false }, { u"Docs"_s, true } } },
        { { { u"Agents"_s, u"Docs"_s, u"Resolve conflicts"_s }, 2 },
            { { u"Agents"_s, false }, { u"  /  "_s, false }, { u"Docs"_s, false }, { u"  /  "_s, false },
                { u"Resolve conflicts"_s, true } } },
        // The left-out part keeps its number: strong 2 is still "lint".
        { { { u"Platform"_s, u"Skills"_s, u"lint"_s }, 2 },
            { { u"Skills"_s, false }, { u"  /  "_s, false }, { u"lint"_s, true } } },
        // Strong pointing at "Platform", or at nothing, emphasises nothing.
        { { { u"Platform"_s, u"Teams"_s }, 0 }, { { u"Teams"_s, false } } },
        { { { u"Devices"_s }, 5 }, { { u"Devices"_s, false } } },
        { { { u"Devices"_s }, 0 }, { { u"Devices"_s, true } } },
        // A part that is empty adds nothing to separate from.
        { { { u""_s, u"Teams"_s }, 1 }, { { u""_s, false }, { u"Teams"_s, true } } },
        { { {}, 0 }, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(crumbLines(c.expected));
        EXPECT_EQ(crumbLines(TitleCrumb::runs(c.crumb)), crumbLines(c.expected));
    }
    // Joining the runs gives the separators back as they stand, with two spaces on each side of
    // the slash.
    EXPECT_EQ(TitleCrumb::text(TitleCrumb::runs({ { u"Agents"_s, u"Docs"_s }, 1 })), u"Agents  /  Docs"_s);
}

} // namespace
} // namespace quenby
