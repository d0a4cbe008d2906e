#include "Shell/Teams/TeamRunLabels.h"

#include "Board/Canvas.h"
#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Teams/LeadTab.h"
#include "Board/LinesGeometry.h"
#include "Shell/Teams/TeamPill.h"
#include "Testing/CanvasProbe.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "TeamRunLabelsFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class TeamRunLabelsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TeamRunLabels::resetForTests();
        CanvasProbe::reset();
    }
};

QPointF labelsCentreOf(const QWidget &widget)
{
    return QRectF(widget.geometry()).center();
}

// The frame of agent card `n` in viewport points under `view`.
QRectF labelsFrame(uint n, const CanvasView &view)
{
    return LinesGeometry::frames(runsCards(), view).value(runsAgent(n));
}

// A drag of the pill by `by` points in steps, as the pointer sends it.
void labelsDragPill(TeamPill &pill, QPointF by, int steps, bool release = true)
{
    const QPoint start = pill.rect().center();
    const QPointF global = pill.mapToGlobal(QPointF(start));
    QTest::mousePress(&pill, Qt::LeftButton, {}, start);
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = global + by * (double(i) / steps);
        // The pill moves with the cards under the pointer: local points would drift, global ones do not.
        QMouseEvent move(QEvent::MouseMove, pill.mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&pill, &move);
    }
    if (release)
        QTest::mouseRelease(&pill, Qt::LeftButton, {}, pill.mapFromGlobal(global + by).toPoint());
}

TEST_F(TeamRunLabelsTest, PillsSitAboveTheirRunsAndLeadTabsOnTheLeadsCard)
{
    struct Case
    {
        const char *name;
        CanvasView view;
    };
    const Case cases[] = {
        { "zoom 1", { { 0, 0 }, 1 } },
        { "zoom 0.5, moved", { { 120, 70 }, 0.5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunsWorld w;
        w.f.setView(c.view);
        w.setRuns(RunsWorld::sampleRuns());
        const double zoom = c.view.zoom;

        // Crew's cards 1 and 2 side by side: the box runs 18 beyond both, the pill centred 90 to
        // the right of its left edge and 16 above its top.
        const QRectF box = labelsFrame(1, c.view).united(labelsFrame(2, c.view)).adjusted(-18, -18, 18, 18);
        ASSERT_EQ(w.labels->pillCentre(RunsWorld::crewRun), box.topLeft() + QPointF(90, -16));
        TeamPill *crew = w.labels->pill(RunsWorld::crewRun);
        ASSERT_NE(crew, nullptr);
        EXPECT_LE((labelsCentreOf(*crew) - *w.labels->pillCentre(RunsWorld::crewRun)).manhattanLength(), 1.0);
        EXPECT_EQ(crew->parentWidget(), w.f.surface->viewport());
        // Every agent of the run counts, the one without a card too.
        EXPECT_EQ(crew->props().count, 3);
        EXPECT_EQ(crew->accessibleName(), u"Crew & Co, 3 members"_s);
        EXPECT_EQ(crew->objectName(), u"board-team-pill"_s);

        // The lead tab 40 right of the lead card's left edge, 9 above it and the halo's 7 × zoom.
        const QRectF lead = labelsFrame(1, c.view);
        ASSERT_EQ(w.labels->leadCentre(RunsWorld::crewRun), QPointF(lead.x() + 40, lead.y() - 9 - 7 * zoom));
        ASSERT_NE(w.labels->leadTab(RunsWorld::crewRun), nullptr);
        EXPECT_LE((labelsCentreOf(*w.labels->leadTab(RunsWorld::crewRun)) - *w.labels->leadCentre(RunsWorld::crewRun))
                      .manhattanLength(),
            1.0);
        // Planners has no lead of its own: its saved team's "Planner" is found as "Planner 2".
        const QRectF planner = labelsFrame(6, c.view);
        EXPECT_EQ(w.labels->leadCentre(RunsWorld::plannersRun), QPointF(planner.x() + 40, planner.y() - 9 - 7 * zoom));
        // Night has no saved team and no lead: a pill and no tab. Away has no card: nothing.
        EXPECT_NE(w.labels->pill(RunsWorld::nightRun), nullptr);
        EXPECT_EQ(w.labels->leadTab(RunsWorld::nightRun), nullptr);
        EXPECT_EQ(w.labels->pill(RunsWorld::awayRun), nullptr);
        EXPECT_EQ(w.labels->leadTab(RunsWorld::awayRun), nullptr);
        EXPECT_EQ(w.labels->drawnMenu(RunsWorld::crewRun), nullptr);
    }
}

TEST_F(TeamRunLabelsTest, ThePendingDotNeedsWaitingChangesAndAKnownTeam)
{
    RunsWorld w;
    w.setRuns(RunsWorld::sampleRuns());
    const TeamPill *crew = w.labels->pill(RunsWorld::crewRun);
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->props().pending, std::optional<QString>(u"1 to add \u00B7 2 to remove"_s));
    EXPECT_FALSE(crew->dotArea().isEmpty());

    // The same changes waiting on a run whose saved team is gone show no dot.
    QList<TeamRun> runs = RunsWorld::sampleRuns();
    runs[0].team = u"tem-gone"_s;
    w.setRuns(runs);
    EXPECT_EQ(w.labels->pill(RunsWorld::crewRun)->props().pending, std::nullopt);
    EXPECT_EQ(w.labels->leadTab(RunsWorld::crewRun) != nullptr, true) << "its own lead still has its tab";
}

TEST_F(TeamRunLabelsTest, LeadAgentTakesTheRunsLeadElseTheAgentNamedAfterTheTeamsLead)
{
    RunsWorld w;
    PlatformModel::Context(w.f.platform)
        .publishAgents({ runsPlatformAgent(1, u"Builder"_s), runsPlatformAgent(2, u"Planners"_s),
            runsPlatformAgent(3, u"Planner"_s), runsPlatformAgent(4, u"Planner 2"_s) });
    PlatformModel::Context(w.f.platform)
        .setTeams({ runsTeam(u"tem-plan"_s, u"Planners"_s, u"Planner"_s),
            runsTeam(u"tem-agent"_s, u"Strangers"_s, u"Agent"_s), runsTeam(u"tem-flat"_s, u"Flat"_s, std::nullopt) });
    struct Case
    {
        const char *name;
        TeamRun run;
        std::optional<uint> lead;
    };
    const Case cases[] = {
        { "the run's own lead", runsRun(u"trn-000000000001"_s, u"tem-plan"_s, u"P"_s, { 1, 4 }, 1), 1 },
        { "named after the lead and a number", runsRun(u"trn-000000000002"_s, u"tem-plan"_s, u"P"_s, { 1, 4 }), 4 },
        { "a longer word is no match", runsRun(u"trn-000000000003"_s, u"tem-plan"_s, u"P"_s, { 1, 2 }), std::nullopt },
        { "the exact name listed first wins", runsRun(u"trn-000000000004"_s, u"tem-plan"_s, u"P"_s, { 3, 4 }), 3 },
        { "an agent the platform does not know is Agent",
            runsRun(u"trn-000000000005"_s, u"tem-agent"_s, u"S"_s, { 1, 9 }), 9 },
        { "no saved team", runsRun(u"trn-000000000006"_s, std::nullopt, u"N"_s, { 3 }), std::nullopt },
        { "a team with no lead", runsRun(u"trn-000000000007"_s, u"tem-flat"_s, u"F"_s, { 1 }), std::nullopt },
        { "a team the platform does not have", runsRun(u"trn-000000000008"_s, u"tem-gone"_s, u"G"_s, { 3 }),
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.labels->leadAgent(c.run), c.lead ? std::optional<QString>(runsAgent(*c.lead)) : std::nullopt);
    }
}

TEST_F(TeamRunLabelsTest, AClickOnThePillOrTheLeadTabChoosesTheRunAndSelectsItsCards)
{
    RunsWorld w;
    w.setRuns(RunsWorld::sampleRuns());
    const QSet<QUuid> crewCards { canvasCardId(1), canvasCardId(2) };
    // A card of another run is selected first: the choice replaces it.
    w.f.board->setSelection({ canvasCardId(5) });
    TeamPill *pill = w.labels->pill(RunsWorld::crewRun);
    ASSERT_NE(pill, nullptr);
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(14, pill->height() / 2));
    EXPECT_EQ(w.f.board->selection(), crewCards);
    EXPECT_EQ(w.lines.chosenRun(), std::optional<QString>(RunsWorld::crewRun));
    // The halos of the chosen run grow stronger.
    for (const BoardRunOutlines::Drawn &halo : w.outlines->drawn())
        EXPECT_EQ(halo.chosen, crewCards.contains(halo.card));

    // A click on empty board lets the choice go; the screen reader's press of the pill makes
    // it again, and so does the lead tab.
    EXPECT_FALSE(w.layer->tap(CanvasPoint { 1000, 650 }));
    EXPECT_EQ(w.lines.chosenRun(), std::nullopt);
    w.f.board->setSelection({});
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(pill);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), u"Crew & Co, 3 members"_s);
    ASSERT_NE(spoken->actionInterface(), nullptr);
    spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.f.board->selection(), crewCards);
    EXPECT_EQ(w.lines.chosenRun(), std::optional<QString>(RunsWorld::crewRun));
    EXPECT_FALSE(w.layer->tap(CanvasPoint { 1000, 650 }));
    w.f.board->setSelection({});
    LeadTab *tab = w.labels->leadTab(RunsWorld::crewRun);
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    EXPECT_EQ(w.f.board->selection(), crewCards);
    EXPECT_EQ(w.lines.chosenRun(), std::optional<QString>(RunsWorld::crewRun));
    EXPECT_EQ(tab->toolTip(), PlainTooltip::of(u"Message Crew & Co"_s));

    // Only agent cards count as the run's, in layout order.
    QList<QUuid> ids;
    for (const BoardCard &card : w.labels->cards(w.run(RunsWorld::crewRun)))
        ids.append(card.id);
    EXPECT_EQ(ids, (QList<QUuid> { canvasCardId(1), canvasCardId(2) }));
}

TEST_F(TeamRunLabelsTest, DraggingThePillMovesTheRunsCardsByPointsOverZoomAndSettlesAtTheEnd)
{
    RunsWorld w;
    w.f.setView({ { 0, 0 }, 0.5 });
    w.setRuns(RunsWorld::sampleRuns());
    TeamPill *pill = w.labels->pill(RunsWorld::crewRun);
    ASSERT_NE(pill, nullptr);
    const auto frameOf = [&w](uint n) {
        for (const BoardCard &card : w.f.board->layout().cards) {
            if (card.id == canvasCardId(n))
                return card.frame;
        }
        return CanvasRect {};
    };
    const CanvasRect one = frameOf(1);
    const CanvasRect three = frameOf(3);

    // Under 3 points it is still a click in the making.
    labelsDragPill(*pill, { 2, 0 }, 1, false);
    EXPECT_EQ(frameOf(1).x, one.x);
    EXPECT_FALSE(w.labels->teamDragging());
    QTest::mouseRelease(pill, Qt::LeftButton, {}, pill->rect().center());
    w.lines.setChosenRun(std::nullopt);

    // 100 points right at zoom 0.5 is 200 canvas units, live; 4 points down is 8.
    labelsDragPill(*pill, { 100, 4 }, 4, false);
    EXPECT_TRUE(w.labels->teamDragging());
    EXPECT_EQ(frameOf(1).x, one.x + 200);
    EXPECT_EQ(frameOf(1).y, one.y + 8);
    EXPECT_EQ(frameOf(2).x, 320 + 200.0);
    EXPECT_EQ(frameOf(3).x, three.x) << "a card of another run stays";
    // The pill and the halos went with the cards.
    EXPECT_NEAR(w.labels->pillCentre(RunsWorld::crewRun)->x(), 0.5 * (one.x + 200) - 18 + 90, 0.01);
    EXPECT_EQ(w.outlines->drawn().front().frame.x, one.x + 200);
    // The release settles once: the 8 down snaps back to the grid.
    QTest::mouseRelease(pill, Qt::LeftButton, {}, pill->rect().center());
    EXPECT_FALSE(w.labels->teamDragging());
    EXPECT_EQ(frameOf(1), Canvas::settled(CanvasRect { one.x + 200, one.y + 8, one.w, one.h }));
    EXPECT_EQ(frameOf(1).y, one.y);
    EXPECT_EQ(w.lines.chosenRun(), std::nullopt) << "a drag chooses nothing";
    // Another end with no drag under way moves nothing.
    w.labels->teamDragEnded();
    EXPECT_EQ(frameOf(1).x, one.x + 200);

    // The run leaves the board in the middle of a drag: its pill goes without a release, and
    // the moved cards still settle.
    TeamPill *again = w.labels->pill(RunsWorld::crewRun);
    labelsDragPill(*again, { 0, 14 }, 2, false);
    EXPECT_EQ(frameOf(1).y, one.y + 28);
    QList<TeamRun> without = RunsWorld::sampleRuns();
    without.removeAt(0);
    w.setRuns(without);
    QApplication::processEvents();
    EXPECT_FALSE(w.labels->teamDragging());
    EXPECT_EQ(frameOf(1).y, Canvas::settled(CanvasRect { 0, one.y + 28, 20, 20 }).y);
}

TEST_F(TeamRunLabelsTest, ALivePanShiftsTheLabelsWithoutLookingAgain)
{
    RunsWorld w;
    w.setRuns(RunsWorld::sampleRuns());
    TeamPill *pill = w.labels->pill(RunsWorld::crewRun);
    LeadTab *tab = w.labels->leadTab(RunsWorld::crewRun);
    ASSERT_TRUE(pill && tab);
    const QPoint pillAt = pill->pos();
    const QPoint tabAt = tab->pos();
    const int evaluations = w.labels->evaluations();
    for (int step = 1; step <= 5; ++step)
        w.f.surface->pan(CanvasView { { -30.0 * step, 12.0 * step }, 1 });
    EXPECT_EQ(w.labels->evaluations(), evaluations);
    EXPECT_EQ(pill->pos(), pillAt + QPoint(-150, 60));
    EXPECT_EQ(tab->pos(), tabAt + QPoint(-150, 60));
    EXPECT_EQ(w.labels->pill(RunsWorld::crewRun), pill) << "the same widget, moved";
    // The commit places them from the new view where the pan left them.
    w.f.surface->commitPan();
    QApplication::processEvents();
    EXPECT_EQ(pill->pos(), pillAt + QPoint(-150, 60));
}

TEST_F(TeamRunLabelsTest, TheNextRunTakesTheLeastUsedColourAndItsPillShowsIt)
{
    RunsWorld w;
    w.auras.set(RunsWorld::crewRun, 0);
    w.auras.set(RunsWorld::nightRun, 1);
    w.auras.set(RunsWorld::awayRun, 0);
    w.setRuns(RunsWorld::sampleRuns());
    // Sage twice and Sky once: Planners gets Violet, and keeps it once stored.
    EXPECT_EQ(w.labels->pill(RunsWorld::plannersRun)->props().colour, std::optional<int>(2));
    QApplication::processEvents();
    EXPECT_EQ(w.auras.chosen().value(RunsWorld::plannersRun), 2);
    EXPECT_EQ(w.labels->leadTab(RunsWorld::plannersRun)->props().color, std::optional<int>(2));

    // No colour: the pill shows the teams glyph, the tab the outline and the halos go.
    w.auras.set(RunsWorld::plannersRun, -1);
    QApplication::processEvents();
    EXPECT_EQ(w.labels->pill(RunsWorld::plannersRun)->props().colour, std::nullopt);
    EXPECT_EQ(w.labels->leadTab(RunsWorld::plannersRun)->fill(), WorkspaceTheme::outline());
    for (const BoardRunOutlines::Drawn &halo : w.outlines->drawn())
        EXPECT_NE(halo.card, canvasCardId(5));
}

TEST_F(TeamRunLabelsTest, TheProbeFindsThePillWhileTheChecksRun)
{
    CanvasProbe::setEnabled(true);
    RunsWorld w;
    w.setRuns(RunsWorld::sampleRuns());
    EXPECT_NE(CanvasProbe::widget(u"team-pill"_s), nullptr);
}

TEST_F(TeamRunLabelsTest, TheRenderMenuRunAloneShowsItsMenuDrawnBesideThePill)
{
    TeamRunLabels::setRenderMenu(RunsWorld::crewRun);
    RunsWorld w;
    w.setRuns(RunsWorld::sampleRuns());
    KitPopover *menu = w.labels->drawnMenu(RunsWorld::crewRun);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(w.labels->drawnMenu(RunsWorld::nightRun), nullptr);
    const QRectF box = labelsFrame(1, {}).united(labelsFrame(2, {})).adjusted(-18, -18, 18, 18);
    EXPECT_LE((labelsCentreOf(*menu) - (box.topLeft() + QPointF(150, 110))).manhattanLength(), 1.0);
    // Above its own pill and every other run's pieces, below its own lead tab, and all of
    // them under whatever else lies over the view.
    auto *above = new QWidget(w.f.surface->viewport());
    above->show();
    // Night goes and comes back: its new pill goes in under what lies over the view.
    QList<TeamRun> without = RunsWorld::sampleRuns();
    without.removeAt(1);
    w.setRuns(without);
    EXPECT_EQ(w.labels->pill(RunsWorld::nightRun), nullptr);
    w.setRuns(RunsWorld::sampleRuns());
    ASSERT_NE(w.labels->pill(RunsWorld::nightRun), nullptr);
    const QList<QObject *> order = w.f.surface->viewport()->children();
    EXPECT_GT(order.indexOf(menu), order.indexOf(w.labels->pill(RunsWorld::crewRun)));
    EXPECT_GT(order.indexOf(menu), order.indexOf(w.labels->pill(RunsWorld::plannersRun)));
    EXPECT_GT(order.indexOf(menu), order.indexOf(w.labels->leadTab(RunsWorld::plannersRun)));
    EXPECT_GT(order.indexOf(w.labels->leadTab(RunsWorld::crewRun)), order.indexOf(menu));
    EXPECT_GT(order.indexOf(above), order.indexOf(w.labels->leadTab(RunsWorld::crewRun)));
    EXPECT_GT(order.indexOf(above), order.indexOf(w.labels->pill(RunsWorld::nightRun)));
    EXPECT_GT(order.indexOf(menu), order.indexOf(w.labels->pill(RunsWorld::nightRun)));
    TeamRunLabels::resetForTests();
    EXPECT_EQ(TeamRunLabels::renderMenu(), std::nullopt);
}

TEST_F(TeamRunLabelsTest, RendersRunsWithPillsHalosLeadTabsAndTheDrawnMenu)
{
    struct Case
    {
        const char *name;
        QSize size;
        CanvasView view;
        bool menu;
    };
    const Case cases[] = {
        { "wide", { 1100, 720 }, { { 20, 50 }, 1 }, true },
        { "narrow", { 560, 640 }, { { 30, 40 }, 0.5 }, false },
    };
    for (const Case &c : cases) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
            const ScopedAppearance pinned(appearance);
            if (c.menu)
                TeamRunLabels::setRenderMenu(RunsWorld::nightRun);
            RunsWorld w(c.size);
            w.f.setView(c.view);
            // Crew in Sage and Night in Sky as chosen before; Planners picks Violet and is chosen.
            w.auras.set(RunsWorld::crewRun, 0);
            w.auras.set(RunsWorld::nightRun, 1);
            w.setRuns(RunsWorld::sampleRuns());
            w.lines.setChosenRun(RunsWorld::plannersRun);
            QApplication::processEvents();
            w.f.surface->sharpenAll();
            for (const qreal ratio : { 1.0, 2.0 }) {
                (void)w.render(ratio);
                const QImage image = w.render(ratio);
                RenderSheet::save(image,
                    u"board-team-runs-%1-%2@%3x"_s
                        .arg(QString::fromLatin1(c.name), appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(int(ratio)));
                if (ratio != 1.0)
                    continue;
                // The colour mark of Crew's pill in Sage: #2E7D6B in light.
                const TeamPill *crew = w.labels->pill(RunsWorld::crewRun);
                const QPoint mark = crew->mapTo(&w.f.window, crew->markArea().center().toPoint());
                const QColor sage = WorkspaceTheme::teamAuras().at(0);
                EXPECT_TRUE(sameColor(image.pixelColor(mark), sage, 8)) << image.pixelColor(mark).name().toStdString();
                if (appearance == Appearance::light) {
                    EXPECT_EQ(sage, QColor(u"#2E7D6B"_s));
                }
                // A halo's soft fill just right of Night's second card, half way out of its 7
                // points (at half zoom the card's own shadow reaches that far).
                if (c.view.zoom >= 1) {
                    const QRectF card = labelsFrame(4, c.view);
                    const QPoint halo = QPointF(card.right() + 3.5, card.center().y()).toPoint();
                    QColor soft = WorkspaceTheme::teamAuras().at(1);
                    soft.setAlphaF(0.16f);
                    EXPECT_TRUE(sameColor(image.pixelColor(halo), over(soft, WorkspaceTheme::board()), 10))
                        << image.pixelColor(halo).name().toStdString();
                }
                // The lead tab on Crew's lead in Sage.
                const LeadTab *tab = w.labels->leadTab(RunsWorld::crewRun);
                const QPoint onTab = tab->mapTo(&w.f.window, QPoint(3, tab->height() - 3));
                EXPECT_TRUE(sameColor(image.pixelColor(onTab), sage, 8))
                    << image.pixelColor(onTab).name().toStdString();
            }
            TeamRunLabels::resetForTests();
        }
    }
}

} // namespace
