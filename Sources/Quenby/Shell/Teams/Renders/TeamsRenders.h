#pragma once

#include "Board/BoardEdge.h"
#include "Board/CanvasPoint.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>

namespace quenby {

class AppShell;
class BoardModel;
class PlatformModel;
class ThisMacModel;

// The teams pages, and a board's lines and team runs, drawn to PNG files from sample teams,
// runs and conversations, with no connection: the platform model is seeded, board writes are
// recorded only and every conversation shown is seeded. Two flag words are served: "teams"
// (every state; one it does not know ends the process with status 2) and "board" for the six
// states that show lines and teams, every other "board" state being left to the board's own
// renders that follow.
//
// Main thread only. The page hooks a scene sets and the caches it fills (board models, lines
// models, conversation stores) stay for the rest of the process.
namespace TeamsRenders {

inline constexpr QStringView teamsLane = u"teams";
inline constexpr QStringView boardLane = u"board";
inline constexpr std::array<QStringView, 6> boardStates {
    u"connect", u"lines", u"lines-zoomed", u"save-team", u"team-running", u"team-running-menu"
};
inline constexpr std::array<QStringView, 9> teamsStates { u"empty", u"mine-cards", u"mine-list", u"explore",
    u"page", u"page-menu", u"page-zoomed", u"page-running", u"add-to-board" };

// The sample board every scene shows and the run that the running scenes put on it.
inline constexpr QStringView sampleBoard = u"brd-0000000000a1";
inline constexpr QStringView releaseRunID = u"trn-0000000000e1";

// Whether `state` of a "board" request is drawn here.
[[nodiscard]] inline bool drawsBoard(QStringView state)
{
    return std::find(boardStates.begin(), boardStates.end(), state) != boardStates.end();
}

// The line a teams request naming no known scene gets, without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);

// The sample lines between the four "Launch week" agents, in order.
[[nodiscard]] const QList<BoardEdge> &edges();
// "Release team": four members, the backend developer leading; saved from "Launch week".
[[nodiscard]] const PlatformTeam &release();
// "Research pair": the data analyst leading the docs writer.
[[nodiscard]] const PlatformTeam &pair();
// The release team running on "Launch week", the docs writer waiting to be removed.
[[nodiscard]] const TeamRun &run();
// The release team running on "Weekly reports", two members waiting to be added.
[[nodiscard]] const TeamRun &weeklyRun();

// The seeded platform model the scenes draw over: every sample agent (the analyst, the
// "Launch week" agents, the others), each of the two runs' agents carrying its run when
// `running`, and `teams` as the saved teams.
[[nodiscard]] std::unique_ptr<PlatformModel> platform(bool running, const QList<PlatformTeam> &teams);
// Puts "Launch week" with its four large cards into the board-model cache (in memory, writes
// recorded only, its view at `origin` and `zoom`), the conversations of its agents into the
// store registry, and the sample lines (or none) and, when `running`, the release run into its
// lines model; answers the cached board model.
BoardModel &seedLaunchWeek(PlatformModel &platform, bool running, double zoom, CanvasPoint origin, bool lines);
// The shell's board list: the sample boards but the one no scene shows.
void seedShell(AppShell &shell);

// False when `arguments` (the whole vector, program first) are no request of these lanes;
// otherwise writes the scene and answers true. A teams state it does not know prints
// `unknownSceneLine` on standard error and ends the process with status 2; a file that
// cannot be written ends it through LaunchRender::fail.
bool render(const QStringList &arguments);

// What the team editor of the profile typing check runs over: the seeded platform with the
// release team and the research pair, "Launch week" seeded with its lines (not running), and
// the sample computer. It makes no window.
struct TypingModels
{
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<ThisMacModel> thisMac;
};
[[nodiscard]] TypingModels typingModels();
// Puts `shell` (made over typingModels()) on the Teams page with the release team open.
void typingShell(AppShell &shell);

} // namespace TeamsRenders
} // namespace quenby
