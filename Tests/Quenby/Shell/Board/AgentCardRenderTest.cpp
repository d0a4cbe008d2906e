/*
 * Renders board cards, the add panel, the empty board and the add button to images, saves pictures
 * through RenderSheet and checks what can be measured in them: the colour of chosen pixels, the
 * scale of a chat and the length of texts. On the canvas, a test pins the appearance, builds an
 * AgentCardWorld and sets its content, stores, selection and view before it calls show. When cards
 * are first drawn, one grab is thrown away, sharpenAll runs, and the next grab is the picture that
 * counts.
 */
#include "Shell/Board/AgentCard.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/BoardAddButton.h"
#include "Shell/Board/BoardAddPanel.h"
#include "Shell/Board/BoardAddRow.h"
#include "Shell/Board/BoardEmptyPanel.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Chat/AgentChatView.h"

#include "AgentCardFixture.h"
#include "Support/RenderSheet.h"
#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

QImage acrWindow(QWidget &window, qreal ratio)
{
    return RenderSheet::grab(window, ratio);
}

// Event lines in the form the store reads, numbered in order by n: a question and its answer. The
// cards that should show a filled chat share them.
const QList<QByteArray> kAcrConversation {
    R"({"type":"event","event":{"n":1,"kind":"user","text":"Check the links on the release page"}})",
    R"({"type":"event","event":{"n":2,"kind":"message","text":"Every link on the release page answers. Two pointed at old anchors; I fixed both."}})",
};

// The board of the renders: a card still opening, one of a newer kind, an ended agent, a
// ringed and selected one, one whose content is zoomed to 3 and a plain running one.
void acrSeed(AgentCardWorld &world)
{
    // Cards 1 and 2 get no content here. That leaves card 1 still opening, while card 2 is the
    // newer kind through the "sketch" given in acrCards. The numbers in both functions must stay
    // in step.
    world.content(3, PlatformAgentState::terminated, true, u"Cy"_s);
    world.store(3);
    // content returns a reference to what the world holds, so the ring can be set in place; it has
    // to happen before the world is shown.
    world.content(4, PlatformAgentState::running, true, u"Ada Lovelace"_s).state.ringed = true;
    world.store(4, kAcrConversation);
    world.content(5, PlatformAgentState::running, false, u"Bo"_s);
    world.store(5, kAcrConversation);
    world.content(6, PlatformAgentState::idle, false, u"Dee"_s);
    world.store(6, kAcrConversation);
    world.board->setSelection({ canvasCardId(4) });
}

QList<BoardCard> acrCards()
{
    BoardCard zoomed = canvasCard(5, { 440, 320, 360, 300 });
    // The zoom of a card's content travels in its extra JSON values, apart from the canvas zoom.
    // The 3.0 lies above the largest scale, so the render test expects 1.5 at the chat.
    zoomed.extra.insert(u"zoom"_s, JSONValue(3.0));
    // Two rows of three: columns start at 40, 440 and 840 with cards 360 wide, which leaves 40
    // between them, and the rows start at 20 and 320. The cards never overlap, so none hides
    // another in the picture.
    return { canvasCard(1, { 40, 20, 360, 240 }), canvasCard(2, { 440, 20, 360, 240 }, u"sketch"_s),
        canvasCard(3, { 840, 20, 360, 240 }), canvasCard(4, { 40, 320, 360, 300 }), zoomed,
        canvasCard(6, { 840, 320, 360, 300 }) };
}

BoardAddPanel::Props acrPanelProps()
{
    PlatformAgent loose;
    loose.id = u"agt-loose"_s;
    loose.name = u"Research helper"_s;
    loose.state = PlatformAgentState::suspended;
    PlatformTeam team(u"tea-1"_s, u"Launch week"_s, std::nullopt, {}, {});
    // Three default-built nodes give the team a size without describing any member.
    team.nodes.resize(3);
    // The connecting flag is on because the test of the connect row's fill needs that state. The
    // callbacks stay empty, as nothing in these tests clicks the panel.
    return { .profiles = { { u"pro-1"_s, u"Writer"_s, std::nullopt, u"2 here"_s },
                 { u"pro-2"_s, u"Reviewer with a rather long name"_s, std::nullopt, std::nullopt } },
        .notOnABoard = { loose },
        .newAgent = {},
        .bring = {},
        .team = BoardAddTeam { .connecting = true, .setConnecting = {}, .saveAsTeam = {}, .teams = { team }, .add = {} },
        .close = {} };
}

} // namespace

TEST(AgentCardRenderTest, CardsAndTheAddPanelRenderInBothAppearancesNarrowAndWide)
{
    WorkspaceFont::registerUnbundled();
    const struct
    {
        const char *name;
        QSize size;
        CanvasView view;
    } cases[] = {
        { "wide", { 1440, 900 }, { { 250, 20 }, 0.95 } },
        { "narrow", { 760, 600 }, { { 250, 10 }, 0.75 } },
    };
    for (const auto &c : cases) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            SCOPED_TRACE(c.name);
            // Declared before the world, so the world is destroyed first and its widgets never
            // outlive the pinned appearance.
            const ScopedAppearance pinned(appearance);
            AgentCardWorld world(acrCards(), c.size);
            acrSeed(world);
            world.topLeft = [] { return new BoardAddPanel(acrPanelProps()); };
            world.board->setView(c.view);
            world.show();
            // Each ratio goes through the whole round of grab, sharpenAll and grab again, so the
            // kept picture is always taken after sharpening at its own ratio.
            for (const qreal ratio : { 1.0, 2.0 }) {
                (void)acrWindow(world.window, ratio);
                world.surface->sharpenAll();
                const QImage image = acrWindow(world.window, ratio);
                ASSERT_FALSE(image.isNull());
                // The two-argument call fills %1 and %2 and the next one fills %3, giving names
                // such as agent-cards-wide-dark@2x. Two sizes, two appearances and two ratios make
                // eight pictures, none of which overwrites another.
                RenderSheet::save(image,
                    u"agent-cards-%1-%2@%3x"_s
                        .arg(QString::fromLatin1(c.name), appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(int(ratio)));
            }
            // The zoomed card's chat is drawn at the largest content scale.
            ASSERT_NE(world.card(5), nullptr);
            ASSERT_NE(world.card(5)->chat(), nullptr);
            EXPECT_DOUBLE_EQ(world.card(5)->chat()->props().style.scale, 1.5);
        }
    }
}

TEST(AgentCardRenderTest, AnAgentNamedWithThousandsOfMarksRendersBoundedOnItsCardAndInTheAddPanel)
{
    WorkspaceFont::registerUnbundled();
    const ScopedAppearance pinned(Appearance::light);
    // Two letters carrying 10,000 marks each, on a card and in the add panel's list.
    QString many;
    // U+0301 is a combining accent, so the name reads as two letters yet holds 2 × 10,001 = 20,002
    // characters. A rule that counted only visible letters would let it through whole.
    for (const QChar letter : { u'a', u'b' })
        many += letter + QString(10000, QChar(0x0301));
    AgentCardWorld world({ canvasCard(1, { 40, 20, 360, 240 }), canvasCard(4, { 440, 20, 360, 300 }) }, { 1200, 700 });
    world.content(4, PlatformAgentState::running, true, many);
    world.store(4, kAcrConversation);
    BoardAddPanel::Props panel = acrPanelProps();
    panel.notOnABoard.front().name = many;
    // The panel's props are captured by copy: the local is declared after the world and so is
    // destroyed before it, while the world still holds this function.
    world.topLeft = [panel] { return new BoardAddPanel(panel); };
    world.board->setView({ { 250, 20 }, 1 });
    world.show();
    (void)acrWindow(world.window, 1);
    world.surface->sharpenAll();
    const QImage image = acrWindow(world.window, 1);
    ASSERT_FALSE(image.isNull());
    RenderSheet::save(image, u"agent-cards-many-marks-light@1x"_s);
    // Every text the window lays out keeps the name bounded.
    const QString shown = TextRules::decidingLine(many);
    // The limit of 2000 lies far below the 20,002 characters of the raw name, so a label or
    // tooltip that carried it whole would fail. Tooltips are checked too because they are easy to
    // overlook.
    for (const QWidget *widget : world.window.findChildren<QWidget *>()) {
        EXPECT_LT(widget->toolTip().size(), 2000) << widget->metaObject()->className();
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            EXPECT_LT(label->text().size(), 2000);
        }
    }
    bool listed = false;
    // The expected title comes from decidingLine itself, so this proves that the row applies the
    // shared rule, not what the rule yields.
    for (const BoardAddRow *row : world.window.findChildren<BoardAddRow *>())
        listed = listed || row->props().title == shown;
    EXPECT_TRUE(listed) << "the add panel lists the agent by the rule";
}

TEST(AgentCardRenderTest, AnEmptyBoardAndTheAddButtonRender)
{
    WorkspaceFont::registerUnbundled();
    for (const QSize size : { QSize(1440, 900), QSize(720, 560) }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            AgentCardWorld world({}, size);
            world.topLeft = [] { return new BoardAddButton({}); };
            world.show();
            auto *empty = new BoardEmptyPanel({}, &world.window);
            // The size has to be settled before the move, since the centring below reads the
            // panel's width and height. The window is the panel's parent and deletes it.
            empty->adjustSize();
            empty->move((size.width() - empty->width()) / 2,
                (size.height() - empty->height()) / 2 - BoardEmptyPanel::raise);
            empty->show();
            QApplication::processEvents();
            const QImage image = acrWindow(world.window, 2);
            RenderSheet::save(image,
                u"agent-cards-empty-%1-%2@2x"_s.arg(size.width() > 1000 ? u"wide"_s : u"narrow"_s,
                    appearance == Appearance::light ? u"light"_s : u"dark"_s));
            // The panel is centred and then lifted by raise, so on the window 560 high a panel
            // that is too tall would start above the top edge and be cut off.
            EXPECT_GE(empty->y(), 0);
        }
    }
}

TEST(AgentCardRenderTest, ARingedSelectedCardShowsItsCoralBorderHaloAndSelectionRing)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const ScopedAppearance pinned(appearance);
        const CanvasRect frame { 100, 100, 400, 240 };
        AgentCardWorld world({ canvasCard(1, frame) }, { 700, 500 });
        world.content(1, PlatformAgentState::running).state.ringed = true;
        world.store(1);
        world.board->setSelection({ canvasCardId(1) });
        world.show();
        constexpr qreal ratio = 2;
        (void)acrWindow(world.window, ratio);
        world.surface->sharpenAll();
        const QImage image = acrWindow(world.window, ratio);
        // A point on the card's left edge, 150 below its top, mapped from board units to the
        // viewport and then to the window. The checks step left or right from it, so they cross
        // the border at a right angle and far from the corners.
        const QPointF at = world.surface->viewport()->mapTo(&world.window, world.surface->toSurface({ frame.x, frame.y + 150 }));
        // From here on x and y count image pixels. At ratio 2 a pixel is half a point: x + 1 is
        // just inside the edge, x - 3 is 1.5 points out and x - 8 is 4 points out.
        const int x = int(std::round(at.x() * ratio));
        const int y = int(std::round(at.y() * ratio));
        // Taken 20 points left of the card, beyond halo and ring, as the plain ground that the
        // expected colours are blended over.
        const QColor board = image.pixelColor(x - 40, y);
        // Inside the 2-point border: coral.
        EXPECT_TRUE(sameColor(image.pixelColor(x + 1, y), WorkspaceTheme::coral(), 24))
            << image.pixelColor(x + 1, y).name().toStdString();
        // 1.5 points out, under the halo only.
        QColor halo = WorkspaceTheme::accentRing();
        halo.setAlphaF(halo.alphaF() * 0.6f);
        const QColor haloShown = over(halo, board);
        EXPECT_TRUE(sameColor(image.pixelColor(x - 3, y), haloShown, 20))
            << image.pixelColor(x - 3, y).name().toStdString() << " for " << haloShown.name().toStdString();
        // A faint halo could lie within 20 of the bare board, and the check above would then pass
        // with nothing drawn. This one demands a visible difference.
        EXPECT_FALSE(sameColor(image.pixelColor(x - 3, y), board, 4)) << "the halo shows";
        // 4 points out: the selection ring over the halo.
        QColor ring = WorkspaceTheme::outline();
        ring.setAlphaF(ring.alphaF() * 0.75f);
        // The ring is blended over the halo's result and not over the board, because both are
        // drawn at this distance.
        const QColor ringShown = over(ring, haloShown);
        EXPECT_TRUE(sameColor(image.pixelColor(x - 8, y), ringShown, 24))
            << image.pixelColor(x - 8, y).name().toStdString() << " for " << ringShown.name().toStdString();
        RenderSheet::save(image,
            u"agent-card-ringed-%1@2x"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));

        // Not ringed and not selected: no halo, no ring, the hairline border.
        AgentCard::Props props = world.card(1)->props();
        // Starting from the card's own props means that only these two flags differ between the
        // two pictures.
        props.content->state.ringed = false;
        props.selected = false;
        world.card(1)->setProps(props);
        QApplication::processEvents();
        world.surface->sharpenAll();
        const QImage plain = acrWindow(world.window, ratio);
        EXPECT_TRUE(sameColor(plain.pixelColor(x - 3, y), board, 6));
        EXPECT_TRUE(sameColor(plain.pixelColor(x - 8, y), board, 6));
        // For a check of difference a wide tolerance is the stricter one: the border must be
        // clearly away from coral, not just slightly off.
        EXPECT_FALSE(sameColor(plain.pixelColor(x + 1, y), WorkspaceTheme::coral(), 40));
    }
}

TEST(AgentCardRenderTest, TheConnectRowWhileOnHasTheSelectedFill)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        QWidget host;
        auto *panel = new BoardAddPanel(acrPanelProps(), &host);
        panel->adjustSize();
        // The panel is laid out at its own width and the host is then cut to its size, so the
        // picture holds the panel and nothing around it.
        layOut(host, panel->width());
        host.resize(panel->size());
        QApplication::processEvents();
        const QImage image = picture(host, WorkspaceTheme::background());
        RenderSheet::save(image, u"board-add-panel-%1@1x"_s.arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
        const auto *connect = byIdentifier<BoardAddRow>(host, u"board-add-connect"_s);
        ASSERT_NE(connect, nullptr);
        const QRect row = frameIn(host, *connect);
        // Between the words and the switch, clear of both.
        const QPoint inside(row.right() - 50, row.top() + 3);
        // Read from the picture just outside the row's top left corner, so the expected fill
        // follows the panel's ground in either appearance without naming that colour.
        const QColor ground = image.pixelColor(row.left() - 3, row.top() - 6);
        const QColor expected = over(WorkspaceTheme::selected(), ground);
        EXPECT_TRUE(sameColor(image.pixelColor(inside), expected, 6))
            << image.pixelColor(inside).name().toStdString() << " for " << expected.name().toStdString();
    }
}
