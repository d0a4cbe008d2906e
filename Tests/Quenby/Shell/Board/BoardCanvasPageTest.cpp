#include "Shell/Board/BoardCanvasPage.h"

#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Shell/AppShell.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Board/AgentCard.h"
#include "Support/RunTask.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Board/CanvasOverlays.h"
#include "Shell/Board/BoardSelectionBar.h"
#include "Shell/Board/BoardComposer.h"
#include "Shell/Board/BoardBottomColumn.h"
#include "Shell/Board/BoardCardActions.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/CanvasSurface.h"
#include "Shell/Board/PanProbe.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include "CanvasSurfaceFixture.h"
#include "Quenby/Shell/ShellFixture.h"

#include <QLabel>
#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kPageBoard = u"brd-00000000cafe"_s;

PlatformAgent bcpAgent(uint n, QString name)
{
    PlatformAgent agent;
    agent.id = canvasCard(n, {}).agent;
    agent.name = std::move(name);
    agent.runtimeType = u"claude-code"_s;
    agent.state = PlatformAgentState::running;
    agent.board = kPageBoard;
    return agent;
}

} // namespace

TEST(BoardCanvasPageTest, CardsShowTheirAgentsAndOnlyAgentChangesWorkOutContentAgain)
{
    const KitMotion::Pin still(false);
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        ShellFixture fixture;
        PlatformModel &platform = fixture.platform;
        platform.replace(bcpAgent(1, u"Ada"_s));
        BoardModel &board = BoardModel::model(kPageBoard, platform);
        BoardLayout layout;
        layout.cards = { canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 480, 40, 400, 240 }) };
        board.received(PlatformBoard(kPageBoard, u"Launch"_s, 0, layout, 0), platform.services().clock->now());

        PanProbe::reset();
        PanProbe::setOn(true);
        BoardCanvasPage page(kPageBoard, *fixture.shell);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1200, 800);
        page.show();
        QApplication::processEvents();
        auto *listed = qobject_cast<AgentCard *>(page.surface().cardWidget(canvasCardId(1)));
        auto *unknown = qobject_cast<AgentCard *>(page.surface().cardWidget(canvasCardId(2)));
        ASSERT_NE(listed, nullptr);
        ASSERT_NE(unknown, nullptr);
        EXPECT_EQ(listed->title(), u"Ada"_s);
        ASSERT_TRUE(listed->props().content.has_value());
        EXPECT_NE(listed->props().store, nullptr);
        EXPECT_EQ(listed->props().shell, fixture.shell.get());
        EXPECT_FALSE(unknown->props().content.has_value()) << "its agent is not listed";
        EXPECT_EQ(PanProbe::countOf(PanProbe::cardContent), 1);

        // A live drag and a selection touch no content.
        PanProbe::reset();
        PanProbe::setOn(true);
        const QHash<QUuid, CanvasRect> starts = board.dragStarts(canvasCardId(1));
        for (int step = 1; step <= 10; ++step)
            board.move(starts, step * 7.0, step * 3.0);
        board.settle({ canvasCardId(1) });
        board.setSelection({ canvasCardId(1) });
        QApplication::processEvents();
        EXPECT_EQ(PanProbe::countOf(PanProbe::cardContent), 0);
        EXPECT_EQ(page.surface().cardWidget(canvasCardId(1)), listed) << "moved, not made again";
        EXPECT_TRUE(listed->props().selected);
        EXPECT_FALSE(unknown->props().selected);

        // The agent changes: its card shows it.
        platform.replace(bcpAgent(1, u"Ada Lovelace"_s));
        QApplication::processEvents();
        EXPECT_EQ(listed->title(), u"Ada Lovelace"_s);
        EXPECT_GE(PanProbe::countOf(PanProbe::cardContent), 1);
        PanProbe::setOn(false);
        PanProbe::reset();
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}

TEST(BoardCanvasPageTest, TheBottomColumnSitsAtTheCanvasFootAndFollowsItsContent)
{
    const KitMotion::Pin still(false);
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        ShellFixture fixture;
        PlatformModel &platform = fixture.platform;
        platform.replace(bcpAgent(1, u"Ada"_s));
        platform.replace(bcpAgent(2, u"Bo"_s));
        BoardModel &board = BoardModel::model(kPageBoard, platform);
        BoardLayout layout;
        layout.cards = { canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 480, 40, 400, 240 }) };
        board.received(PlatformBoard(kPageBoard, u"Launch"_s, 0, layout, 0), platform.services().clock->now());

        BoardCanvasPage page(kPageBoard, *fixture.shell);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1200, 800);
        page.show();
        QApplication::processEvents();
        auto *column = qobject_cast<BoardBottomColumn *>(page.surface().overlays().bottom());
        ASSERT_NE(column, nullptr);
        const auto frame = [&] { return KitOutsetItem::frame(*column); };
        const auto settled = [&] {
            QApplication::processEvents();
            return column->size() == column->sizeHint();
        };
        // Wide enough and nothing selected: the hint alone, its foot on the zoom bar's line.
        ASSERT_TRUE(spinFor(settled));
        ASSERT_TRUE(column->isVisible());
        EXPECT_TRUE(column->hint().isVisible());
        EXPECT_EQ(frame().bottom() + 1, page.surface().height() - CanvasOverlays::edge);
        const int hintHeight = frame().height();

        board.setSelection({ canvasCardId(1), canvasCardId(2) });
        ASSERT_TRUE(spinFor(settled));
        EXPECT_TRUE(column->selectionBar().isVisible());
        EXPECT_FALSE(column->hint().isVisible());
        EXPECT_EQ(frame().bottom() + 1, page.surface().height() - CanvasOverlays::edge);
        const int barHeight = frame().height();
        EXPECT_NE(barHeight, hintHeight);

        column->selectionBar().messageButton().click();
        ASSERT_TRUE(spinFor(settled));
        EXPECT_TRUE(column->composer().isVisible());
        EXPECT_GT(frame().height(), barHeight) << "it grew with the composer";
        EXPECT_EQ(frame().bottom() + 1, page.surface().height() - CanvasOverlays::edge);

        board.clearSelection();
        ASSERT_TRUE(spinFor(settled));
        EXPECT_EQ(frame().height(), hintHeight) << "and shrank back to the hint";

        // Too narrow for the hint, nothing selected: nothing left to show, nothing in the way.
        page.resize(800, 800);
        ASSERT_TRUE(spinFor([&] { return !column->isVisible(); }));
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}

TEST(BoardCanvasPageTest, CardsActThroughThePageAndACardWithoutContentOnlyOpens)
{
    const KitMotion::Pin still(false);
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        ShellFixture fixture;
        PlatformModel &platform = fixture.platform;
        platform.replace(bcpAgent(1, u"Ada"_s));
        BoardModel &board = BoardModel::model(kPageBoard, platform);
        BoardLayout layout;
        layout.cards = { canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 480, 40, 400, 240 }) };
        board.received(PlatformBoard(kPageBoard, u"Launch"_s, 0, layout, 0), platform.services().clock->now());
        BoardCanvasPage page(kPageBoard, *fixture.shell);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1200, 800);
        page.show();
        QApplication::processEvents();
        BoardCardActions *actions = page.cardActions();
        ASSERT_NE(actions, nullptr);
        auto *listed = qobject_cast<AgentCard *>(page.surface().cardWidget(canvasCardId(1)));
        auto *unknown = qobject_cast<AgentCard *>(page.surface().cardWidget(canvasCardId(2)));
        ASSERT_NE(listed, nullptr);
        ASSERT_NE(unknown, nullptr);

        // Without content: no store, and its callbacks do nothing; open still works.
        EXPECT_EQ(unknown->props().store, nullptr);
        ASSERT_TRUE(unknown->props().act);
        ASSERT_TRUE(unknown->props().choose);
        const AppSection before = fixture.shell->section();
        unknown->props().act(BoardCardState::Action::end);
        unknown->props().choose({ .value = BoardCardMenu::Item::open }, std::nullopt);
        unknown->props().choose({ .value = BoardCardMenu::Item::remove }, std::nullopt);
        EXPECT_FALSE(actions->ending().has_value());
        EXPECT_FALSE(actions->deleting().has_value());
        EXPECT_EQ(fixture.shell->section(), before);
        unknown->open();
        EXPECT_EQ(fixture.shell->section(), AppSection::agent(canvasCard(2, {}).agent));
        EXPECT_EQ(fixture.shell->agentTab().value(canvasCard(2, {}).agent, AgentPageTab::web), AgentPageTab::chat);

        // The end dialog covers the board while it shows.
        listed->props().choose({ .value = BoardCardMenu::Item::end }, std::nullopt);
        ASSERT_TRUE(actions->ending().has_value());
        EXPECT_EQ(actions->ending()->name, u"Ada"_s);
        EXPECT_TRUE(board.covered());
        ASSERT_NE(actions->endDialog(), nullptr);
        EXPECT_TRUE(actions->endHost()->isVisible());
        actions->cancelEnd();
        EXPECT_FALSE(board.covered());

        // A changed agent reaches the card's callbacks with its content.
        platform.replace(bcpAgent(1, u"Ada Lovelace"_s));
        QApplication::processEvents();
        listed->props().act(BoardCardState::Action::end);
        ASSERT_TRUE(actions->ending().has_value());
        EXPECT_EQ(actions->ending()->name, u"Ada Lovelace"_s);
        actions->cancelEnd();
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}
