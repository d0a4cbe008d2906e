/*
 * Checks that TeamRuns::live returns the runs of one team that still have at least one agent
 * outside the set of ended ones.
 */
#include "Board/TeamRuns.h"

#include "Board/TeamRun.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Board and name are the same for all runs and the optional fields stay unset, so runs differ just
// in id, team and agents.
TeamRun liveTeamRunOf(const QString &id, std::optional<QString> team, QStringList agents)
{
    return TeamRun { id, std::move(team), u"brd-000000000001"_s, u"Crew"_s, std::move(agents), std::nullopt,
        std::nullopt, std::nullopt };
}

TEST(TeamRunsTest, LiveKeepsTheTeamsRunsWithAnAgentStillGoing)
{
    const TeamRun first
        = liveTeamRunOf(u"trn-000000000001"_s, u"crew"_s, { u"agt-000000000001"_s, u"agt-000000000002"_s });
    const TeamRun allEnded = liveTeamRunOf(u"trn-000000000002"_s, u"crew"_s, { u"agt-000000000003"_s });
    const TeamRun otherTeam = liveTeamRunOf(u"trn-000000000003"_s, u"pair"_s, { u"agt-000000000004"_s });
    const TeamRun unlinked = liveTeamRunOf(u"trn-000000000004"_s, std::nullopt, { u"agt-000000000005"_s });
    const TeamRun oneLeft
        = liveTeamRunOf(u"trn-000000000005"_s, u"crew"_s, { u"agt-000000000006"_s, u"agt-000000000007"_s });
    // Team ids compare exactly.
    const TeamRun caseApart = liveTeamRunOf(u"trn-000000000006"_s, u"Crew"_s, { u"agt-000000000008"_s });
    // Deliberately not sorted by id: oneLeft stands before first, so the results show that the
    // input order is kept.
    const QList<TeamRun> runs = { oneLeft, otherTeam, first, allEnded, unlinked, caseApart };

    struct Case
    {
        const char *label;
        QString team;
        QSet<QString> ended;
        QList<TeamRun> live;
    };
    // In the second row agent 3 was all that allEnded had, so that run goes, while oneLeft loses 6
    // but keeps 7. Agent 4 belongs to another team and changes nothing. An empty team name does
    // not match a run without a team.
    const Case cases[] = {
        { "nothing ended keeps every run of the team in order", u"crew"_s, {}, { oneLeft, first, allEnded } },
        { "a run whose every agent ended goes", u"crew"_s,
            { u"agt-000000000003"_s, u"agt-000000000006"_s, u"agt-000000000004"_s }, { oneLeft, first } },
        { "one agent left keeps its run", u"crew"_s,
            { u"agt-000000000001"_s, u"agt-000000000002"_s, u"agt-000000000007"_s }, { oneLeft, allEnded } },
        { "another team", u"pair"_s, {}, { otherTeam } },
        { "no team names an unlinked run", QString(), {}, {} },
        { "a team with no runs", u"solo"_s, {}, {} },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(TeamRuns::live(runs, row.team, row.ended), row.live);
    }
}

} // namespace
