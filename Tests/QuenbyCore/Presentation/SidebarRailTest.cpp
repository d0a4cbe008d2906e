/*
 * Checks the sidebar's measures, when it shrinks to a rail, and the words and tiles it shows. A
 * window narrower than 1000 counts as narrow, and either of the two conditions given to
 * SidebarRail::shows is enough for the rail. The detail texts join the parts that are known with a
 * middle dot. SidebarRail::tiles looks at all the names together, because a tile grows longer only
 * when another name shares its initial.
 */
#include "Presentation/SidebarRail.h"

#include "Board/BoardsSidebar.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(SidebarRailTest, MeasuresAndKey)
{
    EXPECT_EQ(SidebarRail::expanded, 232);
    EXPECT_EQ(SidebarRail::collapsed, 56);
    EXPECT_EQ(SidebarRail::smallestWidth, 824);
    EXPECT_EQ(SidebarRail::defaultsKey, u"sidebarCollapsed");
    EXPECT_EQ(SidebarRail::shortcut, u"Ctrl+B");
}

TEST(SidebarRailTest, WindowBelowRoomyIsNarrowAndShowsTheRail)
{
    // The limit itself is not narrow, and the half unit below it shows that the width must not be
    // rounded before it is compared.
    EXPECT_TRUE(SidebarRail::narrow(999.5));
    EXPECT_FALSE(SidebarRail::narrow(1000));
    // The smallest width, 824, lies under the limit, so a window at that size shows the rail.
    EXPECT_TRUE(SidebarRail::narrow(SidebarRail::smallestWidth));

    EXPECT_FALSE(SidebarRail::shows(false, false));
    EXPECT_TRUE(SidebarRail::shows(true, false));
    EXPECT_TRUE(SidebarRail::shows(false, true));
    EXPECT_TRUE(SidebarRail::shows(true, true));
}

TEST(SidebarRailTest, ToggleWords)
{
    // The argument tells whether the sidebar is collapsed now, and the words name what the toggle
    // will do next.
    EXPECT_EQ(SidebarRail::toggleLabel(true), u"Expand sidebar"_s);
    EXPECT_EQ(SidebarRail::toggleLabel(false), u"Collapse sidebar"_s);
    EXPECT_EQ(SidebarRail::menuTitle(true), u"Show Sidebar"_s);
    EXPECT_EQ(SidebarRail::menuTitle(false), u"Hide Sidebar"_s);
}

TEST(SidebarRailTest, BoardDetailCountsAgentsAndAsksForThePerson)
{
    struct Case
    {
        int agents;
        bool needsYou;
        QString detail;
    };
    // Only exactly one agent takes the singular, so zero reads "0 agents".
    const QList<Case> cases {
        { 1, true, u"1 agent \u00B7 needs you"_s },
        { 1, false, u"1 agent"_s },
        { 3, false, u"3 agents"_s },
        { 0, false, u"0 agents"_s },
        { 12, true, u"12 agents \u00B7 needs you"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail.toStdString());
        BoardsSidebar::Row row { .id = u"brd-1"_s, .name = u"Ops"_s, .agents = c.agents, .needsYou = c.needsYou };
        EXPECT_EQ(SidebarRail::boardDetail(row), c.detail);
    }
}

TEST(SidebarRailTest, AccountDetailJoinsWhatIsKnown)
{
    // The credits arrive as text already formatted, so "1,250" passes through unchanged.
    EXPECT_EQ(SidebarRail::accountDetail(u"Pro"_s, u"1,250"_s), u"Pro \u00B7 1,250 credits left"_s);
    EXPECT_EQ(SidebarRail::accountDetail(u"Pro"_s, std::nullopt), u"Pro"_s);
    EXPECT_EQ(SidebarRail::accountDetail(std::nullopt, u"40"_s), u"40 credits left"_s);
    // With nothing known the result is nullopt, not an empty text, so a caller can tell that there
    // is no detail to show.
    EXPECT_EQ(SidebarRail::accountDetail(std::nullopt, std::nullopt), std::nullopt);
}

TEST(SidebarRailTest, TilesTellNamesWithOneInitialApart)
{
    struct Case
    {
        const char *name;
        QStringList names;
        QStringList tiles;
    };
    // A tile starts as the upper-cased first character. If another name shares it, the second
    // character of the first word is added in lower case, and if that still ties, the initial of
    // the second word. "Research" and "Review board" tie on R and on Re, so the second becomes
    // ReB, while the first has no second word and stays Re. "apple pie" and "Avocado toast"
    // already differ at Ap and Av and stop there. Blank names give "?".
    const QList<Case> cases {
        { "second word breaks a tie", { u"Research"_s, u"Review board"_s, u"Ops"_s }, { u"Re"_s, u"ReB"_s, u"O"_s } },
        { "lone initials upper-cased", { u"alpha"_s, u"beta"_s }, { u"A"_s, u"B"_s } },
        { "one word each keeps the tie", { u"Alpha"_s, u"Alps"_s }, { u"Al"_s, u"Al"_s } },
        { "codes differ", { u"apple pie"_s, u"Avocado toast"_s }, { u"Ap"_s, u"Av"_s } },
        { "blank and empty names", { u"   "_s, QString(), u"Ops"_s }, { u"?"_s, u"?"_s, u"O"_s } },
        { "blanks around and between words", { u"  review\tboard "_s, u"Rex"_s }, { u"ReB"_s, u"Re"_s } },
        { "both with second words", { u"Review board"_s, u"Review cases"_s }, { u"ReB"_s, u"ReC"_s } },
        { "one-letter word", { u"x"_s, u"X ray"_s }, { u"X"_s, u"XR"_s } },
        { "one-letter words tie", { u"x files"_s, u"X ray"_s }, { u"XF"_s, u"XR"_s } },
        { "character outside the basic plane", { u"\U0001F600 smile"_s, u"\U0001F600 grin"_s },
          { u"\U0001F600S"_s, u"\U0001F600G"_s } },
        { "accented letters", { u"\u00E9t\u00C9 one"_s, u"\u00C9T\u00C9 two"_s }, { u"\u00C9tO"_s, u"\u00C9tT"_s } },
        // A tile holds whole characters as a person sees them, never half a flag or an
        // emoji sequence, and an accent written as its own mark stays with its letter.
        { "emoji sequences", { u"\U0001F469\u200D\U0001F4BB dev"_s, u"\U0001F469\u200D\U0001F4BB ops"_s, u"\U0001F1E9\U0001F1EA Berlin"_s },
          { u"\U0001F469\u200D\U0001F4BBD"_s, u"\U0001F469\u200D\U0001F4BBO"_s, u"\U0001F1E9\U0001F1EA"_s } },
        { "accent as its own mark", { u"e\u0301cole"_s, u"Eagle"_s }, { u"E\u0301"_s, u"E"_s } },
        { "one accented letter written two ways", { u"\u00C9cole"_s, u"E\u0301tude"_s },
          { u"\u00C9c"_s, u"E\u0301t"_s } },
        { "none", {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Tiles come back one for each name and in the same order, even where two stay equal, as
        // with "Alpha" and "Alps".
        EXPECT_EQ(SidebarRail::tiles(c.names), c.tiles);
    }
}
