/*
 * Checks the menu of a team run's pill on three levels: rows worked out from plain facts, the
 * QMenu built for a run on a board, and the window that a click on the pill opens. The first tests
 * fill TeamPillMenu::Facts by hand and need no board. The on-board tests put sample runs in a
 * RunsWorld, trigger menu actions and read the effect from callbacks, the layer's asks or the
 * pill's props. Entry lists and QMenus are both reduced to PillMenuLine lists, so one comparison
 * covers titles, order, enabled state and dividers.
 */
#include "Shell/Teams/TeamPillMenu.h"

#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Teams/TeamPill.h"

#include "TeamRunLabelsFixture.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsEffect>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Choice = TeamPillMenu::Choice;

// A row cut down to what both menu forms share. Notes, glyphs and danger marks stay out of the
// comparison, so tests that care about them look at the entries directly.
struct PillMenuLine
{
    QString title;
    bool enabled = true;

    friend bool operator==(const PillMenuLine &, const PillMenuLine &) = default;
    // GoogleTest prints list elements through this operator when a comparison fails, so a mismatch
    // reads as, say, Stop all (disabled) and not as raw bytes.
    friend std::ostream &operator<<(std::ostream &out, const PillMenuLine &line)
    {
        return out << line.title.toStdString() << (line.enabled ? "" : " (disabled)");
    }
};

// Both overloads below put this marker in for a divider, so a divider in the wrong place fails
// just as a wrong row does.
const PillMenuLine kPillMenuDivider { u"—"_s, true };

// An entry without a choice is a divider; its own title and enabled flag are then ignored.
QList<PillMenuLine> pillMenuLines(const QList<TeamPillMenu::Entry> &entries)
{
    QList<PillMenuLine> lines;
    for (const TeamPillMenu::Entry &entry : entries)
        lines.append(entry.choice ? PillMenuLine { entry.title, entry.enabled } : kPillMenuDivider);
    return lines;
}

// A submenu counts as the single row that opens it; its own rows need another call with that
// action's menu().
QList<PillMenuLine> pillMenuLines(const QMenu &menu)
{
    QList<PillMenuLine> lines;
    for (const QAction *action : menu.actions())
        lines.append(action->isSeparator() ? kPillMenuDivider : PillMenuLine { action->text(), action->isEnabled() });
    return lines;
}

// Compares the whole text, so a colour row has to be asked for with its leading spaces or check
// mark. The failure names the text sought, which a null alone would not.
QAction *pillMenuAction(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

TEST(TeamPillMenuTest, EntriesFollowTheKnownTeamTheDifferenceThePendingChangesAndTheStates)
{
    TeamPillMenu::Facts crew { .runName = u"Crew run"_s, .teamName = u"Crew"_s };
    TeamPillMenu::Facts waiting = crew;
    waiting.difference = u"1 line"_s;
    // One member to add and two agents to remove, so the expected rows cover the singular and the
    // plural wording.
    waiting.pending = TeamRunPending { { u"tester"_s }, { u"agt-1"_s, u"agt-2"_s } };
    waiting.stopAll = true;
    TeamPillMenu::Facts renamed = crew;
    // Only the flag is set and no difference text, which separates "something changed" from "there
    // are words for it".
    renamed.changed = true;
    TeamPillMenu::Facts orphan { .runName = u"Night"_s, .teamName = std::nullopt };
    orphan.difference = u"2 agents"_s;
    // The orphan has waiting members as well, yet its expected rows hold no add or remove: those
    // two need a saved team, not just pending changes.
    orphan.pending = waiting.pending;

    struct Case
    {
        const char *name;
        TeamPillMenu::Facts facts;
        QList<PillMenuLine> lines;
    };
    // The save row is enabled by a difference text or by the changed flag, and disabled with
    // neither. A difference follows the name after two spaces: "Crew" and "1 line" give "Save
    // changes to Crew  1 line".
    const Case cases[] = {
        { "a team that matches, every agent idle", crew,
            { { u"Open team"_s }, { u"Save changes to Crew"_s, false }, { u"Colour"_s }, kPillMenuDivider,
                { u"Stop all"_s, false }, { u"End all\u2026"_s }, kPillMenuDivider, { u"Unlink from the team"_s },
                { u"Remove from board\u2026"_s } } },
        { "a difference, waiting members, an agent at work", waiting,
            { { u"Open team"_s }, { u"Save changes to Crew  1 line"_s }, { u"Add 1 new member\u2026"_s },
                { u"Remove 2 members\u2026"_s }, { u"Colour"_s }, kPillMenuDivider, { u"Stop all"_s },
                { u"End all\u2026"_s }, kPillMenuDivider, { u"Unlink from the team"_s },
                { u"Remove from board\u2026"_s } } },
        // Counts that agree hide a renamed member: the save is offered with no words after the name.
        { "the same counts but another shape", renamed,
            { { u"Open team"_s }, { u"Save changes to Crew"_s }, { u"Colour"_s }, kPillMenuDivider,
                { u"Stop all"_s, false }, { u"End all\u2026"_s }, kPillMenuDivider, { u"Unlink from the team"_s },
                { u"Remove from board\u2026"_s } } },
        { "no saved team", orphan,
            { { u"Colour"_s }, kPillMenuDivider, { u"Stop all"_s, false }, { u"End all\u2026"_s }, kPillMenuDivider,
                { u"Remove from board\u2026"_s } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pillMenuLines(TeamPillMenu::entries(c.facts)), c.lines);
    }

    // Drawn for a render, the team's entries show even without a team, "Stop all" is never
    // disabled, the save row carries the difference apart and the dangerous rows are marked.
    const QList<TeamPillMenu::Entry> drawn = TeamPillMenu::drawnEntries(orphan);
    // The orphan has no team name, so the save row falls back to the run's name, Night.
    EXPECT_EQ(pillMenuLines(drawn),
        (QList<PillMenuLine> { { u"Open team"_s }, { u"Save changes to Night"_s }, { u"Add 1 new member\u2026"_s },
            { u"Remove 2 members\u2026"_s }, { u"Colour"_s }, kPillMenuDivider, { u"Stop all"_s },
            { u"End all\u2026"_s }, kPillMenuDivider, { u"Unlink from the team"_s },
            { u"Remove from board\u2026"_s } }));
    // Index 1 is the save row. Its "2 agents" sits in the note here, while entries() would join
    // such a text to the title.
    EXPECT_EQ(drawn[1].note, std::optional<QString>(u"2 agents"_s));
    QStringList dangers;
    for (const TeamPillMenu::Entry &entry : drawn) {
        if (entry.danger)
            dangers.append(entry.title);
    }
    // The titles were gathered in menu order, so this also fails if another row is marked or one
    // of the two is not.
    EXPECT_EQ(dangers, (QStringList { u"End all\u2026"_s, u"Remove from board\u2026"_s }));
}

TEST(TeamPillMenuTest, ColourTitlesCheckTheCurrentOne)
{
    // The checked row starts with the mark and one space, the others with four spaces. The
    // argument is the colour's index, 0 being Sage.
    EXPECT_EQ(TeamPillMenu::colourTitles(0),
        (QStringList {
            u"\u2713 Sage"_s, u"    Sky"_s, u"    Violet"_s, u"    Amber"_s, u"    Rose"_s, u"    None"_s }));
    // Without a colour the mark moves to None, so one row is checked in this case too.
    EXPECT_EQ(TeamPillMenu::colourTitles(std::nullopt),
        (QStringList {
            u"    Sage"_s, u"    Sky"_s, u"    Violet"_s, u"    Amber"_s, u"    Rose"_s, u"\u2713 None"_s }));
    // 4 is the last colour's index; the row after it is None.
    EXPECT_EQ(TeamPillMenu::colourTitles(4).at(4), u"\u2713 Rose"_s);
}

TEST(TeamPillMenuTest, TheDrawnSaveRowIsDimmedWithNothingToSave)
{
    // Neither a team name nor a difference is set, which is the state with nothing to save.
    TeamPillMenu::Facts facts { .runName = u"Night"_s };
    // drawn() hands over a bare pointer, and the test takes ownership of the pop-over.
    std::unique_ptr<KitPopover> plain(TeamPillMenu::drawn(facts));
    EXPECT_EQ(plain->objectName(), u"board-team-menu-drawn"_s);
    EXPECT_EQ(plain->props().width, std::optional<qreal>(260));
    const QList<MenuRow *> rows = plain->findChildren<MenuRow *>();
    // Without waiting members: no add or remove rows.
    ASSERT_EQ(rows.size(), 7);
    // The seven are open, save, colour, stop, end, unlink and remove. Dividers are not MenuRows
    // and do not shift the index, so 1 is the save row.
    EXPECT_EQ(rows[1]->props().title, u"Save changes to Night"_s);
    // The opacity effect sits on the widget around the row, not on the row itself.
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(rows[1]->parentWidget()->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.45);

    facts.teamName = u"Crew"_s;
    facts.difference = u"1 line"_s;
    std::unique_ptr<KitPopover> saveable(TeamPillMenu::drawn(facts));
    const QList<MenuRow *> more = saveable->findChildren<MenuRow *>();
    // The same row with a team and a difference has no effect at all, rather than one with full
    // opacity.
    EXPECT_EQ(more[1]->parentWidget()->graphicsEffect(), nullptr);
    EXPECT_EQ(more[1]->props().title, u"Save changes to Crew"_s);
}

// The live menu of a run on a board: its facts come from the platform and the lines model,
// and each entry does what it says.
class TeamPillMenuOnBoardTest : public ::testing::Test
{
protected:
    // The reset is a static call, so what it clears is not tied to one RunsWorld. In TearDown it
    // also runs after a fatal assertion has cut a test short.
    void TearDown() override { TeamRunLabels::resetForTests(); }
};

TEST_F(TeamPillMenuOnBoardTest, EntriesOpenSaveAskAndColourTheRun)
{
    // The callbacks below hold references to these locals. Declared before the RunsWorld, they are
    // destroyed after it.
    QStringList opened;
    QStringList saved;
    // Stays empty throughout this test, so the save row rests on the counts alone.
    std::optional<PlatformTeam> current;
    RunsWorld w({ 1100, 700 },
        { .openTeam = [&opened](const QString &team) { opened.append(team); },
            .saveChanges
            = [&saved](const PlatformTeam &team, const TeamRun &run) { saved.append(team.id + u'/' + run.id); },
            .current = [&current](const PlatformTeam &, const TeamRun &) { return current; } });
    w.setRuns(RunsWorld::sampleRuns());
    const TeamRun crew = w.run(RunsWorld::crewRun);

    // Agents 1 and 2 run: "Stop all" can be chosen. The saved team has two members and no
    // lines, the run three agents: one agent's difference.
    std::unique_ptr<QMenu> menu(w.labels->menu(crew, nullptr));
    EXPECT_EQ(pillMenuLines(*menu),
        (QList<PillMenuLine> { { u"Open team"_s }, { u"Save changes to Crew & Co  1 agent"_s },
            { u"Add 1 new member\u2026"_s }, { u"Remove 2 members\u2026"_s }, { u"Colour"_s }, kPillMenuDivider,
            { u"Stop all"_s }, { u"End all\u2026"_s }, kPillMenuDivider, { u"Unlink from the team"_s },
            { u"Remove from board\u2026"_s } }));
    // The callbacks run inside trigger(), so their lists can be compared straight away without
    // processing events.
    pillMenuAction(*menu, u"Open team"_s)->trigger();
    EXPECT_EQ(opened, QStringList { u"tem-crew"_s });
    pillMenuAction(*menu, u"Save changes to Crew & Co  1 agent"_s)->trigger();
    EXPECT_EQ(saved, QStringList { u"tem-crew/"_s + RunsWorld::crewRun });

    // Each question's field names the run, the others stay as they were.
    int asked = 0;
    // The layer is sender and context at once, so the connection ends with it. Four questions
    // should give four signals, one for each trigger.
    QObject::connect(w.layer, &LinesLayer::asksChanged, w.layer, [&asked] { ++asked; });
    pillMenuAction(*menu, u"Add 1 new member\u2026"_s)->trigger();
    pillMenuAction(*menu, u"Remove 2 members\u2026"_s)->trigger();
    pillMenuAction(*menu, u"End all\u2026"_s)->trigger();
    pillMenuAction(*menu, u"Remove from board\u2026"_s)->trigger();
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(w.layer->asks(), (LinesLayer::RunAsks { crew, crew, crew, crew }));

    // The colour submenu checks the run's colour and sets another, or none.
    QMenu *colours = pillMenuAction(*menu, u"Colour"_s)->menu();
    ASSERT_NE(colours, nullptr);
    // Unlike colourTitles(), the submenu has a divider between the colours and None.
    EXPECT_EQ(pillMenuLines(*colours),
        (QList<PillMenuLine> { { u"\u2713 Sage"_s }, { u"    Sky"_s }, { u"    Violet"_s }, { u"    Amber"_s },
            { u"    Rose"_s }, kPillMenuDivider, { u"    None"_s } }));
    pillMenuAction(*colours, u"    None"_s)->trigger();
    // The new colour reaches the pill's props through the event loop, so events are processed
    // before reading them.
    QApplication::processEvents();
    EXPECT_EQ(w.labels->pill(RunsWorld::crewRun)->props().colour, std::nullopt);
    // The crew copy taken above still has the old colour, so the run is read again and a new menu
    // built from it.
    std::unique_ptr<QMenu> again(w.labels->menu(w.run(RunsWorld::crewRun), nullptr));
    QMenu *after = pillMenuAction(*again, u"Colour"_s)->menu();
    EXPECT_EQ(after->actions().last()->text(), u"\u2713 None"_s);
    pillMenuAction(*after, u"    Violet"_s)->trigger();
    QApplication::processEvents();
    // Violet is index 2, counting Sage as 0 and Sky as 1.
    EXPECT_EQ(w.labels->pill(RunsWorld::crewRun)->props().colour, std::optional<int>(2));

    // Night: no saved team, both agents idle.
    std::unique_ptr<QMenu> night(w.labels->menu(w.run(RunsWorld::nightRun), nullptr));
    EXPECT_EQ(pillMenuLines(*night),
        (QList<PillMenuLine> { { u"Colour"_s }, kPillMenuDivider, { u"Stop all"_s, false }, { u"End all\u2026"_s },
            kPillMenuDivider, { u"Remove from board\u2026"_s } }));
}

TEST_F(TeamPillMenuOnBoardTest, SaveIsOfferedWhenTheRunsTeamDiffersThoughTheCountsAgree)
{
    // The callback reads this variable by reference each time it is asked, so an assignment below
    // changes what the next menu is built from.
    std::optional<PlatformTeam> current;
    RunsWorld w({ 1100, 700 }, { .current = [&current](const PlatformTeam &, const TeamRun &) { return current; } });
    // Planners: two agents for the two members, no lines on either side.
    w.setRuns(RunsWorld::sampleRuns());
    const TeamRun planners = w.run(RunsWorld::plannersRun);
    const PlatformTeam saved = runsTeam(u"tem-plan"_s, u"Planners"_s, u"Planner"_s);
    // Builds a new menu on each call, as one already built would not show a later change of
    // current. Row 1 is the save row, after "Open team".
    const auto saveLine = [&w, &planners] {
        std::unique_ptr<QMenu> menu(w.labels->menu(planners, nullptr));
        return pillMenuLines(*menu).at(1);
    };
    EXPECT_EQ(saveLine(), (PillMenuLine { u"Save changes to Planners"_s, false })) << "nothing told: counts only";
    // Starts from an exact copy of the saved team, so the edits below are the only differences.
    // They add up: the place and key changes are still there when the name changes.
    current = saved;
    current->nodes[0].x = 400;
    current->nodes[1].key = u"planner-2"_s;
    EXPECT_EQ(saveLine(), (PillMenuLine { u"Save changes to Planners"_s, false })) << "places and keys do not count";
    // A name is part of the team's shape. The member count is still two, so the row becomes
    // enabled but gains no words after the team's name.
    current->nodes[1].name = u"Architect"_s;
    EXPECT_EQ(saveLine(), (PillMenuLine { u"Save changes to Planners"_s, true }));
}

} // namespace

TEST_F(TeamPillMenuOnBoardTest, ThePillsMenuShowsAsTheKitsPopOverAsEveryMenuInTheWindow)
{
    RunsWorld w;
    w.setRuns(RunsWorld::sampleRuns());
    TeamPill *pill = w.labels->pill(RunsWorld::crewRun);
    ASSERT_NE(pill, nullptr);
    ASSERT_NE(pill->menuButton(), nullptr);
    // click() returns only when its handlers are done, so the menu has to open without a nested
    // event loop for the search below to be reached.
    pill->menuButton()->click();

    KitMenuWindow *shown = nullptr;
    // The window is not reachable from the pill, so it is sought among the application's top-level
    // widgets. Hidden ones are passed over.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<KitMenuWindow *>(top); window && window->isVisible())
            shown = window;
    ASSERT_NE(shown, nullptr) << "the pill's menu showed no kit pop-over";
    ASSERT_FALSE(shown->entries().isEmpty());
    EXPECT_EQ(shown->entries().first().title, u"Open team"_s);
    // The team's name is shown as it stands: the pop-over reads no "&" as a shortcut letter.
    ASSERT_GE(shown->entries().size(), 2);
    EXPECT_EQ(shown->entries().at(1).title, u"Save changes to Crew & Co  1 agent"_s);
    // Every row has its glyph, the colour row that opens a submenu too.
    for (const KitMenuWindow::Entry &entry : shown->entries()) {
        SCOPED_TRACE(entry.title.toStdString());
        EXPECT_TRUE(entry.glyph.has_value());
        if (entry.title == TeamPillMenu::colourTitle) {
            EXPECT_EQ(entry.glyph, std::optional(KitGlyph::image));
        }
    }
    // Holds with no active popup and also with one of another type; only a plain QMenu in front
    // would fail it.
    EXPECT_EQ(qobject_cast<QMenu *>(QApplication::activePopupWidget()), nullptr);
    // Closed here so that no visible menu window is left for a later search of the top-level
    // widgets.
    shown->close();
}
