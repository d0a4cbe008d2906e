/*
 * Builds the whole setting for tests of the Teams page: a fixed clock, a fake platform with teams,
 * agents and boards, and the page on top of them. seed() fills the fake and the boards, and make()
 * builds the page over that same platform, clock and virtual time. The static helpers return plain
 * sample values, so a test can also compare against them or store a changed one. State that
 * outlives a single world is reset both when a world starts and when it ends, which keeps tests
 * independent of their order.
 */
#pragma once

#include "Shell/Teams/TeamsPage.h"

#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Design/WorkspaceFont.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Quenby/Shell/Teams/TeamsModelFixture.h"
#include "Support/JsonText.h"
#include "Support/VirtualTime.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// The Teams page over a sample platform model with four saved teams, whose saves go to the
// fake teams platform on virtual time: "Alpha" runs on the board "Launch week" (one agent at
// work, one asleep), "Research crew" was saved from a board last week, "café night" has
// accented names, and "Builders" has five members and no lead. Today is 12 March 2026, in UTC
// and British English.
struct TeamsPageWorld
{
    TeamsPageWorld()
    {
        // The resets below clear static state, so whatever an earlier test left behind cannot
        // reach this page.
        WorkspaceFont::registerUnbundled();
        LibraryLayouts::resetForTests();
        TeamsPage::resetRenderForTests();
        // Relative times follow from this moment: the run started at 09:05 today is 6 h 25 min
        // old, and the one from 10 March, 08:00, is 2 days 7 h 30 min old.
        shell.clock->setNow(QDateTime(QDate(2026, 3, 12), QTime(15, 30), QTimeZone::utc()));
    }
    ~TeamsPageWorld()
    {
        // The page goes before the resets, so no living page has the static state cleared under
        // it.
        page.reset();
        TeamsPage::resetRenderForTests();
        LibraryLayouts::resetForTests();
    }

    [[nodiscard]] static TeamNode node(const QString &key, const QString &name, bool lead, double x = 0, double y = 0)
    {
        // The profile is the same for every node; the samples differ in key, name, lead flag and
        // x, and leave y at 0.
        return TeamNode { key, u"prf-builder"_s, name, lead, x, y };
    }

    [[nodiscard]] static QList<PlatformTeam> sampleTeams()
    {
        // The edge refers to node keys, not to shown names, so "lead" and "writer" must stay equal
        // to the keys of the two nodes above it.
        PlatformTeam alpha(u"alpha"_s, u"Alpha"_s, u"Ships the launch"_s,
            { node(u"lead"_s, u"Scout"_s, true), node(u"writer"_s, u"Quill"_s, false, 300) },
            { BoardEdge { u"lead"_s, u"writer"_s, { LinePermission::delegateTask } } });
        PlatformTeam research(u"research"_s, u"Research crew"_s, u"Reads papers."_s,
            { node(u"ana"_s, u"Ana"_s, true), node(u"bo"_s, u"Bo"_s, false, 300) }, {});
        // Saved at noon on 5 March, which is seven days before the date of the fixed clock.
        research.savedFrom
            = PlatformTeam::SavedFrom { u"Lab"_s, QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc()) };
        PlatformTeam cafe(u"cafe"_s, u"café night"_s, std::nullopt,
            { node(u"zoe"_s, u"Zoë"_s, true), node(u"emile"_s, u"Émile"_s, false, 300) }, {});
        // Five nodes at x = 0, 300, 600, 900 and 1200, none with the lead flag set.
        PlatformTeam builders(u"builders"_s, u"Builders"_s, std::nullopt,
            { node(u"a"_s, u"Ada"_s, false), node(u"b"_s, u"Ben"_s, false, 300), node(u"c"_s, u"Cy"_s, false, 600),
                node(u"d"_s, u"Dee"_s, false, 900), node(u"e"_s, u"Eve"_s, false, 1200) },
            {});
        return { alpha, research, cafe, builders };
    }

    // A run of Alpha on the given board. Its agents carry the ids that seed() publishes, so Scout,
    // the first of them, is the lead. The agents are set before the lead because first() needs a
    // list that isn't empty.
    [[nodiscard]] static TeamRun alphaRun(const QString &id, const QString &board)
    {
        TeamRun run;
        run.id = id;
        run.team = u"alpha"_s;
        run.board = board;
        run.name = u"Alpha"_s;
        run.agents = { u"agt-00000000a001"_s, u"agt-00000000a002"_s };
        run.startedAt = QDateTime(QDate(2026, 3, 12), QTime(9, 5), QTimeZone::utc());
        run.lead = run.agents.first();
        return run;
    }

    // With teams off, nothing is put in the fake but it still publishes. With runs off, both
    // boards exist without runs, while the two agents are published either way.
    void seed(bool teams = true, bool runs = true)
    {
        if (teams) {
            for (const PlatformTeam &team : sampleTeams())
                fake.put(team);
        }
        fake.publish();
        // The JSON has to parse, because the results are dereferenced at once. Agent ids, board id
        // and run id must match alphaRun() and the boards below, or agents, boards and runs no
        // longer point at each other.
        PlatformModel::Context(shell.platform)
            .publishAgents({
                *PlatformAgent::fromJSON(json(R"({"id": "agt-00000000a001", "name": "Scout", "state": "running",
                "profile": {"id": "prf-builder"}, "runtime": {"type": "claude-code", "version": "1"},
                "placement": {"target": "cloud"}, "board": "brd-00000000b001", "teamRun": "trn-00000000a0r1"})")),
                *PlatformAgent::fromJSON(json(R"({"id": "agt-00000000a002", "name": "Quill", "state": "waiting-user",
                "profile": {"id": "prf-builder"}, "runtime": {"type": "codex", "version": "1"},
                "placement": {"target": "cloud"}, "board": "brd-00000000b001", "teamRun": "trn-00000000a0r1"})")),
            });
        PlatformBoard launch(u"brd-00000000b001"_s, u"Launch week"_s);
        PlatformBoard docs(u"brd-00000000b002"_s, u"Docs"_s);
        if (runs) {
            launch.runs = { alphaRun(u"trn-00000000a0r1"_s, launch.id) };
            // Starts as a copy of the Alpha run, then gets an earlier start and unfinished
            // changes. The two pending lists hold different things: the addition is "reviewer",
            // which isn't among Alpha's keys, and the removal is an agent id already in the run.
            TeamRun waiting = alphaRun(u"trn-00000000a0r2"_s, docs.id);
            waiting.startedAt = QDateTime(QDate(2026, 3, 10), QTime(8, 0), QTimeZone::utc());
            waiting.pending.add = { u"reviewer"_s };
            waiting.pending.remove = { u"agt-00000000a002"_s };
            docs.runs = { waiting };
        }
        shell.boards->setBoards({ launch, docs });
    }

    TeamsPage &make(std::optional<QString> selected = std::nullopt)
    {
        // The new page is built before the old one is destroyed, and a reference from an earlier
        // call is dead afterwards. Hooks are handed over here, so a test sets them before calling.
        page = std::make_unique<TeamsPage>(TeamsPage::Props {
            .platform = &shell.platform,
            .shell = shell.shell.get(),
            .selected = std::move(selected),
            .services = fake.services(time),
            .hooks = hooks,
            .clock = shell.clock,
            .locale = QLocale(QLocale::English, QLocale::UnitedKingdom),
            .zone = QTimeZone::utc(),
        });
        // Lets a test show the page, with layout and visibility working, without a window
        // appearing on the desktop.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        return *page;
    }

    // Seeded: the tests give it a device and grants where they need them.
    ThisMacModel thisMac;
    // The order of these members matters: the shell takes the address of thisMac and the fake
    // takes the shell's platform, so both must be built after what they point to.
    ShellFixture shell { ShellFixture::Model::sample, &thisMac };
    VirtualTime time;
    FakeTeamsPlatform fake { shell.platform };
    TeamsPage::Hooks hooks;
    // Last, so it goes first.
    std::unique_ptr<TeamsPage> page;
};

} // namespace quenby::test
