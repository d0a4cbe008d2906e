// The Teams page's list over 500 saved teams, one keystroke of a search at a time.
//   Shown: the teams a search, the Running pill and a sort keep, worked out from the teams and
//   their facts (a quarter of them running on 20 boards), as each keystroke asks anew.
//   Keystroke: the whole page's answer to one keystroke, the list drawn again with the cards
//   the search keeps (cards of teams already shown are kept).
#include "AgentWorkspace.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamsListing.h"
#include "Platform/PlatformAgent.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/TeamsPage.h"

#include "Support/JsonText.h"

#include <QApplication>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QStringList kTeamsBenchWords { u"Atlas"_s, u"Bramble"_s, u"Cinder"_s, u"Dune"_s, u"Éclair"_s, u"Fjord"_s,
    u"Garnet"_s, u"Heron"_s, u"Iris"_s, u"Juniper"_s };

QList<PlatformTeam> teamsBenchTeams(int count)
{
    QList<PlatformTeam> teams;
    for (int n = 0; n < count; ++n) {
        QList<TeamNode> nodes;
        for (int m = 0; m < 2 + n % 5; ++m) {
            nodes.append(TeamNode { u"m%1"_s.arg(m), u"prf"_s,
                kTeamsBenchWords[(n + m) % kTeamsBenchWords.size()] + u" %1"_s.arg(m), m == 0, m * 300.0, 0 });
        }
        PlatformTeam team(u"team-%1"_s.arg(n), kTeamsBenchWords[n % kTeamsBenchWords.size()] + u" crew %1"_s.arg(n),
            u"Brief of team %1"_s.arg(n), nodes, {});
        if (n % 3 == 0)
            team.savedFrom = PlatformTeam::SavedFrom { u"Board"_s,
                QDateTime(QDate(2026, 2, 1 + n % 27), QTime(9, 0), QTimeZone::utc()) };
        teams.append(team);
    }
    return teams;
}

BoardsSupport teamsBenchBoards(int count)
{
    QList<PlatformBoard> boards;
    for (int b = 0; b < 20; ++b)
        boards.append(PlatformBoard(u"brd-%1"_s.arg(b), u"Board %1"_s.arg(b)));
    for (int n = 0; n < count; n += 4) {
        TeamRun run;
        run.id = u"trn-%1"_s.arg(n);
        run.team = u"team-%1"_s.arg(n);
        run.board = boards[n % 20].id;
        run.name = u"Run"_s;
        run.agents = { u"agt-%1"_s.arg(n) };
        run.startedAt = QDateTime(QDate(2026, 3, 1 + n % 10), QTime(9, 0), QTimeZone::utc());
        boards[n % 20].runs.append(run);
    }
    return BoardsSupport::present(boards);
}

QList<PlatformAgent> teamsBenchAgents(int count)
{
    QList<PlatformAgent> agents;
    for (int n = 0; n < count; n += 4) {
        agents.append(*PlatformAgent::fromJSON(test::json(
            u"{\"id\": \"agt-%1\", \"name\": \"Agent %1\", \"state\": \"%2\", \"profile\": {\"id\": \"prf\"}, "
            u"\"runtime\": {\"type\": \"codex\", \"version\": \"1\"}, \"placement\": {\"target\": \"cloud\"}}"_s.arg(n)
                .arg(n % 8 == 0 ? u"running"_s : u"suspended"_s)
                .toUtf8())));
    }
    return agents;
}

// What a person types into the search, one keystroke after another.
QStringList teamsBenchKeystrokes()
{
    QStringList typed;
    const QString words = u"cinder 3"_s;
    for (qsizetype n = 0; n <= words.size(); ++n)
        typed.append(words.left(n));
    return typed;
}

void BM_TeamsListShown(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<PlatformTeam> teams = teamsBenchTeams(count);
    const QHash<QString, TeamsListing::Facts> facts
        = TeamsListing::facts(teams, teamsBenchBoards(count), teamsBenchAgents(count));
    const QStringList typed = teamsBenchKeystrokes();
    qsizetype key = 0;
    for (auto _ : state) {
        const QList<PlatformTeam> shown = TeamsListing::shown(
            teams, facts, LibraryViews::TeamPill::all, typed[key++ % typed.size()], LibraryViews::Sort::lastUsed);
        benchmark::DoNotOptimize(shown.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TeamsPageKeystroke(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin still { false };
    const int count = int(state.range(0));
    AgentWorkspace workspace;
    ThisMacModel thisMac;
    PlatformModel model;
    PlatformModel::Context(model).setTeams(teamsBenchTeams(count));
    AppShell shell(workspace, AppShell::Services { .platform = &model, .thisMac = &thisMac });
    TeamsPage page(TeamsPage::Props { .platform = &model, .shell = &shell });
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1440, 900);
    page.show();
    const QStringList typed = teamsBenchKeystrokes();
    qsizetype key = 1;
    const int madeBefore = page.itemsMade();
    for (auto _ : state) {
        page.setSearch(typed[key++ % typed.size()]);
        // What the event loop does after the keystroke: the layouts, the repaint requests and
        // the deletions it posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Cards made per keystroke: none once every team has been shown.
    state.counters["made"] = benchmark::Counter(double(page.itemsMade() - madeBefore) / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_TeamsListShown)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeamsPageKeystroke)->Arg(500)->Unit(benchmark::kMillisecond);
