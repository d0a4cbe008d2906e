/*
 * Checks what a board card shows in each agent state and how it answers clicks, drags, shortcuts
 * and new props. Apart from the last test, which takes its data from BoardSamples, each test fills
 * an AgentCardWorld with what it needs, then either builds a card by hand from cardProps or calls
 * show and works with the cards on the canvas. Results are read from the widgets and from the
 * state that a card acts on: the board's layout and selection, the shell's agentTab and the
 * recorded choices.
 */
#include "Shell/Board/AgentCard.h"
#include "Shell/Kit/KitMenuWindow.h"
#include "Shell/Kit/MenuRow.h"

#include "Board/BoardCanvasWords.h"
#include "Platform/AgentPageTab.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/AgentFiles/AgentFilesButton.h"
#include "Shell/AppShell.h"
#include "Shell/Board/CardHeaderButton.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Chat/AgentChatView.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitKebab.h"
#include "Testing/CanvasProbe.h"

#include "AgentCardFixture.h"
#include "Support/HiddenNames.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// In board units. Tests that build a card by hand resize it to the same 400 by 240, so both ways
// give a card of one size.
const CanvasRect kCardFrame { 60, 60, 400, 240 };

// A press, moves and a release on the canvas, delivered as the window would deliver them.
void acDrag(CanvasSurface &surface, QPointF from, QPointF by, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *viewport = surface.viewport();
    // held is the set of buttons still down after the event, as Qt reports it, so the release
    // passes none although the left button caused it.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Moves at a quarter, a half, three quarters and the whole distance, so the card is seen in
    // the middle of a drag before the release. With a distance of zero every event lands on the
    // press point, and the helper acts as a plain click.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + by * (step / 4.0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    // Lets work that the events have queued run before the caller reads the board.
    QApplication::processEvents();
}

// The header's middle left, where no button lies, on the canvas's viewport.
QPointF acHeaderPoint(const CanvasSurface &surface, const CanvasRect &frame)
{
    // The offsets are board units and go through toSurface, so the point stays on the header at
    // any zoom. The frame passed in must be where the card stands now.
    return surface.toSurface({ frame.x + 120, frame.y + 24 });
}

} // namespace

TEST(AgentCardTest, EachStateShowsItsHeaderButtonsTitleAndBody)
{
    const struct
    {
        const char *name;
        std::optional<PlatformAgentState> state; // none: no content
        QString kind;
        bool files;
        // Whether the card is given a shell. Without one, a running agent with files shows a
        // folder icon that does nothing in place of the files button.
        bool shell;
        // Content alone brings the header to life but no chat: with no store the body shows a
        // placeholder.
        bool store;
        QString title;
        QStringList buttons;
        // The text shown in place of the chat, or none where a chat must stand. A card has one or
        // the other, never both, and the end of the loop checks each side.
        std::optional<QString> placeholder;
        bool inertFolder;
    } cases[] = {
        { "no content yet", std::nullopt, u"agent"_s, false, true, false, u"agt-000000000001"_s, {},
            BoardCanvasWords::loading.toString(), false },
        { "a newer kind", std::nullopt, u"sketch"_s, false, true, false, u"agt-000000000001"_s, {},
            BoardCanvasWords::newerCard.toString(), false },
        { "running with files", PlatformAgentState::running, u"agent"_s, true, true, true, u"Ada"_s,
            { u"card-open-chat"_s, u"card-terminal"_s, u"card-web"_s, u"card-files"_s, u"card-menu"_s }, std::nullopt,
            false },
        { "running without files", PlatformAgentState::running, u"agent"_s, false, true, true, u"Ada"_s,
            { u"card-open-chat"_s, u"card-terminal"_s, u"card-web"_s, u"card-menu"_s }, std::nullopt, false },
        { "files without a shell", PlatformAgentState::running, u"agent"_s, true, false, true, u"Ada"_s,
            { u"card-open-chat"_s, u"card-terminal"_s, u"card-web"_s, u"card-menu"_s }, std::nullopt, true },
        { "ended with files", PlatformAgentState::terminated, u"agent"_s, true, true, true, u"Ada"_s,
            { u"card-open-chat"_s, u"card-files"_s, u"card-menu"_s }, std::nullopt, false },
        { "content without a store", PlatformAgentState::running, u"agent"_s, false, true, false, u"Ada"_s,
            { u"card-open-chat"_s, u"card-terminal"_s, u"card-web"_s, u"card-menu"_s },
            BoardCanvasWords::newerCard.toString(), false },
    };
    // The full set of identifiers, so that each case also proves the absence of the buttons it
    // does not list.
    const QStringList every { u"card-open-chat"_s, u"card-terminal"_s, u"card-web"_s, u"card-files"_s, u"card-menu"_s };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AgentCardWorld world({ canvasCard(1, kCardFrame, c.kind) });
        // Set before cardProps runs, since the props are made from the world as it stands at that
        // moment.
        world.withShell = c.shell;
        if (c.state) {
            world.content(1, *c.state, c.files);
            if (c.store)
                world.store(1);
        }
        auto *card = new AgentCard(world.cardProps(world.board->layout().cards.first()));
        // The host becomes the card's parent and deletes it. It is declared after the world, so
        // the card is gone before the board and the stores behind its props.
        QWidget host;
        card->setParent(&host);
        card->resize(400, 240);
        layOut(host, 400);

        EXPECT_EQ(card->objectName(), u"board-card"_s);
        // With no content there is no name to give: the accessible name falls back to the card's
        // kind, while the title falls back to the agent's id.
        EXPECT_EQ(card->accessibleName(), c.state ? u"Ada"_s : c.kind);
        ASSERT_NE(byIdentifier(*card, u"board-card-header"_s), nullptr);
        EXPECT_EQ(card->title(), c.title);
        for (const QString &identifier : every)
            EXPECT_EQ(byIdentifier(*card, identifier) != nullptr, c.buttons.contains(identifier)) << identifier.toStdString();
        // The buttons stand in the order of the table, right of the title.
        int last = -1;
        for (const QString &identifier : c.buttons) {
            const QWidget *button = byIdentifier(*card, identifier);
            ASSERT_NE(button, nullptr);
            EXPECT_GT(button->x(), last);
            last = button->x();
        }
        bool inert = false;
        QList<const QWidget *> row;
        for (const QString &identifier : c.buttons)
            row.append(byIdentifier(*card, identifier));
        for (const KitIcon *icon : card->header()->findChildren<KitIcon *>()) {
            // The inert folder has no identifier to look up, so it is known by its glyph and its
            // empty object name. It joins the row so that the checks of middle and spacing cover
            // it as well.
            if (icon->props().glyph == KitGlyph::folder && icon->objectName().isEmpty()) {
                inert = true;
                row.append(icon);
            }
        }
        EXPECT_EQ(inert, c.inertFolder);
        // Each of them, the inert folder too, stands on the header's middle, the buttons as far
        // from the next, and the menu (which draws inside an outset of its own) at least as far.
        std::sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        for (qsizetype index = 0; index < row.size(); ++index) {
            const QRect frame = frameIn(*card->header(), *row[index]);
            SCOPED_TRACE(index);
            // One pixel of slack takes up the rounding of whole-number centres and halves.
            EXPECT_LE(std::abs(frame.center().y() - card->header()->height() / 2), 1);
            if (index == 0)
                continue;
            // QRect::right() is left + width - 1, hence the extra 1. A button at 10 that is 20
            // wide has right() 29; if the next starts at 38, the gap is 38 - 29 - 1 = 8.
            const int gap = frame.left() - frameIn(*card->header(), *row[index - 1]).right() - 1;
            if (row[index]->objectName() == u"card-menu"_s) {
                EXPECT_GE(gap, AgentCard::headerSpacing);
            } else {
                EXPECT_EQ(gap, AgentCard::headerSpacing);
            }
        }
        if (c.placeholder) {
            ASSERT_NE(card->placeholder(), nullptr);
            EXPECT_EQ(card->placeholder()->text(), *c.placeholder);
            EXPECT_EQ(card->chat(), nullptr);
        } else {
            EXPECT_EQ(card->placeholder(), nullptr);
            ASSERT_NE(card->chat(), nullptr);
            // The card built here serves only to learn which agent id belongs to number 1.
            EXPECT_EQ(card->chat()->props().id, canvasCard(1, {}).agent);
            EXPECT_TRUE(card->chat()->props().card.has_value());
        }
        // Without content the face is awake; an ended agent's is shut.
        ASSERT_NE(card->tile(), nullptr);
        // An empty optional never equals a state, so the cases without content fall on the awake
        // side with no check of their own.
        EXPECT_EQ(card->tile()->props().face,
            c.state == PlatformAgentState::terminated ? TileFace(TileFace::shut) : TileFace(TileFace::awake));
        EXPECT_EQ(card->tile()->props().size, 32);
    }
}

TEST(AgentCardTest, TheHeaderDrawsTheAgentsNameAsOneLineWithWhatItHidesMarked)
{
    // Each entry pairs a name as given with the line to be drawn. The two are compared in
    // different places, because the header cleans the name while the tile keeps it unchanged.
    for (const HiddenName &c : hiddenNames()) {
        SCOPED_TRACE(c.name);
        AgentCardWorld world({ canvasCard(1, kCardFrame) });
        world.content(1, PlatformAgentState::waitingUser, false, c.given);
        world.store(1);
        auto *card = new AgentCard(world.cardProps(world.board->layout().cards.first()));
        QWidget host;
        card->setParent(&host);
        card->resize(400, 240);
        layOut(host, 400);
        // The header paints the text it holds for the probe.
        EXPECT_EQ(card->header()->property("text").toString(), c.drawn);
        // The face is still made from the name as the platform gave it.
        EXPECT_EQ(card->tile()->props().name, c.given);
    }
}

TEST(AgentCardTest, AnEmptyMenuShowsNoMenuButtonAndAnEmptyContextMenu)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame) });
    // The world's content comes with a filled menu, so it is emptied in place through the returned
    // reference before the card is built.
    world.content(1, PlatformAgentState::running).menu.clear();
    world.store(1);
    AgentCard card(world.cardProps(world.board->layout().cards.first()));
    EXPECT_EQ(byIdentifier(card, u"card-menu"_s), nullptr);
    EXPECT_NE(byIdentifier(card, u"card-open-chat"_s), nullptr);
    // With no entries makeMenu still returns a window, so a caller need not expect null. The
    // caller owns it.
    const std::unique_ptr<KitMenuWindow> menu(card.makeMenu());
    EXPECT_TRUE(menu->rows().isEmpty());
}

TEST(AgentCardTest, HeaderButtonsChooseTheirEntriesAndOpenChatOpensTheAgent)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame) });
    world.content(1, PlatformAgentState::running);
    world.store(1);
    AgentCard card(world.cardProps(world.board->layout().cards.first()));
    // Header buttons report through the same choice as the menu rows, so a click shows up in
    // world.choices as a menu item, here without a board.
    byIdentifier<QAbstractButton>(card, u"card-terminal"_s)->click();
    byIdentifier<QAbstractButton>(card, u"card-web"_s)->click();
    ASSERT_EQ(world.choices.size(), 2);
    EXPECT_EQ(world.choices[0].item, BoardCardMenu::Item::terminal);
    EXPECT_EQ(world.choices[1].item, BoardCardMenu::Item::web);
    EXPECT_FALSE(world.choices[0].board.has_value());
    byIdentifier<QAbstractButton>(card, u"card-open-chat"_s)->click();
    // The fallback is a tab other than the expected one, so an agent that was never entered in
    // agentTab fails here instead of passing by default.
    EXPECT_EQ(world.shell.shell->agentTab().value(card.props().card.agent, AgentPageTab::shell), AgentPageTab(AgentPageTab::chat));
    EXPECT_EQ(byIdentifier<CardHeaderButton>(card, u"card-terminal"_s)->toolTip(), u"Terminal"_s);
    EXPECT_EQ(byIdentifier<CardHeaderButton>(card, u"card-open-chat"_s)->toolTip(), u"Open chat"_s);

    // An ended agent's browse-files button is its menu entry.
    AgentCardWorld ended({ canvasCard(2, kCardFrame) });
    ended.content(2, PlatformAgentState::terminated, true);
    ended.store(2);
    AgentCard endedCard(ended.cardProps(ended.board->layout().cards.first()));
    // The identifier is the same as on a running agent, but the effect differs: there the button
    // opens the files tab, here it records the browseFiles choice.
    byIdentifier<QAbstractButton>(endedCard, u"card-files"_s)->click();
    ASSERT_EQ(ended.choices.size(), 1);
    EXPECT_EQ(ended.choices[0].item, BoardCardMenu::Item::browseFiles);
}

TEST(AgentCardTest, WithoutAShellOpeningDoesNothing)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame) });
    world.withShell = false;
    world.content(1, PlatformAgentState::running);
    world.store(1);
    AgentCard card(world.cardProps(world.board->layout().cards.first()));
    byIdentifier<QAbstractButton>(card, u"card-open-chat"_s)->click();
    // open() is called directly as well as through the button, since both ways have to cope with a
    // missing shell.
    card.open();
    // The fixture still has a shell even though the card was given none. An empty map shows that
    // the card did not reach it by another path, for any agent.
    EXPECT_TRUE(world.shell.shell->agentTab().isEmpty());
}

TEST(AgentCardTest, TheFilesButtonAnswersItsShortcutOnlyWhileTheCardIsSelected)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame), canvasCard(2, { 520, 60, 400, 240 }) });
    world.content(1, PlatformAgentState::running, true);
    world.content(2, PlatformAgentState::running, true, u"Bo"_s);
    world.store(1);
    world.store(2);
    world.show();
    AgentFilesButton *first = world.card(1)->filesButton();
    AgentFilesButton *second = world.card(2)->filesButton();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both cards carry the same key sequence. Qt reports a key shared by several enabled shortcuts
    // as ambiguous and does not emit activated, so at most the selected card may have its shortcut
    // enabled.
    EXPECT_FALSE(first->shortcut()->isEnabled());
    EXPECT_FALSE(second->shortcut()->isEnabled());
    world.board->setSelection({ canvasCardId(2) });
    world.followSelection();
    EXPECT_FALSE(first->shortcut()->isEnabled());
    EXPECT_TRUE(second->shortcut()->isEnabled());
    EXPECT_EQ(second->shortcut()->key(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // Emitting the signal tests what the shortcut is connected to without needing an active window
    // to deliver the key press.
    Q_EMIT second->shortcut()->activated();
    EXPECT_EQ(world.shell.shell->agentTab().value(canvasCard(2, {}).agent, AgentPageTab::shell), AgentPageTab(AgentPageTab::files));
    // The first card is not selected, yet its button works: the selection governs the shortcut,
    // not the click.
    first->click();
    EXPECT_EQ(world.shell.shell->agentTab().value(canvasCard(1, {}).agent, AgentPageTab::shell), AgentPageTab(AgentPageTab::files));
}

TEST(AgentCardTest, ProbesAreRegisteredForTheCardAndItsHeaderAlsoAsAStill)
{
    // The probe's registry is shared by the whole process, so it is cleared here and again at the
    // end to keep entries from passing between tests.
    CanvasProbe::reset();
    // Switched on before any world is built, because the cards enter themselves in the probe as
    // they are made and shown.
    CanvasProbe::setEnabled(true);
    for (const double zoom : { 1.0, 0.5 }) {
        SCOPED_TRACE(zoom);
        AgentCardWorld world({ canvasCard(1, kCardFrame) });
        world.content(1, PlatformAgentState::running);
        world.store(1);
        world.board->setView({ { 0, 0 }, zoom });
        world.show();
        AgentCard *card = world.card(1);
        ASSERT_NE(card, nullptr);
        const QString agent = canvasCard(1, {}).agent;
        EXPECT_EQ(CanvasProbe::widget(u"card:"_s + agent), card);
        EXPECT_EQ(CanvasProbe::widget(u"header:"_s + agent), card->header());
        // The area is in the card's own units and keeps its height at both zooms; only the frames
        // further down scale.
        EXPECT_EQ(CanvasProbe::area(u"header:"_s + agent)->height(), AgentCard::headerHeight);
        // Framed in the window through the card's proxy and the canvas, at the canvas's zoom.
        CanvasProbe::setWindow(&world.window);
        const std::optional<QRectF> board = CanvasProbe::frame(u"board"_s);
        EXPECT_TRUE(board);
        // The pointer is needed below, so a missing board skips to the next zoom instead of
        // leaving the test, and the reset after the loop still runs.
        if (!board)
            continue;
        // The view has no offset, so the zoom alone places the card: at 0.5 its corner lies 30, 30
        // from the board's corner and it measures 200 by 120.
        const QPointF corner = board->topLeft() + QPointF(kCardFrame.x, kCardFrame.y) * zoom;
        EXPECT_EQ(CanvasProbe::frame(u"card:"_s + agent), QRectF(corner, QSizeF(kCardFrame.w, kCardFrame.h) * zoom));
        EXPECT_EQ(CanvasProbe::frame(u"header:"_s + agent),
            QRectF(corner, QSizeF(kCardFrame.w, AgentCard::headerHeight) * zoom));
        EXPECT_TRUE(CanvasProbe::keys().contains(u"card:"_s + agent));
    }
    CanvasProbe::reset();
}

TEST(AgentCardTest, AHeaderDragMovesByTheBoardDistanceAndSnapsOnRelease)
{
    const struct
    {
        const char *name;
        double zoom;
        // In viewport pixels, while the expected frame is in board units, so the distance is
        // divided by the zoom. In the last case 39 / 1.5 = 26 takes x from 60 to 86, and the
        // release snaps it to 80.
        QPointF by;
        CanvasRect after;
    } cases[] = {
        { "2 px at zoom 1 is a click", 1, { 2, 0 }, kCardFrame },
        { "100 px at zoom 0.5 is 200 units", 0.5, { 100, 0 }, { 260, 60, 400, 240 } },
        { "100 px down at zoom 1", 1, { 0, 100 }, { 60, 160, 400, 240 } },
        { "39 px at zoom 1.5 snaps to the grid", 1.5, { 39, 0 }, { 80, 60, 400, 240 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AgentCardWorld world({ canvasCard(1, kCardFrame), canvasCard(2, { 60, 400, 400, 240 }) });
        world.content(1, PlatformAgentState::running);
        world.board->setView({ { 0, 0 }, c.zoom });
        world.show();
        acDrag(*world.surface, acHeaderPoint(*world.surface, kCardFrame), c.by);
        const std::optional<BoardCard> moved = world.board->card(canvasCardId(1));
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->frame, c.after);
        EXPECT_EQ(world.board->card(canvasCardId(2))->frame, (CanvasRect { 60, 400, 400, 240 })) << "the other stays";
        // The start positions kept during a drag must be dropped at its end, or they would still
        // be there for the next one.
        EXPECT_FALSE(world.card(1)->moveStarts().has_value());
        // A drag brings the card to the front; a click selects it.
        EXPECT_EQ(world.board->surfaceCards().last().id, canvasCardId(1));
        // Only the 2 px case counts as a click. The longer drags move an unselected card and leave
        // the selection empty.
        EXPECT_EQ(world.board->selection().contains(canvasCardId(1)), c.by.manhattanLength() <= 2);
    }
}

TEST(AgentCardTest, ADragOfASelectedCardMovesTheSelectionFromFixedStarts)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame), canvasCard(2, { 60, 400, 400, 240 }) });
    world.board->setSelection({ canvasCardId(1), canvasCardId(2) });
    world.show();
    // The press lands on one card, but both are selected and move together. The four steps are at
    // x offsets 10, 20, 30 and 40, each counted from the start; adding every step to the last
    // position would move the cards by 100 instead of 40.
    acDrag(*world.surface, acHeaderPoint(*world.surface, kCardFrame), { 40, 20 });
    EXPECT_EQ(world.board->card(canvasCardId(1))->frame, (CanvasRect { 100, 80, 400, 240 }));
    EXPECT_EQ(world.board->card(canvasCardId(2))->frame, (CanvasRect { 100, 420, 400, 240 }));
}

TEST(AgentCardTest, ClicksSelectShiftClicksToggleAndAClickTakesTheKeysFromAField)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame), canvasCard(2, { 520, 60, 400, 240 }) });
    world.show();
    const QPointF first = acHeaderPoint(*world.surface, kCardFrame);
    const QPointF second = acHeaderPoint(*world.surface, { 520, 60, 400, 240 });
    // A drag of no distance, so a click. The cards stay where they are and the two points remain
    // valid for the whole test.
    acDrag(*world.surface, first, {});
    EXPECT_EQ(world.board->selection(), (QSet<QUuid> { canvasCardId(1) }));
    acDrag(*world.surface, second, {}, Qt::ShiftModifier);
    EXPECT_EQ(world.board->selection(), (QSet<QUuid> { canvasCardId(1), canvasCardId(2) }));
    // A second shift click on a selected card takes it out and keeps the rest, so the set goes
    // from both cards to the second alone.
    acDrag(*world.surface, first, {}, Qt::ShiftModifier);
    EXPECT_EQ(world.board->selection(), (QSet<QUuid> { canvasCardId(2) }));
    // Without shift the click replaces the whole selection: the second card leaves as the first
    // comes in.
    acDrag(*world.surface, first, {});
    EXPECT_EQ(world.board->selection(), (QSet<QUuid> { canvasCardId(1) }));

    auto *field = new QLineEdit(&world.window);
    field->move(0, 0);
    field->show();
    field->setFocus();
    QApplication::processEvents();
    // Makes sure the field really holds the focus; otherwise the check after the click could pass
    // although nothing was taken from it.
    ASSERT_EQ(QApplication::focusWidget(), field);
    acDrag(*world.surface, second, {});
    EXPECT_NE(QApplication::focusWidget(), field);
    // The keys go to the canvas itself, not to the clicked card or the viewport.
    EXPECT_EQ(QApplication::focusWidget(), world.surface);
}

TEST(AgentCardTest, ADoubleClickOnTheHeaderOrTheChatOpensTheChatTab)
{
    for (const bool onChat : { false, true }) {
        SCOPED_TRACE(onChat ? "chat" : "header");
        AgentCardWorld world({ canvasCard(1, kCardFrame) });
        world.content(1, PlatformAgentState::running);
        world.store(1);
        world.show();
        AgentCard *card = world.card(1);
        ASSERT_NE(card, nullptr);
        if (onChat) {
            ASSERT_NE(card->chat(), nullptr);
            // Sent straight to the chat in its own coordinates, which tests the chat's handling of
            // the event without the way through the canvas.
            QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(40, 40), QPointF(40, 40), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(card->chat(), &event);
        } else {
            QWidget *viewport = world.surface->viewport();
            const QPointF at = acHeaderPoint(*world.surface, kCardFrame);
            // This one goes in at the viewport as a full sequence of presses and releases, so the
            // canvas has to find the header and must not take the first click for a drag.
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at.toPoint());
        }
        QApplication::processEvents();
        EXPECT_EQ(world.shell.shell->agentTab().value(card->props().card.agent, AgentPageTab::shell), AgentPageTab(AgentPageTab::chat));
    }
}

TEST(AgentCardTest, TheRingAndTheSelectionFollowTheStateAndEaseWhenMotionIsOn)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame) });
    world.content(1, PlatformAgentState::running);
    world.store(1);
    world.show();
    AgentCard *card = world.card(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->ringedShare(), 0);
    EXPECT_EQ(card->selectedShare(), 0);
    // The items that draw past the card's edge sit in its proxy: one behind, one over.
    QGraphicsProxyWidget *proxy = card->graphicsProxyWidget();
    // A card has a proxy only once it is embedded in the canvas, which is why this test shows the
    // world and does not build the card by hand.
    ASSERT_NE(proxy, nullptr);
    ASSERT_EQ(proxy->childItems().size(), 2);
    EXPECT_TRUE(proxy->childItems()[0]->flags().testFlag(QGraphicsItem::ItemStacksBehindParent));
    // The card is 400 wide and the ring stands out by ringGrow on both sides. The bounds must be
    // wider still, because Qt expects an item to paint only inside its boundingRect.
    EXPECT_GT(proxy->childItems()[1]->boundingRect().width(), 400 + 2 * AgentCard::ringGrow);

    AgentCard::Props props = card->props();
    props.content->state.ringed = true;
    props.selected = true;
    card->setProps(props);
    EXPECT_EQ(card->ringedShare(), 1) << "motion pinned off: at once";
    EXPECT_EQ(card->selectedShare(), 1);

    // Holds until the end of the test, so the wait below also runs with motion on.
    const KitMotion::Pin moving(true);
    // The local props still carry both flags as set above; switching them off here gives the card
    // a real change to ease.
    props.content->state.ringed = false;
    props.selected = false;
    card->setProps(props);
    EXPECT_EQ(card->ringedShare(), 1) << "eases out from where it stood";
    // The ease ends on the animation's own clock: waited for, not timed.
    ASSERT_TRUE(spinFor([&] { return card->ringedShare() == 0 && card->selectedShare() == 0; }));
}

TEST(AgentCardTest, TheMenuButtonLooksOpenWhenTheRenderAsksAndItsMenuIsTheContextMenu)
{
    AgentCardWorld world({ canvasCard(1, kCardFrame) });
    world.content(1, PlatformAgentState::terminated, true);
    world.store(1);
    AgentCard::Props props = world.cardProps(world.board->layout().cards.first());
    AgentCard card(props);
    ASSERT_NE(card.menuButton(), nullptr);
    EXPECT_FALSE(card.menuButton()->props().on);
    EXPECT_EQ(card.menuButton()->props().label, u"More"_s);
    EXPECT_FALSE(card.menuOpen());
    // This sets only the look of the button through the props; no click is involved and no menu
    // has to be open for it.
    props.menuShown = true;
    card.setProps(props);
    // The button is asked for again after setProps instead of kept from before, so the check holds
    // even if the header is built anew.
    ASSERT_NE(card.menuButton(), nullptr);
    EXPECT_TRUE(card.menuButton()->props().on);
    // Both showings are this one menu: Start, Browse files, Download .zip, a rule, Remove
    // from board and Delete….
    const std::unique_ptr<KitMenuWindow> menu(card.makeMenu());
    QStringList titles;
    // The divider is folded into the title of the entry that follows it, so one list shows both
    // the order and the place of the rule.
    for (const KitMenuWindow::Entry &entry : menu->entries())
        titles.append((entry.dividerBefore ? u"--- "_s : QString()) + entry.title);
    EXPECT_EQ(titles, (QStringList { u"Start"_s, u"Browse files"_s, u"Download .zip"_s,
                          u"--- Remove from board"_s, u"Delete…"_s }));
    // The last row is Delete…, whose item is remove. The row above it has a similar name but is
    // the separate item removeFromBoard.
    menu->rows().last()->click();
    ASSERT_EQ(world.choices.size(), 1);
    EXPECT_EQ(world.choices[0].item, BoardCardMenu::Item::remove);
}

TEST(AgentCardTest, ARendersClockAndListeningSeedsReachTheChatAndFollowLaterProps)
{
    // Board cache and conversation stores are shared across tests, so they are cleared on both
    // sides. The inner block closes before the second clearing, which means the card, its store
    // and the models are destroyed first.
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        const KitMotion::Pin still(false);
        const PlatformAgent &agent = BoardSamples::frontend();
        const std::unique_ptr<PlatformModel> platform = BoardSamples::platform(QList<PlatformAgent> { agent });
        const std::unique_ptr<ThisMacModel> thisMac = BoardSamples::thisMac();
        const std::shared_ptr<ConversationStore> store = ConversationStore::seeded(
            ConversationStore::platformSource(agent.id, *platform), BoardSamples::lines().value(agent.id));
        BoardModel &board = BoardSamples::seedBoard(
            u"brd-0000000000a1"_s, *platform, { agent }, 1, CanvasPoint { 0, 0 }, std::nullopt, false);
        const QDateTime now = BoardSamples::now();
        // now, listeningSeed and micHovered are left out, which is the state on the board page.
        // The now given to the content is a different clock: it is set here, while the chat's own
        // stays empty.
        AgentCard::Props props { .card = board.layout().cards.value(0),
            .content = AgentCardContent::of(agent, board, *platform, thisMac->status(), store.get(),
                { .boards = {}, .boardName = u"Launch week"_s, .now = now, .menuNow = now }),
            .board = &board,
            .platform = platform.get(),
            .store = store };
        AgentCard card(props);
        card.resize(400, 188);
        ASSERT_NE(card.chat(), nullptr);
        // Looked up at every use, so no pointer is held across setProps and the checks do not
        // depend on the box being kept.
        const auto reply = [&card] { return card.findChild<ReplyBox *>(); };
        ASSERT_NE(reply(), nullptr);
        // The board page sets none: the chat runs on the real clock, the box is still.
        EXPECT_EQ(card.chat()->props().now, std::nullopt);
        EXPECT_FALSE(reply()->listeningShown());
        EXPECT_FALSE(reply()->props().micHovered);

        const QDateTime clock = BoardSamples::workingStarted().addSecs(134);
        props.now = clock;
        // The presence of a value is what makes the box show listening; the number itself has to
        // arrive there unchanged.
        props.listeningSeed = 0.6;
        props.micHovered = true;
        card.setProps(props);
        ASSERT_NE(reply(), nullptr);
        EXPECT_EQ(card.chat()->props().now, clock);
        EXPECT_TRUE(reply()->listeningShown());
        EXPECT_EQ(reply()->props().listeningSeed, 0.6);
        EXPECT_TRUE(reply()->props().micHovered);

        // Taken away again, they leave the box as the page draws it.
        props.now = std::nullopt;
        props.listeningSeed = std::nullopt;
        props.micHovered = false;
        // setProps takes the whole state each time, so an emptied optional must undo what it
        // switched on and not count as no change.
        card.setProps(props);
        EXPECT_EQ(card.chat()->props().now, std::nullopt);
        EXPECT_FALSE(reply()->listeningShown());
        EXPECT_FALSE(reply()->props().micHovered);
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}
