/*
 * Checks the outlines around a team run's cards: the halo of a single card, the box around
 * several, and the item that draws halos on a canvas. The first two are static calls compared with
 * tables of worked numbers. The last test builds a RunsWorld and counts redraws, since a pan must
 * cause none and a newly chosen run exactly one.
 */
#include "Shell/Teams/BoardRunOutlines.h"

#include "Shell/Board/Canvas/CanvasCardItem.h"

#include "TeamRunLabelsFixture.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(BoardRunOutlinesTest, AHaloIsSevenUnitsLargerThanItsCardOnEverySideInPoints)
{
    struct Case
    {
        const char *name;
        CanvasView view;
        BoardRunOutlines::Halo halo;
    };
    const CanvasRect card { 100, 40, 240, 160 };
    // The card is grown by 7 units, then scaled and moved by the view. At zoom 0.5 the left edge
    // is (100 - 7) * 0.5 = 46.5 and the width (240 + 14) * 0.5 = 127. The last number scales from
    // 1.5 but stops at 1: 1.5 * 0.5 = 0.75 gives 1.
    const Case cases[] = {
        { "zoom 0.5", { { 0, 0 }, 0.5 }, { QRectF(46.5, 16.5, 127, 87), 14.5, 1 } },
        { "zoom 1, moved", { { 30, -20 }, 1 }, { QRectF(123, 13, 254, 174), 29, 1.5 } },
        { "zoom 2", { { 0, 0 }, 2 }, { QRectF(186, 66, 508, 348), 58, 3 } },
        { "zoom 0.25: never under a point", { { 0, 0 }, 0.25 }, { QRectF(23.25, 8.25, 63.5, 43.5), 7.25, 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardRunOutlines::halo(card, c.view), c.halo);
    }
    EXPECT_EQ(BoardRunOutlines::fillOpacity(false), 0.16);
    EXPECT_EQ(BoardRunOutlines::fillOpacity(true), 0.26);
    EXPECT_EQ(BoardRunOutlines::borderOpacity(false), 0.42);
    EXPECT_EQ(BoardRunOutlines::borderOpacity(true), 0.75);
}

TEST(BoardRunOutlinesTest, TheBoxHoldsTheCardsThatExistGrownByEighteen)
{
    const QHash<QString, QRectF> frames { { runsAgent(1), QRectF(40, 60, 240, 160) },
        { runsAgent(2), QRectF(320, 60, 240, 160) }, { runsAgent(3), QRectF(40, 380, 240, 160) } };
    struct Case
    {
        const char *name;
        QList<uint> agents;
        std::optional<QRectF> box;
    };
    // The cards of agents 1 and 2 span x 40 to 560, so with 18 on each side the box starts at 22
    // and is 556 wide. Agent 7 has no frame and adds nothing.
    const Case cases[] = {
        { "two side by side", { 1, 2 }, QRectF(22, 42, 556, 196) },
        { "one card", { 3 }, QRectF(22, 362, 276, 196) },
        { "an agent without a card is left out", { 2, 7 }, QRectF(302, 42, 276, 196) },
        { "no card at all", { 7, 8 }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardRunOutlines::box(runsRun(u"trn-000000000001"_s, std::nullopt, u"R"_s, c.agents), frames), c.box);
    }
}

TEST(BoardRunOutlinesTest, HalosFollowTheRunsCardsUnderThemAndAPanCostsNothing)
{
    RunsWorld w;
    // With -1 this run gets no halo, so the list below holds only cards of the other two runs.
    w.auras.set(RunsWorld::nightRun, -1);
    w.setRuns(RunsWorld::sampleRuns());
    QApplication::processEvents();
    // Crew's two cards (its third agent has none) and Planners'; Night chose no colour.
    QList<QUuid> cards;
    for (const BoardRunOutlines::Drawn &halo : w.outlines->drawn())
        cards.append(halo.card);
    EXPECT_EQ(cards, (QList<QUuid> { canvasCardId(1), canvasCardId(2), canvasCardId(5), canvasCardId(6) }));
    // Below every card.
    for (const QUuid &id : w.f.surface->builtCards())
        EXPECT_LT(w.outlines->zValue(), w.f.surface->cardItem(id)->zValue());
    EXPECT_EQ(w.outlines->boundingRect(), QRectF(32, 52, 916, 496));

    const int redraws = w.outlines->redraws();
    for (int step = 1; step <= 4; ++step)
        w.f.surface->pan(CanvasView { { -20.0 * step, 0 }, 1 });
    EXPECT_EQ(w.outlines->redraws(), redraws);
    // A new choice is drawn again, once.
    w.lines.setChosenRun(RunsWorld::crewRun);
    EXPECT_EQ(w.outlines->redraws(), redraws + 1);
    EXPECT_TRUE(w.outlines->drawn().front().chosen);
    EXPECT_FALSE(w.outlines->drawn().back().chosen);
}

} // namespace
