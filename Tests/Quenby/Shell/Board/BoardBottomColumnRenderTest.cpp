/*
 * Renders the column at the foot of the board over a real canvas and saves a picture for each mix
 * of content, window size and appearance, eight in all. Each round builds its own world: agents
 * and a team run go into the models, the world creates the column when it is shown, and selection,
 * toast and composer are then driven through the board model and the column. After the picture is
 * saved, the column's frame is checked against the canvas, the zoom bar and the minimap, and its
 * pieces for being visible or not.
 */
#include "Shell/Board/BoardBottomColumn.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Board/BoardComposer.h"
#include "Shell/Board/BoardSelectionBar.h"
#include "Shell/Board/BoardTeamMessageBox.h"
#include "Shell/Board/Canvas/CanvasOverlays.h"
#include "Shell/Board/Canvas/CanvasZoomBar.h"
#include "Shell/Board/Canvas/SurfaceMinimap.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"

#include "AgentCardFixture.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The id is taken from the card with the same number, which is what ties the agent to its card.
// The name plays no part in it, so bbrAgent(1, {}) is enough where only the id is wanted.
PlatformAgent bbrAgent(uint n, QString name)
{
    PlatformAgent agent;
    agent.id = canvasCard(n, {}).agent;
    agent.name = std::move(name);
    agent.state = PlatformAgentState::running;
    agent.board = CanvasSurfaceFixture::boardId;
    return agent;
}

// Three cards in a row and a fourth below the first, all 40 apart: the first ends at 40 + 360 =
// 400 and the second starts at 440. The fourth is kept out of the selection so that it can be
// taken off.
QList<BoardCard> bbrCards()
{
    return { canvasCard(1, { 40, 20, 360, 240 }), canvasCard(2, { 440, 20, 360, 240 }),
        canvasCard(3, { 840, 20, 360, 240 }), canvasCard(4, { 40, 300, 360, 240 }) };
}

} // namespace

TEST(BoardBottomColumnRenderTest, TheBarsRenderInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    const struct
    {
        const char *name;
        QSize size;
    } sizes[] = { { "wide", { 1440, 900 } }, { "narrow", { 760, 600 } } };
    // Every place at once (toast over the composer with its line, the team box, the bar), and
    // the team box alone over the hint.
    for (const bool full : { true, false }) {
        for (const auto &size : sizes) {
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                SCOPED_TRACE(size.name);
                // Pinned before the world is built and released after it is gone, so all its
                // widgets live under one appearance.
                const ScopedAppearance pinned(appearance);
                AgentCardWorld world(bbrCards(), size.size);
                for (const auto &[n, name] :
                    { std::pair { 1u, u"Ada"_s }, { 2u, u"Bo"_s }, { 3u, u"Cy"_s }, { 4u, u"Dee"_s } })
                    world.shell.platform.replace(bbrAgent(n, name));
                BoardLinesModel lines(CanvasSurfaceFixture::boardId, &world.shell.platform);
                PlatformBoard record(CanvasSurfaceFixture::boardId, u"Launch"_s);
                TeamRun run;
                run.id = u"trn-000000000001"_s;
                run.board = CanvasSurfaceFixture::boardId;
                run.name = u"Launch Week"_s;
                // The lead is also one of the run's agents and the run names this board. The team
                // box needs both before it shows.
                run.agents = { bbrAgent(1, {}).id, bbrAgent(2, {}).id };
                run.lead = bbrAgent(1, {}).id;
                record.runs = { run };
                // The record goes in before the run is chosen, so that the chosen id belongs to a
                // run the model already has.
                lines.received(record);
                lines.setChosenRun(run.id);
                QPointer<BoardBottomColumn> column;
                // This is a factory, not a widget: column stays null until the world calls it,
                // which has happened by the time show() returns. The check after show() guards the
                // uses below. The QPointer turns null by itself if the world deletes the column.
                world.bottom = [&] {
                    column = new BoardBottomColumn({ .id = CanvasSurfaceFixture::boardId,
                        .board = world.board.get(),
                        .lines = &lines,
                        .boards = nullptr,
                        .platform = &world.shell.platform });
                    return column.data();
                };
                world.board->setView({ { 40, 20 }, 0.8 });
                world.show();
                ASSERT_TRUE(column);
                column->teamBox().setTeamOutcome(u"Queued · sends when Ada finishes"_s);
                if (full) {
                    // The three selected cards bring up the bar, taking off the fourth brings up
                    // the toast, and compose() opens the composer for the selected agents. As the
                    // fourth card is not selected, the selection is untouched by its removal.
                    world.board->setSelection({ canvasCardId(1), canvasCardId(2), canvasCardId(3) });
                    runTask(world.board->takeOff(bbrAgent(4, u"Dee"_s)));
                    column->compose();
                    column->composer().setSendOutcome(
                        u"Sent to 1 of 2. Cy is stopped. Queued for Ada until it finishes."_s);
                }
                // Events are processed twice: first to settle the layout after the changes above,
                // then to let the canvas finish what sharpenAll() started. The picture is taken
                // only after both.
                QApplication::processEvents();
                world.surface->sharpenAll();
                QApplication::processEvents();
                const QImage image = RenderSheet::grab(world.window, 2);
                ASSERT_FALSE(image.isNull());
                // The name is built from the three loop values, for instance
                // "board-bottom-bars-wide-light@2x", so no round overwrites another's picture.
                RenderSheet::save(image,
                    u"board-bottom-%1-%2-%3@2x"_s.arg(full ? u"bars"_s : u"team-box"_s, QString::fromLatin1(size.name),
                        appearance == Appearance::light ? u"light"_s : u"dark"_s));
                // Inside the canvas, clear of the zoom bar and the minimap; on the zoom bar's line
                // when it fits between them.
                const QRect frame = KitOutsetItem::frame(*column);
                const CanvasOverlays &overlays = world.surface->overlays();
                EXPECT_TRUE(world.surface->rect().contains(frame));
                EXPECT_FALSE(frame.intersects(KitOutsetItem::frame(overlays.zoomBar())));
                EXPECT_FALSE(frame.intersects(KitOutsetItem::frame(overlays.minimap())));
                // QRect::bottom() is the last row inside the rectangle: one with top 800 and
                // height 50 gives 849, so 1 is added to get the real lower edge. The narrow window
                // is left out because the column does not fit between the zoom bar and the minimap
                // there.
                if (size.size.width() > 1000) {
                    EXPECT_EQ(frame.bottom() + 1, world.surface->height() - CanvasOverlays::edge);
                }
                EXPECT_EQ(column->toast().isVisible(), full);
                EXPECT_EQ(column->selectionBar().isVisible(), full);
                // The selection bar takes the hint's place in the full rounds, and 760 is too
                // narrow for the hint in the others. That leaves only the wide round with the team
                // box alone.
                EXPECT_EQ(column->hint().isVisible(), !full && size.size.width() >= 900);
                EXPECT_TRUE(column->teamBox().isVisible());
            }
        }
    }
}
