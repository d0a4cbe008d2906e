/*
 * Checks the crumb built for a page: a list of words and the index of the strong one.
 * ShellCrumb::words takes the page, then optional agent name, board name, agent tab and item, and
 * uses just the ones that matter to that page. A table covers the pages with and without their
 * names, a second test varies the agent tab alone, and a third pins what equality compares, which
 * the other two rely on.
 */
#include "Presentation/ShellCrumb.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(ShellCrumbTest, EachPageWithItsNamesAndWithout)
{
    using Page = ShellCrumb::Page;
    const std::optional<QString> none;
    struct Case
    {
        const char *name;
        Page page;
        std::optional<QString> agent;
        std::optional<QString> board;
        std::optional<QString> item;
        ShellCrumb crumb;
    };
    const QList<Case> cases {
        { "agents", Page::agents, none, none, none, { { u"Agents"_s, u"Live"_s }, 1 } },
        { "agents list tab", Page::agents, none, none, u"Ended"_s, { { u"Agents"_s, u"Ended"_s }, 1 } },
        { "agent", Page::agent, u"fix-login"_s, none, none, { { u"Agents"_s, u"fix-login"_s }, 1 } },
        { "agent without a name", Page::agent, none, none, none, { { u"Agents"_s, u"Agent"_s }, 1 } },
        { "agent with an empty name", Page::agent, u""_s, none, none, { { u"Agents"_s, u""_s }, 1 } },
        { "merge", Page::merge, u"fix-login"_s, none, none,
          { { u"Agents"_s, u"fix-login"_s, u"Resolve conflicts"_s }, 2 } },
        { "merge without a name", Page::merge, none, none, none,
          { { u"Agents"_s, u"Agent"_s, u"Resolve conflicts"_s }, 2 } },
        { "profiles", Page::profiles, u"ignored"_s, u"ignored"_s, u"ignored"_s, { { u"Platform"_s, u"Profiles"_s }, 1 } },
        { "credentials", Page::credentials, none, none, none, { { u"Credentials"_s, u"All"_s }, 1 } },
        { "credentials list", Page::credentials, none, none, u"Keys"_s, { { u"Credentials"_s, u"Keys"_s }, 1 } },
        { "skills", Page::skills, none, none, none, { { u"Platform"_s, u"Skills"_s }, 1 } },
        { "connections", Page::connections, none, none, none, { { u"Platform"_s, u"Connections"_s }, 1 } },
        { "devices", Page::thisMac, none, none, none, { { u"Devices"_s }, 0 } },
        { "one device", Page::thisMac, none, none, u"Studio"_s, { { u"Devices"_s, u"Studio"_s }, 1 } },
        { "board", Page::board, u"ignored"_s, u"Release"_s, none, { { u"Boards"_s, u"Release"_s }, 1 } },
        { "board without a name", Page::board, none, none, none, { { u"Boards"_s, u"Board"_s }, 1 } },
        { "settings", Page::settings, none, none, none, { { u"Settings"_s, u"General"_s }, 1 } },
        { "settings tab", Page::settings, none, none, u"Dictation"_s, { { u"Settings"_s, u"Dictation"_s }, 1 } },
        { "teams", Page::teams, none, none, none, { { u"Platform"_s, u"Teams"_s }, 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth argument, the agent tab, stays empty here and is varied in the next test.
        EXPECT_EQ(ShellCrumb::words(c.page, c.agent, c.board, std::nullopt, c.item), c.crumb);
    }
}

TEST(ShellCrumbTest, AgentTabDoesNotChangeTheCrumb)
{
    // Built without a tab, this is the baseline that the crumb for each tab has to equal.
    const ShellCrumb plain = ShellCrumb::words(ShellCrumb::Page::agent, u"fix-login"_s, std::nullopt, std::nullopt,
                                               std::nullopt);
    for (const AgentPageTab tab : AgentPageTab::allCases) {
        SCOPED_TRACE(tab.raw().toStdString());
        EXPECT_EQ(ShellCrumb::words(ShellCrumb::Page::agent, u"fix-login"_s, std::nullopt, tab, std::nullopt), plain);
    }
}

TEST(ShellCrumbTest, EqualOnlyWithEqualPartsAndStrongPart)
{
    const ShellCrumb crumb { { u"Agents"_s, u"Live"_s }, 1 };
    EXPECT_EQ(crumb, (ShellCrumb { { u"Agents"_s, u"Live"_s }, 1 }));
    // Each inequality changes one thing: the strong index, the case of one letter, then the number
    // of words.
    EXPECT_NE(crumb, (ShellCrumb { { u"Agents"_s, u"Live"_s }, 0 }));
    EXPECT_NE(crumb, (ShellCrumb { { u"Agents"_s, u"live"_s }, 1 }));
    EXPECT_NE(crumb, (ShellCrumb { { u"Agents"_s }, 1 }));
}
