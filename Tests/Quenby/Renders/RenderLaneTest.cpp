/*
 * Checks which render lane claims a command line, and in what order the lanes stand. Each table
 * pairs a flag with the lane expected from RenderLane::claiming, and the order checks read the
 * names from RenderLane::inOrder. Order matters because two lanes share the word "board" with the
 * board lane: the narrower ones have to stand ahead of it to get their own states. Lanes are
 * compared by name only; no test here asks for a picture.
 */
#include "Renders/RenderLane.h"

#include "Shell/Board/Renders/BoardsSidebarRenders.h"
#include "Shell/Teams/Renders/TeamsRenders.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Builds a complete request: program word, flag and picture path. Requests of two words or four
// are claimed by no lane in the tests below, so with these three in place a row turns on its flag
// alone.
QStringList renderArguments(const QString &flag)
{
    return { u"larkwell"_s, flag, u"out.png"_s };
}

} // namespace

TEST(RenderLaneTest, TheTeamsAndSidebarLanesTakeTheirOwnBoardStatesAndLeaveTheRestToTheBoardLane)
{
    // The near misses matter as much as the hits: an empty state ("sidebar--dark"), an extra part
    // ("rename-x") and a capital ("Lines") all fall through, so board states have to match whole,
    // case included, and not by prefix.
    const struct
    {
        QString flag;
        // The lane that takes it; empty: neither of these two (the board lane, which comes after).
        QString lane;
    } cases[] = {
        { u"--render-launch-board-connect-dark"_s, u"teams"_s },
        { u"--render-launch-board-lines-light"_s, u"teams"_s },
        { u"--render-launch-board-lines-zoomed-dark"_s, u"teams"_s },
        { u"--render-launch-board-save-team-light"_s, u"teams"_s },
        { u"--render-launch-board-team-running-dark"_s, u"teams"_s },
        { u"--render-launch-board-team-running-menu-light"_s, u"teams"_s },
        { u"--render-launch-teams-dark"_s, u"teams"_s },
        { u"--render-launch-teams-page-menu-light"_s, u"teams"_s },
        // A teams scene that does not exist is still the teams lane's, which refuses it.
        { u"--render-launch-teams-nowhere-dark"_s, u"teams"_s },
        { u"--render-launch-board-sidebar-rename-dark"_s, u"boards-sidebar"_s },
        { u"--render-launch-board-sidebar-reorder-light"_s, u"boards-sidebar"_s },
        { u"--render-launch-board-sidebar-menu-dark"_s, u"boards-sidebar"_s },
        { u"--render-launch-board-sidebar-delete-light"_s, u"boards-sidebar"_s },
        { u"--render-launch-board-sidebar--dark"_s, {} },
        { u"--render-launch-board-sidebar-light"_s, {} },
        { u"--render-launch-board-sidebar-rename-x-dark"_s, {} },
        { u"--render-launch-board-dark"_s, {} },
        { u"--render-launch-board-lines-menu-light"_s, {} },
        { u"--render-launch-board-team-running-x-dark"_s, {} },
        { u"--render-launch-board-Lines-dark"_s, {} },
        { u"--render-launch-board-railway-light"_s, {} },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.flag.toStdString());
        const std::optional<QString> lane = RenderLane::claiming(renderArguments(each.flag));
        // An empty name asks only that neither lane claims the flag. Which other lane does, if
        // any, is left open, so the row holds with or without a board lane.
        if (each.lane.isEmpty()) {
            EXPECT_NE(lane, std::optional<QString>(u"teams"_s));
            EXPECT_NE(lane, std::optional<QString>(u"boards-sidebar"_s));
        } else {
            EXPECT_EQ(lane, std::optional<QString>(each.lane));
        }
    }
}

TEST(RenderLaneTest, TheLanesThatShareTheBoardWordComeBeforeTheBoardLaneInOrder)
{
    QStringList names;
    for (const RenderLane &lane : RenderLane::inOrder())
        names.append(lane.name);
    const qsizetype teams = names.indexOf(u"teams"_s);
    const qsizetype sidebar = names.indexOf(u"boards-sidebar"_s);
    // indexOf gives -1 for a name not in the list. Without this check a missing teams lane would
    // let the next comparison pass, since 0 is greater than -1.
    ASSERT_GE(teams, 0);
    ASSERT_GT(sidebar, teams);
    if (const qsizetype board = names.indexOf(u"board"_s); board >= 0) {
        EXPECT_GT(board, sidebar);
    }
    // A request with no PNG path, or one more word, is nobody's.
    EXPECT_EQ(RenderLane::claiming({ u"larkwell"_s, u"--render-launch-board-lines-dark"_s }), std::nullopt);
    EXPECT_EQ(RenderLane::claiming({ u"larkwell"_s, u"--render-launch-board-sidebar-menu-dark"_s, u"a.png"_s, u"b"_s }),
        std::nullopt);
}

TEST(RenderLaneTest, TheWindowSettingsAndThisComputerLanesTakeEveryRequestOfTheirWord)
{
    QStringList names;
    for (const RenderLane &lane : RenderLane::inOrder())
        names.append(lane.name);
    // Window after kit, settings before teams, This Computer after every other lane.
    EXPECT_GT(names.indexOf(u"window"_s), names.indexOf(u"kit"_s));
    EXPECT_LT(names.indexOf(u"settings"_s), names.indexOf(u"teams"_s));
    // This pins the exact last place, so a lane added after "mac" fails here.
    EXPECT_EQ(names.constLast(), u"mac"_s);
    const struct
    {
        QString flag;
        // Here nullopt means that no lane at all claims the flag, a stricter demand than the empty
        // name in the first table.
        std::optional<QString> lane;
    } cases[] = {
        { u"--render-launch-window-meter-plenty-name-long-light"_s, u"window"_s },
        { u"--render-launch-window-banner-out-dark"_s, u"window"_s },
        { u"--render-launch-window-dark"_s, u"window"_s },
        { u"--render-launch-settings-privacy-missing-dark"_s, u"settings"_s },
        { u"--render-launch-settings-Privacy-light"_s, u"settings"_s },
        { u"--render-launch-mac-disconnect-light"_s, u"mac"_s },
        { u"--render-launch-mac-dark"_s, u"mac"_s },
        { u"--render-launch-windows-dark"_s, std::nullopt },
        { u"--render-shell-platform-this-mac-dark"_s, std::nullopt },
    };
    // The lane's word must end at a hyphen: "window-dark" is claimed, "windows-dark" is not. The
    // state after the word does not decide the claim, which is why "settings-Privacy" with its
    // capital still goes to the settings lane.
    for (const auto &each : cases) {
        SCOPED_TRACE(each.flag.toStdString());
        EXPECT_EQ(RenderLane::claiming(renderArguments(each.flag)), each.lane);
    }
}

TEST(RenderLaneTest, TheMarketplaceLibraryViewsTourAndConsistencyLanesTakeTheirWordsWhateverTheState)
{
    // The flag's word and the lane's name can differ: "library" leads to "library-views", while
    // "libraryviews" leads to none of these four. A flag with no look at its end, such as
    // "tour-connect", is not claimed by them either.
    const struct
    {
        QString flag;
        // None: no lane of these four takes it.
        std::optional<QString> lane;
    } cases[] = {
        { u"--render-launch-consistency-fields-dark"_s, u"consistency"_s },
        // A scene the lane does not know is still its own: it refuses it itself.
        { u"--render-launch-consistency-dark"_s, u"consistency"_s },
        { u"--render-launch-consistency-fields-x-light"_s, u"consistency"_s },
        { u"--render-launch-marketplace-skills-library-light"_s, u"marketplace"_s },
        { u"--render-launch-marketplace-dark"_s, u"marketplace"_s },
        { u"--render-launch-library-profiles-cards-dark"_s, u"library-views"_s },
        { u"--render-launch-library-profiles-light"_s, u"library-views"_s },
        { u"--render-launch-library-profiles--dark"_s, u"library-views"_s },
        { u"--render-launch-library-teams-item-x-light"_s, u"library-views"_s },
        { u"--render-launch-tour-connect-dark"_s, u"tour"_s },
        { u"--render-launch-tour-Welcome-light"_s, u"tour"_s },
        { u"--render-launch-tour-dark"_s, u"tour"_s },
        { u"--render-launch-tours-connect-dark"_s, std::nullopt },
        { u"--render-launch-libraryviews-profiles-cards-dark"_s, std::nullopt },
        { u"--render-launch-marketplaces-skills-library-dark"_s, std::nullopt },
        { u"--render-launch-tour-connect"_s, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.flag.toStdString());
        const std::optional<QString> lane = RenderLane::claiming(renderArguments(each.flag));
        if (each.lane) {
            EXPECT_EQ(lane, each.lane);
        } else {
            // Only these four are ruled out; another lane may claim the flag without failing the
            // row.
            for (const QString &name : { u"consistency"_s, u"marketplace"_s, u"library-views"_s, u"tour"_s })
                EXPECT_NE(lane, std::optional<QString>(name));
        }
    }
    // Without the PNG path, or with one more word, the request is nobody's.
    EXPECT_EQ(RenderLane::claiming({ u"larkwell"_s, u"--render-launch-tour-connect-dark"_s }), std::nullopt);
    EXPECT_EQ(
        RenderLane::claiming({ u"larkwell"_s, u"--render-launch-library-profiles-cards-dark"_s, u"a.png"_s, u"b"_s }),
        std::nullopt);
    // The consistency lane comes before the kit lane, the other three after it.
    QStringList names;
    for (const RenderLane &each : RenderLane::inOrder())
        names.append(each.name);
    // Together the checks below give one order: consistency, kit, marketplace, library-views,
    // tour. Other lanes may stand between them.
    const qsizetype kit = names.indexOf(u"kit"_s);
    EXPECT_LT(names.indexOf(u"consistency"_s), kit);
    EXPECT_GT(names.indexOf(u"marketplace"_s), kit);
    EXPECT_GT(names.indexOf(u"library-views"_s), names.indexOf(u"marketplace"_s));
    EXPECT_GT(names.indexOf(u"tour"_s), names.indexOf(u"library-views"_s));
}
