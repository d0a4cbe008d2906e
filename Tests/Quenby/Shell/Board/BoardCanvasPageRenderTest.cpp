/*
 * Draws the board page offscreen in three scenes, each in light and dark and at a narrow and a
 * wide size, saves the pictures and checks the geometry they show. BoardPageRender builds
 * everything a scene needs in its constructor: agents, profiles, a team, a board model whose agent
 * writes are refused, a signed-in account and the page. Its draw() then sizes and shows the page,
 * lets the layout settle and grabs the image. Positions are read after draw(), since the page gets
 * its size there. Motion, clock and credits are fixed so that a picture doesn't depend on when it
 * is made.
 */
#include "Shell/Board/BoardCanvasPage.h"

#include "Account/LarkwellAccount.h"
#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Platform/PlatformProfileSummary.h"
#include "Shell/Board/BoardAddPanel.h"
#include "Shell/Board/BoardAddSlot.h"
#include "Shell/Board/BoardEmptyPanel.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardPageBanners.h"
#include "Shell/Board/BoardStorage.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Board/Canvas/CanvasAskingBanner.h"
#include "Shell/Board/Canvas/CanvasOverlays.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Sheets/CreditsBanner.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"

#include "CanvasSurfaceFixture.h"
#include "Quenby/Shell/ShellFixture.h"
#include "Quenby/Shell/ShellSidebarFixture.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kRenderBoard = u"brd-00000000a11e"_s;
// This one time is given both to the board record and to the page, so neither reads the wall
// clock. The plan below renews two days after it.
const QDateTime kRenderNow = QDateTime::fromString(u"2026-03-02T10:00:00Z"_s, Qt::ISODate);
const QByteArray kRenderPlanLow
    = R"({"plan":"pro","status":"active","credits":{"left":0.12,"renewsAt":"2026-03-04T10:00:00Z"}})";

PlatformAgent renderAgent(uint n, QString name, PlatformAgentState state, QString profile = {})
{
    PlatformAgent agent;
    // The id is taken from the card with the same number, which is what ties agent n to card n in
    // the layout.
    agent.id = canvasCard(n, {}).agent;
    agent.name = std::move(name);
    agent.runtimeType = u"claude-code"_s;
    agent.profileID = std::move(profile);
    agent.state = state;
    agent.board = kRenderBoard;
    return agent;
}

// The banners and addOpen scenes have two cards on the board; the empty scene has none, only an
// agent that is on no board.
enum class RenderScene { banners, empty, addOpen };

// One board page drawn as a person sees it, in a fixed appearance, clock and credits.
struct BoardPageRender
{
    explicit BoardPageRender(RenderScene scene)
    {
        WorkspaceFont::registerUnbundled();
        // Models and stores are kept in static registries, so what an earlier render left under
        // the same board id is dropped before anything is built.
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
        PlatformModel::Context context(fixture.platform);
        context.setProfiles({ { .id = u"prf-1"_s, .name = u"Web builder"_s }, { .id = u"prf-2"_s, .name = u"QA"_s },
            { .id = u"prf-3"_s, .name = u"Writer"_s }, { .id = u"prf-4"_s, .name = u"Data digger"_s } });
        context.setTeams({ PlatformTeam(u"tm-1"_s, u"Launch crew"_s, std::nullopt, {}, {}) });
        PlatformAgent loose = renderAgent(9, u"Scout"_s, PlatformAgentState::idle, u"prf-3"_s);
        // On no board, so it is offered in the add panel and gets no card. It is also first in the
        // list: Ada is at index 1 and Bo at index 2.
        loose.board = std::nullopt;
        QList<PlatformAgent> agents { loose };
        BoardLayout layout;
        if (scene != RenderScene::empty) {
            agents.append(renderAgent(1, u"Ada"_s, PlatformAgentState::waitingUser, u"prf-1"_s));
            agents.append(renderAgent(2, u"Bo"_s, PlatformAgentState::running, u"prf-2"_s));
            layout.cards = { canvasCard(1, { 60, 60, 400, 260 }), canvasCard(2, { 520, 60, 400, 260 }) };
        }
        context.publishAgents(agents);
        // The board's agent writes are refused, as the platform's would be while it is away.
        BoardWrites writes = BoardWrites::recorded();
        // The coroutine returns a sentence at once. A returned sentence means refusal, and it ends
        // up as the board's failure.
        writes.setBoard = [](QString, std::optional<QString>) -> QCoro::Task<std::optional<QString>> {
            co_return u"The platform didn’t answer. Try again in a moment."_s;
        };
        // The page is given just a board id. Registering this model under that id before the page
        // is made is what has the page work with the refusing writes.
        board = &BoardModel::keep(
            std::make_unique<BoardModel>(kRenderBoard, &fixture.platform, BoardStorage(), std::move(writes)));
        board->received(PlatformBoard(kRenderBoard, u"Launch"_s, 0, layout, 0), kRenderNow);
        account.signIn(u"Ada"_s, u"ada@larkwell.example"_s, kRenderPlanLow);
        page = std::make_unique<BoardCanvasPage>(kRenderBoard, *fixture.shell,
            BoardCanvasPage::Inputs { .account = account.account.get(), .now = kRenderNow });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        BoardLinesModel &lines = BoardLinesModel::model(kRenderBoard, fixture.platform);
        // Three of the four sentences are set straight on the line model. The fourth, the board's
        // failure, comes from actually taking Bo off the board and being refused.
        if (scene == RenderScene::banners) {
            lines.setNotice(u"The team's folders are ready on this computer."_s);
            lines.setFailure(u"Someone changed this board’s lines. Reload to see them."_s);
            lines.setPartly(u"Saved 2 of 3 changes to Launch crew; the last one did not save."_s);
            runTask(board->takeOff(agents.at(2)));
            // Handling one event can queue another, so several turns are given for the banners to
            // come up.
            for (int turn = 0; turn < 4; ++turn)
                QApplication::processEvents();
        }
        if (scene == RenderScene::addOpen)
            board->setAddOpen(true);
    }

    ~BoardPageRender()
    {
        // The page uses the cached models, so it has to be gone before the caches are emptied.
        // After that, board no longer points at a live model.
        page.reset();
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
    }

    QImage draw(int width, int height)
    {
        page->resize(width, height);
        page->show();
        // Showing and resizing queue layout work. It is done before the cards are sharpened, and
        // one more turn afterwards delivers what sharpening queued.
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
        page->surface().sharpenAll();
        QApplication::processEvents();
        return RenderSheet::grab(*page, 1);
    }

    // Declared first, so motion is already pinned while the fixture and the page are made and
    // stays so until they are gone.
    const KitMotion::Pin still { false };
    ShellFixture fixture;
    SidebarAccount account;
    BoardModel *board = nullptr;
    std::unique_ptr<BoardCanvasPage> page;
};

QString renderStem(const char *scene, Appearance appearance, int width)
{
    // Scene, appearance and width all go into the name, so no picture overwrites another. The
    // banners scene in dark at 720 gives board-page-banners-dark-narrow, and 1280 gives wide.
    return u"board-page-%1-%2-%3"_s.arg(QString::fromLatin1(scene),
        appearance == Appearance::light ? u"light"_s : u"dark"_s, width < 900 ? u"narrow"_s : u"wide"_s);
}

} // namespace

TEST(BoardCanvasPageRenderTest, FourBannersAndTheCreditsBannerStackOverTheCanvas)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const int width : { 720, 1280 }) {
            // Declared before the render, so the appearance is in force when the page is built and
            // is given back after the page has gone.
            const ScopedAppearance pinned(appearance);
            BoardPageRender render(RenderScene::banners);
            ASSERT_TRUE(render.board->failure().has_value()) << "the refused write shows";
            const QImage image = render.draw(width, 820);
            RenderSheet::save(image, renderStem("banners", appearance, width));
            BoardPageBanners &banners = *render.page->banners();
            // The credits banner isn't counted among the four; it is asked for separately below.
            EXPECT_EQ(banners.shown().size(), 4);
            ASSERT_NE(banners.credits(), nullptr);
            EXPECT_TRUE(banners.credits()->isVisibleTo(render.page.get())) << "the cloud agents use credits";
            const QRect canvas = render.page->surface().geometry();
            EXPECT_GE(canvas.top(), banners.geometry().bottom());
            EXPECT_GT(canvas.height(), 200) << "the banners leave the canvas room";
            // The banners keep their padding on both sides.
            for (const QWidget *banner : banners.shown()) {
                const QRect frame(banner->mapTo(render.page.get(), QPoint()), banner->size());
                EXPECT_EQ(frame.left(), BoardPageBanners::leading);
                // QRect::right() is the last column inside the frame. With a margin m on a page
                // 720 wide it is 719 - m, so subtracting it from width - 1 gives m.
                EXPECT_EQ(width - 1 - frame.right(), BoardPageBanners::trailing);
            }
        }
    }
}

TEST(BoardCanvasPageRenderTest, AnEmptyBoardShowsItsCallToActionAndTheOpenPanelTakesItsPlace)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        for (const int width : { 720, 1280 }) {
            const ScopedAppearance pinned(appearance);
            {
                BoardPageRender render(RenderScene::empty);
                const QImage image = render.draw(width, 760);
                RenderSheet::save(image, renderStem("empty", appearance, width));
                BoardEmptyPanel *empty = render.page->emptyPanel();
                ASSERT_TRUE(empty->isVisible());
                const QRect frame(empty->mapTo(render.page.get(), QPoint()), empty->size());
                EXPECT_TRUE(render.page->rect().contains(frame)) << "the whole panel shows";
                // The credits banner exists here but stays hidden: the one agent of this scene is
                // not on the board.
                EXPECT_FALSE(render.page->banners()->credits()->isVisibleTo(render.page.get()))
                    << "no agent here uses credits";
                ASSERT_NE(render.page->addSlot()->button(), nullptr);
                // The frame is mapped to the page, because the empty panel's frame is in page
                // coordinates too and the two are compared.
                const QRect button(
                    render.page->addSlot()->mapTo(render.page.get(), QPoint()), render.page->addSlot()->size());
                EXPECT_FALSE(button.intersects(frame)) << "the add button keeps clear of the panel";
            }
            {
                BoardPageRender render(RenderScene::addOpen);
                const QImage image = render.draw(width, 760);
                RenderSheet::save(image, renderStem("add-panel", appearance, width));
                BoardAddPanel *panel = render.page->addSlot()->panel();
                ASSERT_NE(panel, nullptr);
                EXPECT_FALSE(render.page->emptyPanel()->isVisible());
                const QRect frame(panel->mapTo(render.page.get(), QPoint()), panel->size());
                EXPECT_TRUE(render.page->rect().contains(frame)) << "the panel fits the page";
                // Four profiles were set in the constructor, and Scout is the one agent without a
                // board.
                EXPECT_EQ(panel->props().profiles.size(), 4);
                EXPECT_EQ(panel->props().notOnABoard.size(), 1);
                // The asking banner stays centred at the top of the canvas, over the open
                // panel, also when the panel opens late.
                const CanvasSurface &surface = render.page->surface();
                // The widget is larger than the banner a person sees. Its outset margins are
                // removed so that the visible edge is measured.
                const auto bannerFrame = [&] {
                    const QWidget &banner = surface.overlays().banner();
                    return QRect(banner.mapTo(&surface, QPoint()), banner.size())
                        .marginsRemoved(KitOutsetItem::margins(banner));
                };
                ASSERT_TRUE(surface.overlays().banner().isVisible());
                const auto centred = [&] {
                    const QRect banner = bannerFrame();
                    EXPECT_EQ(banner.top(), CanvasOverlays::edge);
                    // Integer centres can differ by one: a rectangle from 0 that is 100 wide has
                    // its centre at 49, while 100 / 2 is 50.
                    EXPECT_LE(std::abs(banner.center().x() - surface.width() / 2), 1);
                };
                centred();
                // Closing and opening again makes the panel appear after the canvas has been laid
                // out, which must leave the banner where it was.
                render.board->setAddOpen(false);
                QApplication::processEvents();
                render.board->setAddOpen(true);
                QApplication::processEvents();
                centred();
            }
        }
    }
}
