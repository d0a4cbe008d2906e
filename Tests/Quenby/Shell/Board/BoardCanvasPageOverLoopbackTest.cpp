/*
 * Drives a board page against a fake platform over loopback and checks how refused writes become
 * banners. The fixture sets up one board with two running agents, waits until the shell has read
 * the board and the model both agents, and then makes the page. The test has the platform answer
 * 503 to two writes, so each failure travels from the reply into a model and from there to the
 * page's banner stack. Dismissal runs the other way: a click on a banner's button clears the value
 * in the model behind it.
 */
#include "Shell/Board/BoardCanvasPage.h"

#include "AgentWorkspace.h"
#include "Board/BoardEdge.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardPageBanners.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"

#include "Quenby/Shell/Board/BoardsPlatformFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// A board page of a window whose shell reads the boards from the fake platform: its writes
// and their refusals go over loopback.
class BoardCanvasPageOverLoopbackTest : public BoardsPlatformFixture
{
protected:
    void SetUp() override
    {
        // The line models and conversation stores are reached through static lookups, so they
        // outlive a fixture and have to be emptied on both sides of a test.
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
        launch = boardsArea.addBoard(u"Launch"_s);
        for (int n : { 1, 2 }) {
            QJsonObject agent = agents.addAgent(agentID(n), u"running"_s, u"Agent %1"_s.arg(n));
            agent.insert(u"board"_s, launch);
            // The insert above changed a local copy of the JSON object. Without putting it back
            // the fake would still list the agent without a board.
            agents.putAgent(agent);
        }
        boardsArea.routeAgents();
        make(boardServices());
        AppShell::Services services;
        services.platform = model.get();
        services.boards = [](PlatformModel &platform, QObject *parent) -> BoardsModel * {
            return new PlatformBoardsModel(platform, parent);
        };
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        probe();
        // Both lists arrive through the event loop. Waiting for them here lets the page start with
        // its board and agents known.
        ASSERT_TRUE(spinFor([this] { return shell->boards().support().boards().size() == 1; }));
        ASSERT_TRUE(spinFor([this] { return model->agents().size() == 2; }));
        page = std::make_unique<BoardCanvasPage>(launch, *shell);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1100, 760);
        page->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The page was built over the shell by reference, so it goes first.
        page.reset();
        shell.reset();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
    }

    [[nodiscard]] QStringList shownTexts() const
    {
        QStringList texts;
        // Object name and text go into one string, so a single comparison checks which banner
        // shows, what it says and where it stands in the order.
        for (const KitBanner *banner : page->banners()->shown())
            texts.append(banner->objectName() + u": "_s + banner->props().text);
        return texts;
    }

    const KitMotion::Pin still { false };
    AgentWorkspace workspace;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<BoardCanvasPage> page;
    QString launch;
};

TEST_F(BoardCanvasPageOverLoopbackTest, FourBannersShowInOrderEachWithItsOwnOK)
{
    BoardModel &board = *page->board();
    BoardLinesModel &lines = BoardLinesModel::model(launch, *model);
    // No layout was given to this board; its two cards come from the two agents that are on it.
    ASSERT_TRUE(spinFor([&] { return board.layout().cards.size() == 2; }));
    EXPECT_TRUE(page->banners()->shown().isEmpty());
    EXPECT_FALSE(page->banners()->isVisibleTo(page.get())) << "no banner, no height";

    // Two refusals of the platform: the board's write of an agent, the lines' save.
    fake.on("POST", u"/v1/platform/agents/"_s + agentID(2) + u"/board"_s,
        [](const RecordedRequest &) { return FakeResponse::error(503, u"unavailable"_s); });
    fake.on("PUT", u"/v1/platform/boards/"_s + launch + u"/edges"_s,
        [](const RecordedRequest &) { return FakeResponse::error(503, u"unavailable"_s); });
    QCoro::Task<void> taking = board.takeOff(model->agents().at(1));
    lines.commit({ BoardEdge { .from = agentID(1), .to = agentID(2), .may = {}, .unknownMay = {} } });
    // Neither write is awaited. Turning the event loop here lets both refusals come back, in
    // whichever order.
    ASSERT_TRUE(spinFor([&] { return board.failure().has_value() && lines.failure().has_value(); }));
    // The line model's other two sentences come from team runs; they are set as those do.
    lines.setPartly(u"Saved 2 of 3 changes."_s);
    lines.setNotice(u"Folders are ready."_s);
    QApplication::processEvents();

    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 4) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown.at(0), u"board-notice: Folders are ready."_s);
    EXPECT_EQ(shown.at(1), u"board-line-failure: "_s + *lines.failure());
    EXPECT_EQ(shown.at(2), u"board-partly: Saved 2 of 3 changes."_s);
    EXPECT_EQ(shown.at(3), u"board-failure: "_s + *board.failure());
    const QList<KitBanner *> banners = page->banners()->shown();
    // Positions are compared in the page's coordinates, so the order on screen is checked and not
    // just the order of the list.
    for (int n = 1; n < banners.size(); ++n)
        EXPECT_GT(banners.at(n)->mapTo(page.get(), QPoint()).y(), banners.at(n - 1)->mapTo(page.get(), QPoint()).y());
    const QPoint first = banners.first()->mapTo(page.get(), QPoint());
    EXPECT_EQ(first, QPoint(BoardPageBanners::leading, BoardPageBanners::top));
    EXPECT_EQ(banners.at(2)->props().glyph, KitGlyph::warning);

    // Each "OK" dismisses its own banner alone.
    ASSERT_NE(banners.at(1)->button(), nullptr);
    EXPECT_EQ(banners.at(1)->button()->text(), u"OK"_s);
    banners.at(1)->button()->click();
    QApplication::processEvents();
    EXPECT_FALSE(lines.failure().has_value());
    EXPECT_EQ(shownTexts().size(), 3);
    // The list was taken before the first click, so index 3 still means the board-failure banner
    // although three banners are left.
    banners.at(3)->button()->click();
    QApplication::processEvents();
    EXPECT_FALSE(board.failure().has_value());
    EXPECT_EQ(shownTexts(),
        (QStringList { u"board-notice: Folders are ready."_s, u"board-partly: Saved 2 of 3 changes."_s }));
    EXPECT_TRUE(lines.notice().has_value());
}

} // namespace
} // namespace quenby::test
