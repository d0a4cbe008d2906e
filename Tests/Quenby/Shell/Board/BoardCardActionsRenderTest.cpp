/*
 * Renders the dialogs and the banner that card actions lay over a board canvas page, saves each
 * picture and checks that the piece lies inside the page. Each picture starts from empty shared
 * caches and a new fixture: bcarSeed fills the platform and the board model, the page is built for
 * the same board id, and one entry of the table opens its piece through the page's own card
 * actions. The page is then grabbed and the visible piece measured. Board models and conversation
 * stores are shared beyond one fixture, so they are reset on both sides of it.
 */
#include "Shell/Board/BoardCardActions.h"

#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Agent/AgentConfirmDialog.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

#include "CanvasSurfaceFixture.h"
#include "Quenby/Shell/ShellFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kBcarBoard = u"brd-0000000bcaa0"_s;

PlatformAgent bcarAgent(uint n, QString name, PlatformAgentState state)
{
    PlatformAgent agent;
    // The id comes from the card fixture, so bcarAgent(2, …) is the agent that canvasCard(2, …) in
    // the layout refers to. The two numbers must stay in step, or a card has no agent behind it.
    agent.id = canvasCard(n, {}).agent;
    agent.name = std::move(name);
    agent.runtimeType = u"claude-code"_s;
    agent.state = state;
    agent.board = kBcarBoard;
    return agent;
}

// The board behind the pieces: three cards, one of them ended.
void bcarSeed(ShellFixture &fixture)
{
    PlatformModel &platform = fixture.platform;
    platform.replace(bcarAgent(1, u"Ada Lovelace"_s, PlatformAgentState::running));
    platform.replace(bcarAgent(2, u"Bo"_s, PlatformAgentState::idle));
    platform.replace(bcarAgent(3, u"Cy"_s, PlatformAgentState::terminated));
    BoardModel &board = BoardModel::model(kBcarBoard, platform);
    BoardLayout layout;
    // Each card is 360 wide with a gap of 40, so the row runs from 40 to 840 + 360 = 1200.
    layout.cards = { canvasCard(1, { 40, 40, 360, 260 }), canvasCard(2, { 440, 40, 360, 260 }),
        canvasCard(3, { 840, 40, 360, 260 }) };
    board.received(PlatformBoard(kBcarBoard, u"Launch"_s, 0, layout, 0), platform.services().clock->now());
    board.setView({ { 20, 20 }, 0.9 });
}

// Takes the first agent with this name. An unknown name gives a default agent, not a failure, so
// the names used below must match those in bcarSeed.
PlatformAgent bcarNamed(const PlatformModel &platform, const QString &name)
{
    for (const PlatformAgent &agent : platform.agents()) {
        if (agent.name == name)
            return agent;
    }
    return {};
}

} // namespace

// Two sizes, two appearances and four pieces give 16 pictures.
TEST(BoardCardActionsRenderTest, TheEndAndDeleteDialogsAndTheRefusedBannerRenderInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    // Held for the whole test, because a grab taken in the middle of an animation would differ
    // from run to run.
    const KitMotion::Pin still(false);
    const struct
    {
        const char *name;
        std::function<void(BoardCardActions &, const PlatformModel &)> open;
    } pieces[] = {
        { "end-dialog",
            [](BoardCardActions &actions, const PlatformModel &platform) {
                actions.setEnding(bcarNamed(platform, u"Ada Lovelace"_s));
            } },
        { "end-dialog-saving",
            [](BoardCardActions &actions, const PlatformModel &platform) {
                actions.setEnding(bcarNamed(platform, u"Ada Lovelace"_s));
                // The look of an end under way, forced: a sample board's end answers at once.
                actions.endDialog()->setWorking(true);
            } },
        { "delete-dialog",
            [](BoardCardActions &actions, const PlatformModel &platform) {
                // Cy is the agent seeded as terminated; the end dialogs above use Ada, who is
                // running.
                actions.setDeleting(bcarNamed(platform, u"Cy"_s));
            } },
        { "start-refused",
            [](BoardCardActions &actions, const PlatformModel &platform) {
                // The refusal is set directly, so no start request has to fail first. Its true
                // flag offers the cloud, which gives the banner its button.
                actions.setStartRefused(BoardCardActions::StartRefused { bcarNamed(platform, u"Cy"_s),
                    { u"The office workstation isn’t available. Start it in the cloud instead?"_s, true } });
            } },
    };
    for (const QSize size : { QSize(1440, 900), QSize(720, 560) }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            for (const auto &piece : pieces) {
                SCOPED_TRACE(piece.name);
                const ScopedAppearance pinned(appearance);
                BoardModel::resetCache();
                ConversationStore::disconnectAll();
                {
                    // The inner block destroys the page before the fixture it refers to, and both
                    // before the caches are reset below.
                    ShellFixture fixture;
                    bcarSeed(fixture);
                    BoardCanvasPage page(kBcarBoard, *fixture.shell);
                    page.setAttribute(Qt::WA_DontShowOnScreen);
                    page.resize(size);
                    page.show();
                    // Lets posted layout and paint work finish before a piece is opened over the
                    // canvas; the same is done again after opening.
                    QApplication::processEvents();
                    piece.open(*page.cardActions(), fixture.platform);
                    QApplication::processEvents();
                    (void)RenderSheet::grab(page, 2);
                    // The grab before this line is thrown away and only makes the page paint once.
                    // The picture that is saved is taken after the sharpening.
                    page.surface().sharpenAll();
                    const QImage image = RenderSheet::grab(page, 2);
                    ASSERT_FALSE(image.isNull());
                    // The end dialog at 1440 wide in light is saved as
                    // board-end-dialog-wide-light@2x; the 720 page counts as narrow.
                    RenderSheet::save(image,
                        u"board-%1-%2-%3@2x"_s.arg(QString::fromLatin1(piece.name),
                            size.width() > 1000 ? u"wide"_s : u"narrow"_s,
                            appearance == Appearance::light ? u"light"_s : u"dark"_s));

                    // Whatever shows lies whole inside the page.
                    BoardCardActions &actions = *page.cardActions();
                    // One piece is open per round, so the first that exists is the one to measure.
                    // The casts give the branches a common type.
                    QWidget *shown = actions.endDialog() ? static_cast<QWidget *>(actions.endDialog())
                        : actions.deleteDialog()         ? static_cast<QWidget *>(actions.deleteDialog())
                                                         : static_cast<QWidget *>(actions.refusedBanner());
                    ASSERT_NE(shown, nullptr);
                    const QRect frame = frameIn(page, *shown);
                    EXPECT_TRUE(page.rect().contains(frame))
                        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
                    if (shown == actions.refusedBanner()) {
                        EXPECT_LE(frame.width(), 520);
                    }
                }
                BoardModel::resetCache();
                ConversationStore::disconnectAll();
            }
        }
    }
}
