/*
 * Tests the board page as a whole, with a real page over a fixture shell and platform model. A
 * test feeds records, clicks, keys or shell requests into the models and then looks at the cards,
 * lines, panels, sheets and banners. The board, line and conversation models are looked up by id
 * in static registries, so the test and its page share the same objects, and those registries are
 * emptied around a test. Many changes reach the widgets through the event loop, which is why it is
 * turned before checking. The tests of repeated asking swap the page's sleep for a virtual clock.
 */
#include "Shell/Board/BoardCanvasPage.h"

#include "Board/BoardAddList.h"
#include "Support/JSONValue.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Board/LineRoute.h"
#include "Board/Canvas.h"
#include "Board/BoardCanvasWords.h"
#include "Board/CanvasKeyboard.h"
#include "Board/BoardLayout.h"
#include "Board/BoardSummary.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Placement/PlatformPlacement.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppShell.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Board/AgentCard.h"
#include "Support/RunTask.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Board/Canvas/CanvasOverlays.h"
#include "Shell/Board/BoardSelectionBar.h"
#include "Shell/Board/BoardComposer.h"
#include "Shell/Board/BoardBottomColumn.h"
#include "Shell/Board/BoardCardActions.h"
#include "Shell/Board/BoardAddPanel.h"
#include "Shell/Board/BoardAddSlot.h"
#include "Shell/Board/BoardEmptyPanel.h"
#include "Shell/Board/BoardFocus.h"
#include "Support/TextRules.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardPageContents.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Board/BoardOpenings.h"
#include "Shell/Board/BoardPageBanners.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LineRouter.h"
#include "Board/LinePermission.h"

#include "CanvasSurfaceFixture.h"
#include "Quenby/Shell/ShellFixture.h"
#include "Support/VirtualSleep.h"

#include <QKeyEvent>
#include <QMetaProperty>
#include <QPainter>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QAbstractButton>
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
    // Agent n takes its id from card n, so publishing bcpAgent(n) gives canvasCard(n) its agent.
    // It is on kPageBoard unless a test changes that.
    agent.id = canvasCard(n, {}).agent;
    agent.name = std::move(name);
    agent.runtimeType = u"claude-code"_s;
    agent.state = PlatformAgentState::running;
    agent.board = kPageBoard;
    return agent;
}

// What is wrong with how `text` spells a key, if anything: this desktop spells modifiers out
// and joins them to their key with "+" ("Shift+1", "Ctrl+scroll"), never a Mac glyph.
std::optional<QString> bcpKeySpellingFault(const QString &text)
{
    // The offending piece is returned, not a bare true, so a failed check prints what was found.
    for (const QChar glyph : u"\u2318\u2325\u2303\u21E7\u21A9\u232B\u238B"_s) {
        if (text.contains(glyph))
            return QString(glyph);
    }
    // Catches a modifier joined with a hyphen: "Ctrl-S" gives "Ctrl-", while "Ctrl+S" passes.
    static const QRegularExpression hyphened(u"\\b(Ctrl|Shift|Alt|Super)-"_s);
    if (const QRegularExpressionMatch found = hyphened.match(text); found.hasMatch())
        return found.captured(0);
    return std::nullopt;
}

// Every text a person reads on `root` or hears from it: tooltips, accessible names and
// descriptions, and labels.
QStringList bcpReadTexts(const QWidget &root)
{
    QStringList texts;
    // findChildren() goes through all levels below root but leaves out root itself, so it is put
    // in first.
    QList<const QWidget *> widgets { &root };
    for (const QWidget *child : root.findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
    }
    // Empty texts are dropped, so the size of the result says how many texts there really are to
    // check.
    texts.removeAll(QString());
    return texts;
}

// A page of a board holding one card, Ada's, that the platform lists.
struct BcpOneCardPage
{
    // Static because it runs as a member initialiser, before the page exists. The agent is listed
    // first and the layout handed over second, so the page opens with a card whose agent is known.
    static BoardModel &launch(PlatformModel &platform)
    {
        platform.replace(bcpAgent(1, QStringLiteral("Ada")));
        BoardModel &board = BoardModel::model(kPageBoard, platform);
        BoardLayout layout;
        layout.cards = { canvasCard(1, { 40, 40, 400, 240 }) };
        board.received(
            PlatformBoard(kPageBoard, QStringLiteral("Launch"), 0, layout, 0), platform.services().clock->now());
        return board;
    }

    void show()
    {
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1200, 800);
        page.show();
        QApplication::processEvents();
    }

    // Members are made in this order and destroyed in reverse. The board needs the fixture's
    // platform and the page needs both, so moving a line here breaks the setup.
    ShellFixture fixture;
    BoardModel &board = launch(fixture.platform);
    BoardCanvasPage page { kPageBoard, *fixture.shell };
};

// Every text `root` and the objects under it hold, each after where it is held ("Class.property"):
// each string property, declared or set on the fly (the card headers keep their drawn title as
// "text"), tooltips and accessible names among them.
QList<std::pair<QString, QString>> bcpHeldTexts(const QObject &root)
{
    QList<std::pair<QString, QString>> texts;
    QList<const QObject *> objects { &root };
    for (const QObject *child : root.findChildren<QObject *>())
        objects.append(child);
    for (const QObject *object : objects) {
        const QString where = QString::fromLatin1(object->metaObject()->className()) + u'.';
        const QMetaObject *meta = object->metaObject();
        // propertyCount() includes inherited properties, so the tooltip and accessible name from
        // QWidget are read for every widget class.
        for (int n = 0; n < meta->propertyCount(); ++n) {
            const QMetaProperty property = meta->property(n);
            if (property.metaType() == QMetaType::fromType<QString>())
                texts.append({ where + QString::fromLatin1(property.name()), property.read(object).toString() });
        }
        // Properties set on the fly are not in the meta object and need their own pass.
        for (const QByteArray &name : object->dynamicPropertyNames()) {
            const QVariant value = object->property(name.constData());
            if (value.metaType() == QMetaType::fromType<QString>())
                texts.append({ where + QString::fromLatin1(name), value.toString() });
        }
    }
    return texts;
}

// The most combining marks in a row anywhere in `text`.
qsizetype bcpLongestMarks(const QString &text)
{
    qsizetype run = 0;
    qsizetype longest = 0;
    for (const QChar c : text) {
        const bool mark = c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing
            || c.category() == QChar::Mark_SpacingCombining;
        // Any other character ends the run. A letter with three marks followed by a letter with
        // one counts 1, 2, 3, 0, 1, so the result is 3.
        run = mark ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Counts the Escape presses that reach a widget.
class BcpEscapeCounter final : public QObject
{
public:
    // The count is kept by reference, so the caller's integer has to outlive this object.
    BcpEscapeCounter(QWidget &widget, int &count)
        : m_count(count)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt first offers a key to the focus widget as a ShortcutOverride event, which has another
        // type and isn't counted. A press that a shortcut takes does not arrive as KeyPress, so
        // the count tells who got the key.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++m_count;
        // The event is let through, so counting doesn't change what the widget does with it.
        return false;
    }

private:
    int &m_count;
};

} // namespace

TEST(BoardCanvasPageTest, EveryKeyTheBoardNamesIsSpeltAsTheShortcutsHelpSpellsIt)
{
    const KitMotion::Pin still(false);
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        // The page lives in an inner block, so it is destroyed before the registries it uses are
        // emptied below. Other tests that set up by hand have the same shape.
        BcpOneCardPage shown;
        BoardCanvasPage &page = shown.page;
        shown.show();

        // The Fit key names the very keys the help lists for showing every card.
        const QString fitKeys = Canvas::keysOf(CanvasCommand(CanvasCommand::Kind::fitAll));
        EXPECT_EQ(fitKeys, u"Shift+1"_s);
        QStringList fitTips;
        for (const QWidget *widget : page.findChildren<QWidget *>()) {
            if (widget->toolTip().startsWith(u"Show every card"_s))
                fitTips.append(widget->toolTip());
        }
        // Comparing the whole list also checks that exactly one widget carries this tooltip.
        EXPECT_EQ(fitTips, QStringList { u"Show every card (Shift+1)"_s });

        QStringList read = bcpReadTexts(page);
        // A card's widget stands in the canvas's scene and is not a child of the page, so its
        // texts have to be added separately.
        if (QWidget *card = page.surface().cardWidget(canvasCardId(1)))
            read += bcpReadTexts(*card);
        read.append(BoardCanvasWords::hint.toString());
        for (const CanvasShortcut &shortcut : Canvas::shortcuts())
            read.append(shortcut.keys);
        // If the texts were not found, the loop below would pass with nothing checked.
        ASSERT_GT(read.size(), 20);
        for (const QString &text : std::as_const(read)) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(bcpKeySpellingFault(text), std::nullopt);
        }
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}

// The board takes Escape only for something it closes: a selected card, its help, a selected
// line or a line being drawn. Otherwise the key reaches the window's field that has the focus.
TEST(BoardCanvasPageTest, EscapeIsTheBoardsOnlyWhileItHasSomethingToClose)
{
    const KitMotion::Pin still(false);
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        BcpOneCardPage shown;
        BoardCanvasPage &page = shown.page;
        BoardModel &board = shown.board;
        auto *field = new QLineEdit(&page);
        int fieldEscapes = 0;
        BcpEscapeCounter counting(*field, fieldEscapes);
        shown.show();
        // Shortcuts and keyboard focus depend on the active window, and a page that is not shown
        // on screen doesn't become active by itself.
        QApplication::setActiveWindow(&page);
        QApplication::processEvents();
        field->setFocus();
        BoardLinesModel &lines = BoardLinesModel::model(kPageBoard, shown.fixture.platform);

        // The tap count stands for the board acting on Escape. It has to stay the same while the
        // field receives the key.
        const int taps = board.backgroundTaps();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(board.backgroundTaps(), taps) << "nothing to close: the board keeps out of it";
        EXPECT_EQ(fieldEscapes, 1);

        lines.setConnecting(true);
        // The shortcut is enabled as soon as connecting is set, with no turn of the event loop in
        // between.
        EXPECT_TRUE(page.surface().escapeShortcut()->isEnabled());
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(lines.connecting());
        EXPECT_EQ(fieldEscapes, 1);

        // The same for a selected card: Escape clears the selection and the field's count stays at
        // 1.
        board.setSelection({ canvasCardId(1) });
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(board.selection().isEmpty());
        EXPECT_EQ(fieldEscapes, 1);

        // With line and selection both closed, the key belongs to the field again and its count
        // goes to 2.
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(fieldEscapes, 2);
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}

// An agent here is named as on this computer by this computer's record, which the This
// Computer model holds, also while the account's devices list does not carry that record.
TEST(BoardCanvasPageTest, ACardOfAnAgentHereSaysThisComputerByThisComputersRecord)
{
    const KitMotion::Pin still(false);
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        const QString here = u"dev-0000000000aa"_s;
        // Declared before the fixture, which is given its address, so that it outlives the shell
        // using it.
        ThisMacModel thisComputer;
        ShellFixture fixture(ShellFixture::Model::sample, &thisComputer);
        PlatformAgent ada = bcpAgent(1, u"Ada"_s);
        ada.placement = PlatformPlacement::local(here);
        fixture.platform.replace(ada);
        BoardModel &board = BoardModel::model(kPageBoard, fixture.platform);
        BoardLayout layout;
        layout.cards = { canvasCard(1, { 40, 40, 400, 240 }) };
        board.received(PlatformBoard(kPageBoard, u"Launch"_s, 0, layout, 0), fixture.platform.services().clock->now());
        BoardCanvasPage page(kPageBoard, *fixture.shell);
        QApplication::processEvents();
        // Reads the table anew on each call, so the same lambda shows the place before and after
        // the record arrives.
        const auto place = [&page] { return page.contents().table().value(canvasCardId(1)).state.place; };
        EXPECT_EQ(place(), u"Another Computer"_s) << "no record of this computer yet";

        PlatformDevice record;
        record.id = here;
        record.name = u"Workstation"_s;
        // The record carries the id the agent is placed on. That match turns the place into this
        // computer; the record's own name, Workstation, isn't what the card shows.
        thisComputer.setDevice(record);
        QApplication::processEvents();
        EXPECT_EQ(place(), u"This Computer"_s);
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}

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
        // Card 2 has a place in the layout, but its agent is not published. It shows how a card
        // behaves without content.
        layout.cards = { canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 480, 40, 400, 240 }) };
        board.received(PlatformBoard(kPageBoard, u"Launch"_s, 0, layout, 0), platform.services().clock->now());

        // The probe is switched on before the page is made, so the page's very first evaluation is
        // counted too.
        PanProbe::reset();
        PanProbe::setOn(true);
        BoardCanvasPage page(kPageBoard, *fixture.shell);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1200, 800);
        page.show();
        // Shown, the page connects the agent's conversation; its status arrives a turn later.
        for (int turn = 0; turn < 3; ++turn)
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
        // Each evaluation works out the one listed card alone.
        EXPECT_GE(page.contents().evaluations(), 1);
        // One card has content, so each evaluation counts one. If the card of the unlisted agent
        // were worked out as well, the count would be twice the evaluations.
        EXPECT_EQ(PanProbe::countOf(PanProbe::cardContent), page.contents().evaluations());

        // A live drag and a selection touch no content.
        PanProbe::reset();
        PanProbe::setOn(true);
        // The starting frames are taken once, and each step gives the whole distance so far: 7 by
        // 3 first, 70 by 30 last.
        const QHash<QUuid, CanvasRect> starts = board.dragStarts(canvasCardId(1));
        for (int step = 1; step <= 10; ++step)
            board.move(starts, step * 7.0, step * 3.0);
        board.settle({ canvasCardId(1) });
        board.bringToFront(canvasCardId(2));
        board.setSelection({ canvasCardId(1) });
        QApplication::processEvents();
        EXPECT_EQ(PanProbe::countOf(PanProbe::cardContent), 0);
        // The same widget pointer as before the drag, so whatever the card holds survived the
        // move.
        EXPECT_EQ(page.surface().cardWidget(canvasCardId(1)), listed) << "moved, not made again";
        EXPECT_TRUE(listed->props().selected);
        EXPECT_FALSE(unknown->props().selected);

        // The agent changes: its card shows it.
        platform.replace(bcpAgent(1, u"Ada Lovelace"_s));
        QApplication::processEvents();
        // Read from the widget taken earlier: the card is updated in place.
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
        // The frame is the visible part of the column, without the outset its widget carries
        // around it.
        const auto frame = [&] { return KitOutsetItem::frame(*column); };
        // The column takes its new size over some turns of the event loop. Its geometry counts
        // once its size equals its size hint.
        const auto settled = [&] {
            QApplication::processEvents();
            return column->size() == column->sizeHint();
        };
        // Wide enough and nothing selected: the hint alone, its foot on the zoom bar's line.
        ASSERT_TRUE(spinFor(settled));
        ASSERT_TRUE(column->isVisible());
        EXPECT_TRUE(column->hint().isVisible());
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge
        // below it.
        EXPECT_EQ(frame().bottom() + 1, page.surface().height() - CanvasOverlays::edge);
        const int hintHeight = frame().height();

        board.setSelection({ canvasCardId(1), canvasCardId(2) });
        ASSERT_TRUE(spinFor(settled));
        EXPECT_TRUE(column->selectionBar().isVisible());
        EXPECT_FALSE(column->hint().isVisible());
        EXPECT_EQ(frame().bottom() + 1, page.surface().height() - CanvasOverlays::edge);
        const int barHeight = frame().height();
        // The positions are the same in both states, so the differing height is what shows that
        // the content was swapped.
        EXPECT_NE(barHeight, hintHeight);

        column->selectionBar().messageButton().click();
        ASSERT_TRUE(spinFor(settled));
        EXPECT_TRUE(column->composer().isVisible());
        EXPECT_GT(frame().height(), barHeight) << "it grew with the composer";
        EXPECT_EQ(frame().bottom() + 1, page.surface().height() - CanvasOverlays::edge);

        // Clearing the selection removes the bar and the composer that was opened from it, which
        // brings the column back to the height measured first.
        board.clearSelection();
        ASSERT_TRUE(spinFor(settled));
        EXPECT_EQ(frame().height(), hintHeight) << "and shrank back to the hint";

        // Too narrow for the hint, nothing selected: nothing left to show, nothing in the way.
        page.resize(800, 800);
        // The whole column has to hide. An empty one left visible would still lie over the foot of
        // the canvas.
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
        // The callbacks are set even on a card without content, so a caller needn't test for them;
        // they then simply do nothing.
        ASSERT_TRUE(unknown->props().act);
        ASSERT_TRUE(unknown->props().choose);
        const AppSection before = fixture.shell->section();
        unknown->props().act(BoardCardState::Action::end);
        unknown->props().choose({ .value = BoardCardMenu::Item::open }, std::nullopt);
        unknown->props().choose({ .value = BoardCardMenu::Item::remove }, std::nullopt);
        EXPECT_FALSE(actions->ending().has_value());
        EXPECT_FALSE(actions->deleting().has_value());
        EXPECT_EQ(fixture.shell->section(), before);
        // Opening goes another way than the open item of the menu, which did nothing above. It
        // needs just the card's agent id, so it works without content.
        unknown->open();
        EXPECT_EQ(fixture.shell->section(), AppSection::agent(canvasCard(2, {}).agent));
        // The fallback is the web tab, so the check fails if no tab was stored for this agent.
        EXPECT_EQ(fixture.shell->agentTab().value(canvasCard(2, {}).agent, AgentPageTab::web), AgentPageTab::chat);

        // The end dialog covers the board while it shows.
        listed->props().choose({ .value = BoardCardMenu::Item::end }, std::nullopt);
        // Choosing end asks first: it sets the pending agent and opens the dialog, and cancelEnd()
        // below drops both without ending anything.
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
        // The name comes from the content the callbacks were given after the change. Callbacks
        // still bound to the first content would say Ada.
        EXPECT_EQ(actions->ending()->name, u"Ada Lovelace"_s);
        actions->cancelEnd();
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A board page over a sample (or live) platform model with a board of the test's cards, made
// and shown when the test says; every registry the page touches starts and ends empty.
class BoardPageWorld
{
public:
    // The fixture is made in the initialiser list, and the registries are emptied before the board
    // is looked up. Emptying them afterwards would leave board pointing at a model that is gone.
    explicit BoardPageWorld(ShellFixture::Model kind = ShellFixture::Model::sample)
        : fixture(kind)
    {
        resetAll();
        board = &BoardModel::model(kPageBoard, fixture.platform);
    }

    ~BoardPageWorld()
    {
        // The page goes while the models it uses still exist. The fixture follows when the members
        // are destroyed.
        page.reset();
        resetAll();
    }

    static void resetAll()
    {
        BoardModel::resetCache();
        BoardLinesModel::resetForTests();
        ConversationStore::disconnectAll();
        // This is a static value that makes a page open its launch sheet. Left set, it would do so
        // in the next test's page.
        BoardCanvasPage::renderLaunch().reset();
    }

    // Replaces the layout by handing the board a whole new platform record. Agents published
    // before or after it are matched to these cards by id.
    void cards(QList<BoardCard> cards, QString name = u"Launch"_s)
    {
        BoardLayout layout;
        layout.cards = std::move(cards);
        board->received(
            PlatformBoard(kPageBoard, std::move(name), 0, layout, 0), fixture.platform.services().clock->now());
    }

    // Makes the page without showing it, for tests that look at the moment of showing. With
    // another id the page works on another model, while the board member stays that of kPageBoard.
    BoardCanvasPage &make(BoardCanvasPage::Inputs inputs = {}, QString id = kPageBoard)
    {
        page = std::make_unique<BoardCanvasPage>(id, *fixture.shell, std::move(inputs));
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1200, 800);
        return *page;
    }

    BoardCanvasPage &show(BoardCanvasPage::Inputs inputs = {})
    {
        // The inputs count only when the page is made here. If make() ran before, they are ignored
        // and the existing page is shown.
        if (!page)
            make(std::move(inputs));
        page->show();
        settle();
        return *page;
    }

    static void settle()
    {
        // One change can queue the next, for instance from a model to the page and on to a card,
        // so a single turn may be too few.
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
    }

    [[nodiscard]] BoardLinesModel &lines() const { return BoardLinesModel::model(kPageBoard, fixture.platform); }
    // Needs a page. Gives null when the canvas has no widget for this card or the widget is not an
    // agent card.
    [[nodiscard]] AgentCard *card(uint n) const
    {
        return qobject_cast<AgentCard *>(page->surface().cardWidget(canvasCardId(n)));
    }

    const KitMotion::Pin still { false };
    ShellFixture fixture;
    BoardModel *board = nullptr;
    std::unique_ptr<BoardCanvasPage> page;
};

} // namespace

TEST(BoardCanvasPageTest, DuplicateAgentIdsShowTheFirstAndOtherCardKindsGetNoContent)
{
    BoardPageWorld world;
    // The list is published in one go, with two records under the id of agent 1, which is the case
    // under test.
    PlatformModel::Context(world.fixture.platform)
        .publishAgents({ bcpAgent(1, u"Ada"_s), bcpAgent(1, u"Ada (later)"_s), bcpAgent(2, u"Bo"_s) });
    world.cards({ canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 480, 40, 400, 240 }, u"note"_s) });
    BoardCanvasPage &page = world.show();
    const BoardPageContents::Table &table = page.contents().table();
    ASSERT_TRUE(table.contains(canvasCardId(1)));
    EXPECT_EQ(table.value(canvasCardId(1)).agent.name, u"Ada"_s);
    EXPECT_FALSE(table.contains(canvasCardId(2))) << "a card of another kind has no content";
    // The unknown profile: the agent's own name, the custom icon.
    EXPECT_EQ(table.value(canvasCardId(1)).icon, u"type-custom"_s);
    ASSERT_NE(world.card(1), nullptr);
    EXPECT_EQ(world.card(1)->title(), u"Ada"_s);
    // Both cards are selected, but the note has no agent and agent 1 counts once, so one name
    // comes out.
    world.board->setSelection({ canvasCardId(1), canvasCardId(2) });
    QStringList selected;
    for (const PlatformAgent &agent : page.contents().selectedAgents())
        selected.append(agent.name);
    EXPECT_EQ(selected, QStringList { u"Ada"_s });
}

TEST(BoardCanvasPageTest, CoveringIsAnyOfTheSearchTheLaunchSheetAndTheTeamSheets)
{
    BoardPageWorld world;
    world.cards({});
    BoardCanvasPage &page = world.show();
    // Each case names one thing that covers the board, with the way to set it and the way to take
    // it back.
    struct Case
    {
        const char *name;
        std::function<void()> set;
        std::function<void()> clear;
    };
    const PlatformTeam team = PlatformTeam(u"tm-1"_s, u"Launch crew"_s, std::nullopt, {}, {});
    const QList<Case> cases {
        { "the search palette", [&] { world.fixture.shell->setSearching(true); },
            [&] { world.fixture.shell->setSearching(false); } },
        { "the launch sheet",
            [&] {
                page.setLaunching(BoardCanvasPage::LaunchTarget { QUuid::createUuid(), std::nullopt });
            },
            [&] { page.setLaunching(std::nullopt); } },
        { "saving the board as a team", [&] { world.lines().setSavingTeam(true); },
            [&] { world.lines().setSavingTeam(false); } },
        { "a team being added", [&] { world.lines().setAdding(team); },
            [&] { world.lines().setAdding(std::nullopt); } },
    };
    // Checked before the cases, so a later true can come only from the case that was set.
    EXPECT_FALSE(page.covering());
    EXPECT_FALSE(world.board->covered());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        BoardPageWorld::settle();
        EXPECT_TRUE(page.covering());
        EXPECT_TRUE(world.board->covered());
        // Cleared before the next case starts. A source that stayed on would hide a case that
        // doesn't work.
        c.clear();
        BoardPageWorld::settle();
        EXPECT_FALSE(page.covering());
        EXPECT_FALSE(world.board->covered());
    }
    // The line model's banners cover nothing.
    world.lines().setFailure(u"Lines did not save."_s);
    // Failures show as a banner beside the canvas, so the board stays usable.
    EXPECT_FALSE(page.covering());
}

TEST(BoardCanvasPageTest, SyncHandsOnTheListedRecordAndReconcilesTheCards)
{
    struct Case
    {
        const char *name;
        bool listed;
        ShellFixture::Model model;
        // The agents count as read: cards follow the agents' boards.
        bool read;
    };
    const QList<Case> cases {
        { "listed, sample agents: the agents count as read", true, ShellFixture::Model::sample, true },
        { "not listed, sample agents", false, ShellFixture::Model::sample, true },
        { "live model, no full agent list read yet: the cards stay as they are", true, ShellFixture::Model::live,
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardPageWorld world(c.model);
        // Bo has a card in the layout but belongs to another board, and Ada belongs here but has
        // no card. Reconciling has to add one and remove the other.
        PlatformAgent stray = bcpAgent(2, u"Bo"_s);
        stray.board = u"brd-00000000beef"_s;
        world.fixture.platform.replace(stray);
        world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
        world.cards({ canvasCard(2, { 40, 40, 400, 240 }) }, u"Old name"_s);
        // Copies the layout that cards() has just handed over, so it must come after it. The
        // record differs from the board's in its name and its one line.
        PlatformBoard listed(kPageBoard, u"Launch week"_s, 0, world.board->layout(), 0);
        listed.edges
            = { BoardEdge { .from = bcpAgent(1, {}).id, .to = bcpAgent(2, {}).id, .may = {}, .unknownMay = {} } };
        if (c.listed)
            world.fixture.boards->setBoards({ listed });
        world.show();
        ASSERT_TRUE(world.board->board().has_value());
        // A listed record replaces the name the board already had. Without one the board keeps
        // what it was given.
        EXPECT_EQ(world.board->board()->name, c.listed ? u"Launch week"_s : u"Old name"_s);
        EXPECT_EQ(world.lines().edges().size(), c.listed ? 1 : 0) << "the lines come from the listed record";
        // Once the agents count as read, Ada gains a card and Bo's goes. In the live case the list
        // has not been read in full, so a missing agent proves nothing and both stay as they were.
        EXPECT_EQ(world.board->agentCard(bcpAgent(1, {}).id).has_value(), c.read)
            << "an agent on the board gets a card";
        EXPECT_EQ(world.board->agentCard(stray.id).has_value(), !c.read) << "an agent on another board loses its card";
    }
}

TEST(BoardCanvasPageTest, ConnectKeepsOneConversationPerReachableAgentOnTheBoard)
{
    BoardPageWorld world(ShellFixture::Model::live);
    PlatformAgent ended = bcpAgent(2, u"Bo"_s);
    ended.state = PlatformAgentState::terminated;
    PlatformAgent elsewhere = bcpAgent(3, u"Cy"_s);
    elsewhere.board = u"brd-00000000beef"_s;
    PlatformModel &platform = world.fixture.platform;
    // Bo had a store from before; it keeps it but follows the new state.
    const std::shared_ptr<ConversationStore> kept = ConversationStore::store(ended.id, platform);
    // Set to running by hand, so the terminated state checked later can only have come from the
    // page.
    kept->follow(PlatformAgentState::running);
    PlatformModel::Context(platform).publishAgents({ bcpAgent(1, u"Ada"_s), ended, elsewhere });
    world.cards({ canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 480, 40, 400, 240 }) });
    world.show();
    // registered() looks a store up without making one, so a null answer means that nobody opened
    // it.
    const std::shared_ptr<ConversationStore> ada = ConversationStore::registered(u"agent:"_s + bcpAgent(1, {}).id);
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(ada->followed(), PlatformAgentState::running);
    EXPECT_EQ(ConversationStore::registered(u"agent:"_s + ended.id), kept);
    // The ended agent keeps the very same store and is told its new state, but the board doesn't
    // watch its status.
    EXPECT_EQ(kept->followed(), PlatformAgentState::terminated);
    EXPECT_EQ(ConversationStore::registered(u"agent:"_s + elsewhere.id), nullptr) << "not on this board: no store";
    EXPECT_TRUE(world.board->statuses().contains(bcpAgent(1, {}).id));
    EXPECT_FALSE(world.board->statuses().contains(ended.id));

    // Ada leaves the board: the board stops watching her, her store stays.
    PlatformAgent moved = bcpAgent(1, u"Ada"_s);
    moved.board = u"brd-00000000beef"_s;
    // Publishing the list again with Ada on another board is how she leaves. Her store must
    // survive, as another page may be using it.
    PlatformModel::Context(platform).publishAgents({ moved, ended, elsewhere });
    BoardPageWorld::settle();
    EXPECT_FALSE(world.board->statuses().contains(moved.id));
    EXPECT_EQ(ConversationStore::registered(u"agent:"_s + moved.id), ada);
}

TEST(BoardCanvasPageTest, ABoardOfManyCardsOpensItsConversationsAFewAtATimeTheCardsInViewFirst)
{
    BoardPageWorld world(ShellFixture::Model::live);
    // A hundred agents: the last four have their cards in the middle of the board, where the
    // view opens, and the others lie far to either side of them.
    QList<PlatformAgent> agents;
    QList<BoardCard> cards;
    for (uint n = 1; n <= 100; ++n) {
        agents.append(bcpAgent(n, QStringLiteral("Agent %1").arg(n)));
        // The far cards lie evenly on both sides of zero. Cards 1 to 48 run from -100500 out to
        // -124000; cards 49 to 96 start at 100100 and end at 123600, whose right edge is 124000.
        // Taking off the card width of 400 on the right makes the two sides mirror each other, so
        // the middle of all cards is near zero.
        const double far = n <= 48 ? -100000.0 - n * 500 : 100000.0 + (n - 48) * 500 - 400;
        // Cards 97 to 100 start at -560, -280, 0 and 280, and the last one ends at 540.
        cards.append(canvasCard(n, n > 96 ? CanvasRect { -560.0 + (n - 97) * 280, 40, 260, 200 }
                                          : CanvasRect { far, 40, 400, 240 }));
    }
    PlatformModel::Context(world.fixture.platform).publishAgents(agents);
    world.cards(cards);
    // Made without being shown, because the first look has to come straight after show(), before
    // any turn of the event loop.
    BoardCanvasPage &page = world.make();
    const auto opened = [&] {
        QList<uint> open;
        // Other pieces of the page look stores up; a store that opened holds a link.
        for (uint n = 1; n <= 100; ++n) {
            const std::shared_ptr<ConversationStore> store = ConversationStore::registered(u"agent:"_s + bcpAgent(n, {}).id);
            // A registered store alone proves nothing here; the link tells that its conversation
            // was opened.
            if (store && store->hasLink())
                open.append(n);
        }
        return open;
    };
    page.show();
    const QList<uint> first = opened();
    const CanvasRect seen = world.board->visibleRect();
    // Checks the setup: the view really spans the four middle cards, otherwise the order tested
    // below would mean nothing.
    ASSERT_LT(seen.x, -560);
    ASSERT_GT(seen.maxX(), 560) << "the view shows the four cards in the middle";
    // The four cards in view take part of the first batch, and the rest of it is filled with cards
    // out of view.
    EXPECT_EQ(first.size(), BoardOpenings::atOnce) << "a few open at once";
    for (const uint n : { 97u, 98u, 99u, 100u })
        EXPECT_TRUE(first.contains(n)) << "the card in view opens first: " << n;
    KitBanner *waiting = page.banners()->banner(BoardPageBanners::Row::opening);
    ASSERT_NE(waiting, nullptr);
    // The 68 are the hundred agents less the 32 that opened at once.
    EXPECT_EQ(waiting->props().text, u"Connecting to 68 more agents…"_s);

    // The number of turns is limited, so a queue that doesn't empty ends in a failed check and not
    // in an endless loop.
    for (int turn = 0; turn < 10 && page.openings()->waiting() > 0; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(opened().size(), 100);
    BoardPageWorld::settle();
    EXPECT_EQ(page.banners()->banner(BoardPageBanners::Row::opening), nullptr) << "nothing waits: the words go";
    EXPECT_TRUE(world.board->statuses().contains(bcpAgent(1, {}).id)) << "the board watches the last opened too";
}

TEST(BoardCanvasPageTest, FocusAndOpenAddActOnlyOnRequestsForThisBoard)
{
    const QString other = u"brd-00000000beef"_s;
    // The two requests are set on the shell before the page shows. The four flags say which
    // request is used up and what it does to the board.
    struct Case
    {
        const char *name;
        std::optional<BoardFocus> focus;
        std::optional<QString> addOnOpen;
        bool focusCleared;
        bool addCleared;
        bool placed;
        bool panelOpen;
    };
    const QList<Case> cases {
        { "another board's requests stay", BoardFocus { other, bcpAgent(1, {}).id, false }, other, false, false, false,
            false },
        { "an agent without a card: cleared, nothing moves", BoardFocus { kPageBoard, bcpAgent(9, {}).id, false },
            std::nullopt, true, false, false, false },
        { "a launched agent gets its card", BoardFocus { kPageBoard, bcpAgent(9, {}).id, true }, std::nullopt, true,
            false, true, false },
        { "this board's add panel opens", std::nullopt, kPageBoard, false, true, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardPageWorld world;
        world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
        world.cards({ canvasCard(1, { 40, 40, 400, 240 }) });
        AppShell &shell = *world.fixture.shell;
        shell.setBoardFocus(c.focus);
        shell.setAddOnOpen(c.addOnOpen);
        world.show();
        // A request stays exactly when it was made and this page didn't use it, so another board's
        // request is still there for that board's page.
        EXPECT_EQ(shell.boardFocus().has_value(), c.focus.has_value() && !c.focusCleared);
        EXPECT_EQ(shell.addOnOpen().has_value(), c.addOnOpen.has_value() && !c.addCleared);
        // Agent 9 was not published by this test, so a card for it can come only from the request
        // that marks it as launched.
        EXPECT_EQ(world.board->placedHere().contains(bcpAgent(9, {}).id), c.placed);
        // The flag is an optional. Comparing it with true treats a panel state that is not known
        // yet as not open.
        EXPECT_EQ(world.board->addOpen() == true, c.panelOpen);
    }

    // While shown, a request for a card off screen pans it into view.
    BoardPageWorld world;
    world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
    world.cards({ canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 9000, 6000, 400, 240 }) });
    world.fixture.platform.replace(bcpAgent(2, u"Bo"_s));
    world.show();
    // From the origin at scale 1 a page of 1200 by 800 doesn't reach a card at 9000, 6000. The
    // assertion below makes sure of it.
    world.board->setView({ { 0, 0 }, 1 });
    const CanvasRect far = world.board->card(canvasCardId(2))->frame;
    ASSERT_FALSE(world.board->fullyShown(far));
    world.fixture.shell->setBoardFocus(BoardFocus { kPageBoard, bcpAgent(2, {}).id, false });
    BoardPageWorld::settle();
    EXPECT_TRUE(world.board->fullyShown(far));
    EXPECT_FALSE(world.fixture.shell->boardFocus().has_value());
    world.fixture.shell->setAddOnOpen(kPageBoard);
    // Checked without turning the event loop: a page that is shown acts on the request as it is
    // made.
    EXPECT_EQ(world.board->addOpen(), true);
    EXPECT_FALSE(world.fixture.shell->addOnOpen().has_value());
}

TEST(BoardCanvasPageTest, TheFilesQuestionAsksAtOnceThenAfterTheDelaysUntilThePageHides)
{
    BoardPageWorld world(ShellFixture::Model::live);
    world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
    world.cards({ canvasCard(1, { 40, 40, 400, 240 }) });
    VirtualSleep sleeps;
    QList<milliseconds> asked;
    QStringList agents;
    BoardCanvasPage::Inputs inputs;
    // The page sleeps on the test's clock, so minutes of waiting take no real time and the moments
    // can be compared exactly.
    inputs.sleep = sleeps.sleep();
    inputs.filesSupported
        = [&asked, &agents, &sleeps](QString agent, std::stop_token) -> QCoro::Task<std::optional<bool>> {
        asked.append(sleeps.now());
        agents.append(agent);
        // Returning nothing means that there is no answer yet, which keeps the page asking.
        co_return std::nullopt;
    };
    world.show(std::move(inputs));
    // Time moves a second at a time with the event loop turned in between, so a wait that ends can
    // ask and begin the next wait before the clock goes on.
    for (int second = 1; second <= 300; ++second) {
        sleeps.advance(seconds(1));
        BoardPageWorld::settle();
    }
    // The waits are 5, 15, 30 and then 60 seconds each time, so the sums are 0, 5, 20, 50, 110,
    // 170, 230 and 290. The next would fall at 350, after the 300 seconds played here.
    const QList<milliseconds> expected { seconds(0), seconds(5), seconds(20), seconds(50), seconds(110), seconds(170),
        seconds(230), seconds(290) };
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(agents.value(0), bcpAgent(1, {}).id) << "the first card's agent is asked about";
    EXPECT_FALSE(world.board->filesSupported().has_value());
    world.page->hide();
    BoardPageWorld::settle();
    // The question due at 350 falls inside these 120 seconds, so a page that went on asking while
    // hidden would be caught.
    for (int second = 1; second <= 120; ++second) {
        sleeps.advance(seconds(1));
        BoardPageWorld::settle();
    }
    EXPECT_EQ(asked.size(), expected.size()) << "a hidden page asks no more";
}

TEST(BoardCanvasPageTest, TheFilesAnswerIsStoredOnceAndOnlyALiveBoardWithCardsAsks)
{
    struct Case
    {
        const char *name;
        ShellFixture::Model model;
        bool cards;
        std::optional<bool> known;
        int asks;
    };
    const QList<Case> cases {
        { "live with cards: asks until the answer", ShellFixture::Model::live, true, std::nullopt, 3 },
        { "sample agents never ask", ShellFixture::Model::sample, true, std::nullopt, 0 },
        { "a board without cards never asks", ShellFixture::Model::live, false, std::nullopt, 0 },
        { "an answer already stored is kept", ShellFixture::Model::live, true, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardPageWorld world(c.model);
        world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
        world.cards(c.cards ? QList<BoardCard> { canvasCard(1, { 40, 40, 400, 240 }) } : QList<BoardCard> {});
        // Stored before the page shows. In the last case the answer is false, which is an answer
        // all the same and stops the question from being asked.
        world.board->setFilesSupported(c.known);
        VirtualSleep sleeps;
        int asks = 0;
        BoardCanvasPage::Inputs inputs;
        inputs.sleep = sleeps.sleep();
        inputs.filesSupported = [&asks](QString, std::stop_token) -> QCoro::Task<std::optional<bool>> {
            ++asks;
            // No answer twice, then yes at the third time of asking.
            co_return asks == 3 ? std::optional(true) : std::nullopt;
        };
        world.show(std::move(inputs));
        // The third question falls at 20 seconds. Without a stop there would be more at 50 and
        // 110, so 120 seconds are enough to see that the asking ended.
        for (int second = 1; second <= 120; ++second) {
            sleeps.advance(seconds(1));
            BoardPageWorld::settle();
        }
        EXPECT_EQ(asks, c.asks);
        // Three asks store the answer true. In the other cases the value set before is left alone.
        EXPECT_EQ(world.board->filesSupported(), c.asks == 3 ? std::optional(true) : c.known);
    }
}

TEST(BoardCanvasPageTest, TheAgentListWatchIsTakenWhileShownAndGivenBackOnlyIfTaken)
{
    {
        BoardPageWorld world(ShellFixture::Model::live);
        world.cards({});
        world.show();
        EXPECT_EQ(world.fixture.platform.watchers(), 1);
        world.page->hide();
        BoardPageWorld::settle();
        // The page gives its watch back on hiding, and with no watcher left the platform stops
        // watching.
        EXPECT_EQ(world.fixture.platform.watchers(), 0);
        EXPECT_FALSE(world.fixture.platform.watching());
        world.page->show();
        BoardPageWorld::settle();
        // Showing again takes one watch, not a second one on top.
        EXPECT_EQ(world.fixture.platform.watchers(), 1);
        world.page.reset();
        // Destroyed while still shown, without a hide() from the test first.
        EXPECT_EQ(world.fixture.platform.watchers(), 0) << "a page that goes gives its watch back";
    }
    BoardPageWorld sample;
    sample.cards({});
    sample.show();
    sample.page->hide();
    // With sample agents the page takes no watch, so hiding it must not give one back and bring
    // the count below zero.
    EXPECT_EQ(sample.fixture.platform.watchers(), 0);
}

TEST(BoardCanvasPageTest, TheEmptyBoardPanelShowsUnlessTheAddPanelIsOpen)
{
    BoardPageWorld world;
    world.cards({});
    BoardCanvasPage &page = world.show();
    ASSERT_NE(page.emptyPanel(), nullptr);
    // The flag has three states: not known, open and closed. The first must not be taken for open.
    EXPECT_EQ(world.board->addOpen(), std::nullopt);
    EXPECT_TRUE(page.emptyPanel()->isVisible()) << "the flag not known yet shows the panel";
    EXPECT_EQ(page.emptyPanel()->objectName(), u"board-empty"_s);
    const QRect frame = page.emptyPanel()->geometry();
    const QPoint centre = page.surface().rect().center();
    EXPECT_NEAR(frame.center().x(), centre.x(), 1);
    // Y grows downwards, so a raised panel has the smaller value. The tolerance of one allows for
    // integer centres.
    EXPECT_NEAR(frame.center().y(), centre.y() - BoardEmptyPanel::raise, 1) << "raised by 30 points";
    ASSERT_NE(page.addSlot(), nullptr);
    EXPECT_NE(page.addSlot()->button(), nullptr);

    // Its primary action opens the add panel in the corner and the empty panel goes.
    auto *primary = page.emptyPanel()->findChild<QAbstractButton *>(u"empty-primary"_s);
    ASSERT_NE(primary, nullptr);
    primary->click();
    BoardPageWorld::settle();
    EXPECT_EQ(world.board->addOpen(), true);
    EXPECT_FALSE(page.emptyPanel()->isVisible());
    ASSERT_NE(page.addSlot()->panel(), nullptr);
    page.addSlot()->panel()->closeButton()->click();
    BoardPageWorld::settle();
    // Closing stores false and doesn't go back to the unknown state, and the empty panel returns
    // either way.
    EXPECT_EQ(world.board->addOpen(), false);
    EXPECT_TRUE(page.emptyPanel()->isVisible());
    EXPECT_EQ(page.addSlot()->panel(), nullptr);

    // A card: no empty panel.
    world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
    BoardPageWorld::settle();
    // Nobody laid this card out. Publishing an agent that is on the board is enough for the page
    // to give it one.
    ASSERT_FALSE(world.board->layout().cards.isEmpty());
    EXPECT_FALSE(page.emptyPanel()->isVisible());
}

TEST(BoardCanvasPageTest, TheAddPanelsChoicesDoWhatTheyNameAndSayWhetherThePanelCloses)
{
    BoardPageWorld world;
    PlatformModel &platform = world.fixture.platform;
    PlatformModel::Context context(platform);
    // Five profiles are set, and the panel's list below has the first four.
    context.setProfiles({ { .id = u"prf-1"_s, .name = u"Writer"_s }, { .id = u"prf-2"_s, .name = u"Tester"_s },
        { .id = u"prf-3"_s, .name = u"Designer"_s }, { .id = u"prf-4"_s, .name = u"Planner"_s },
        { .id = u"prf-5"_s, .name = u"Fifth"_s } });
    PlatformAgent loose = bcpAgent(4, u"Dee"_s);
    loose.board = std::nullopt;
    PlatformAgent writer = bcpAgent(1, u"Ada"_s);
    // Ada is on the board and made from the first profile, which is where the note "1 here" comes
    // from.
    writer.profileID = u"prf-1"_s;
    context.publishAgents({ writer, loose });
    const PlatformTeam team = PlatformTeam(u"tm-1"_s, u"Crew"_s, std::nullopt, {}, {});
    context.setTeams({ team });
    world.cards({ canvasCard(1, { 40, 40, 400, 240 }) });
    BoardCanvasPage &page = world.show();
    EXPECT_FALSE(page.emptyPanel()->isVisible());
    page.add();
    BoardPageWorld::settle();
    BoardAddPanel *panel = page.addSlot()->panel();
    ASSERT_NE(panel, nullptr);
    QStringList profiles;
    // A missing note becomes an empty text after the bar, so "Tester|" means that nobody on the
    // board uses that profile.
    for (const BoardAddList::Profile &profile : panel->props().profiles)
        profiles.append(profile.name + u'|' + profile.note.value_or(QString()));
    EXPECT_EQ(profiles, (QStringList { u"Writer|1 here"_s, u"Tester|"_s, u"Designer|"_s, u"Planner|"_s }));
    ASSERT_EQ(panel->props().notOnABoard.size(), 1);
    EXPECT_EQ(panel->props().notOnABoard.first().id, loose.id);
    ASSERT_TRUE(panel->props().team.has_value());
    EXPECT_EQ(panel->props().team->teams.size(), 1);

    // Connecting off leaves it open; on closes it.
    panel->props().team->setConnecting(false);
    BoardPageWorld::settle();
    EXPECT_EQ(world.board->addOpen(), true);
    // The panel is asked for again after the event loop ran, so no pointer from before the change
    // is used.
    panel = page.addSlot()->panel();
    ASSERT_NE(panel, nullptr);
    panel->props().team->setConnecting(true);
    BoardPageWorld::settle();
    EXPECT_TRUE(world.lines().connecting());
    EXPECT_EQ(world.board->addOpen(), false);
    // Connecting is switched off again, so the cases below start without a line being drawn.
    world.lines().setConnecting(false);

    struct Case
    {
        const char *name;
        std::function<void(BoardAddPanel &)> choose;
        std::function<bool()> happened;
    };
    const QList<Case> cases {
        { "save as a team", [](BoardAddPanel &chosen) { chosen.props().team->saveAsTeam(); },
            [&] { return world.lines().savingTeam(); } },
        { "add a saved team", [&](BoardAddPanel &chosen) { chosen.props().team->add(team); },
            [&] { return world.lines().adding() && world.lines().adding()->id == team.id; } },
        { "a new agent from a profile opens the launch sheet",
            [](BoardAddPanel &chosen) { chosen.props().newAgent(u"prf-2"_s); },
            [&] {
                // Checks the request and its effect: the page holds the chosen profile, and the
                // host has made a sheet for it.
                return page.launching() && page.launching()->profile == u"prf-2"_s
                    && page.launchHost()->sheet() != nullptr;
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.add();
        BoardPageWorld::settle();
        ASSERT_NE(page.addSlot()->panel(), nullptr);
        c.choose(*page.addSlot()->panel());
        BoardPageWorld::settle();
        EXPECT_TRUE(c.happened());
        EXPECT_EQ(world.board->addOpen(), false);
        // The team sheets are put away after each case. The launch target is left as it is,
        // because the last case sets it and its id is compared further on.
        world.lines().setSavingTeam(false);
        world.lines().setAdding(std::nullopt);
    }
    // Each profile choice is a launch of its own.
    const QUuid first = page.launching()->id;
    page.add();
    BoardPageWorld::settle();
    // A new agent without any profile is a valid choice too and reaches the page as an empty
    // optional.
    page.addSlot()->panel()->props().newAgent(std::nullopt);
    BoardPageWorld::settle();
    ASSERT_TRUE(page.launching().has_value());
    EXPECT_NE(page.launching()->id, first);
    EXPECT_EQ(page.launching()->profile, std::nullopt);
}

TEST(BoardCanvasPageTest, TheAddActionOfTheBoardBeingCreatedHandsOverToTheShell)
{
    BoardPageWorld world;
    world.fixture.boards->setBoards({});
    AppShell &shell = *world.fixture.shell;
    shell.newBoard();
    // The page is made for the id that stands for a board still being created, so it doesn't use
    // the world's own board model.
    BoardCanvasPage &page = world.make({}, AppSection::newBoardID.toString());
    page.show();
    BoardPageWorld::settle();
    page.add();
    BoardPageWorld::settle();
    // Adding creates the board once. The shell then goes to the new board and keeps the request to
    // open the panel for that board's page.
    EXPECT_EQ(world.fixture.boards->creates, 1);
    ASSERT_EQ(world.fixture.boards->support().boards().size(), 1);
    const QString made = world.fixture.boards->support().boards().first().id;
    EXPECT_EQ(shell.section(), AppSection::boardOf(made));
    EXPECT_EQ(shell.addOnOpen(), made) << "the new board's page opens its panel";
    // The panel must not open on the page that is about to be left, so the model of the
    // placeholder id is looked up separately.
    EXPECT_NE(BoardModel::model(AppSection::newBoardID.toString(), world.fixture.platform).addOpen(), true);
}

TEST(BoardCanvasPageTest, AClickOnALineSelectsItAndClearsTheCardsAndTheCanvasHearsOfWhoAsks)
{
    BoardPageWorld world;
    PlatformAgent asking = bcpAgent(1, u"Ada"_s);
    asking.state = PlatformAgentState::waitingUser;
    world.fixture.platform.replace(asking);
    world.fixture.platform.replace(bcpAgent(2, u"Bo"_s));
    world.cards({ canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 600, 40, 400, 240 }) });
    BoardCanvasPage &page = world.show();
    world.board->setSelection({ canvasCardId(1) });
    // The key names the line by its two agents, from Ada to Bo. A click selects it in that
    // direction, so reversed() stays false.
    const LineKey key(asking.id, bcpAgent(2, {}).id);
    world.lines().setHitSegments({ { key, { 100, 500 }, { 300, 500 } } });
    const auto tap = page.surface().props().boardTap;
    ASSERT_TRUE(tap);
    // The segment runs level at y 500 from x 100 to 300, so a tap at 200, 510 is 10 points off. It
    // is refused and changes neither selection.
    EXPECT_FALSE(tap({ 200, 510 })) << "10 points away";
    EXPECT_EQ(world.board->selection().size(), 1);
    EXPECT_FALSE(world.lines().selected().has_value());
    world.lines().setHitSegments({ { key, { 100, 500 }, { 300, 500 } } });
    // Five points off counts as a hit. True tells the canvas that the tap was taken, and selecting
    // the line clears the selected cards.
    EXPECT_TRUE(tap({ 200, 505 })) << "5 points away";
    EXPECT_EQ(world.lines().selected(), key);
    EXPECT_FALSE(world.lines().reversed());
    EXPECT_TRUE(world.board->selection().isEmpty());

    // Ada waits for the user and Bo runs, so Ada's card alone is ringed.
    const QSet<QUuid> ringed { canvasCardId(1) };
    EXPECT_EQ(page.contents().asking(), ringed);
    EXPECT_EQ(page.surface().props().asking, ringed);
    EXPECT_EQ(page.surface().props().askingWords, u"1 agent needs your OK"_s);
    world.lines().setConnecting(true);
    BoardPageWorld::settle();
    EXPECT_EQ(page.surface().props().asking, ringed) << "the set still goes to the canvas";
    // Just the words go while a line is drawn; the set of asking cards is passed on unchanged.
    EXPECT_EQ(page.surface().props().askingWords, std::nullopt) << "no words while a line is drawn";
}

TEST(BoardCanvasPageTest, ABoardWhoseLineJoinsFarCardsOpensWithItsCardHeldAndItsLineBounded)
{
    // The platform's document puts one card ten billion points from the other, a line
    // between them.
    BoardPageWorld world;
    world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
    world.fixture.platform.replace(bcpAgent(2, u"Bo"_s));
    const QString near = canvasCard(1, {}).agent, far = canvasCard(2, {}).agent;
    // Written as JSON and parsed, so the far position goes through the same reading as a real
    // record of the platform.
    const QByteArray document = R"({"id":"brd-00000000cafe","name":"Far","layoutVersion":1,"layout":{"v":1,"cards":[
        {"id":")" + canvasCardId(1).toString(QUuid::WithoutBraces).toUtf8() + R"(","kind":"agent","agent":")" + near.toUtf8()
        + R"(","x":0,"y":0,"w":400,"h":188},
        {"id":")" + canvasCardId(2).toString(QUuid::WithoutBraces).toUtf8() + R"(","kind":"agent","agent":")" + far.toUtf8()
        + R"(","x":1e10,"y":1e10,"w":400,"h":188}]},
        "edges":[{"from":")" + near.toUtf8() + R"(","to":")" + far.toUtf8() + R"(","may":["send_message"]}],"edgesVersion":1})";
    const std::optional<PlatformBoard> board = PlatformBoard::fromJSON(*JSONValue::fromJSON(document).object());
    ASSERT_TRUE(board.has_value());
    world.board->received(*board, world.fixture.platform.services().clock->now());
    // The layout was handed to the board above. The lines come from the listed record, so the
    // board has to be listed as well.
    world.fixture.boards->setBoards({ *board });
    BoardCanvasPage &page = world.show();

    const std::optional<BoardCard> held = world.board->agentCard(far);
    ASSERT_TRUE(held.has_value());
    // Both coordinates are held at the canvas's reach, and the size is kept as it was.
    EXPECT_EQ(held->frame, (CanvasRect { Canvas::reach, Canvas::reach, 400, 188 }));
    ASSERT_NE(page.lines(), nullptr);
    ASSERT_EQ(page.lines()->drawn().size(), 1) << "the line is drawn";
    const LineRoute &route = page.lines()->drawn().first().route;
    // Even from zero out to the reach the route gives a limited number of points, and so do the
    // segments a click is tested against. Without that bound the work would grow with the
    // distance.
    EXPECT_LE(route.samples(2).size(), LineRoute::mostSamples);
    EXPECT_GT(world.lines().hitSegments().size(), 0);
    EXPECT_LE(world.lines().hitSegments().size(), LineRoute::mostSamples);
}

TEST(BoardCanvasPageTest, TheRenderHookOpensTheLaunchSheetWithThePanelClosed)
{
    BoardPageWorld world;
    world.cards({});
    world.board->setAddOpen(true);
    // Has to be set before the page shows, since the page looks at it then. The panel was opened
    // first, so the check below proves that it gets closed.
    BoardCanvasPage::renderLaunch() = u"prf-1"_s;
    BoardCanvasPage &page = world.show();
    ASSERT_TRUE(page.launching().has_value());
    EXPECT_EQ(page.launching()->profile, u"prf-1"_s);
    EXPECT_EQ(world.board->addOpen(), false);
    EXPECT_NE(page.launchHost()->sheet(), nullptr);
    EXPECT_TRUE(page.covering());
}

TEST(BoardCanvasPageTest, TheLaunchSheetNamesThisComputerAsItsModelDoesNotAsTheHost)
{
    // Two names, so a sheet that kept one fixed title or the host's would fail one of them.
    const QString names[] = { u"Ensel\u2019s MacBook Pro"_s, u"Studio box"_s };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        BoardPageWorld world;
        world.cards({});
        // Status and name are set on the shell's model before the page is made, so the sheet opens
        // with them already known.
        world.fixture.shell->thisMac().setStatus(LocationSamples::ready());
        world.fixture.shell->thisMac().setMacName(name);
        BoardCanvasPage::renderLaunch() = u"prf-1"_s;
        BoardCanvasPage &page = world.show();
        QWidget *sheet = page.launchHost()->sheet();
        ASSERT_NE(sheet, nullptr);
        QStringList places;
        for (const QWidget *card : sheet->findChildren<QWidget *>()) {
            // Every place on the sheet apart from the cloud is collected by its accessible name.
            // The model's name must be among them and the host's own name must not.
            if (card->objectName().startsWith(u"launch-place-"_s) && card->objectName() != u"launch-place-cloud"_s)
                places.append(card->accessibleName());
        }
        EXPECT_TRUE(places.contains(name)) << places.join(u", "_s).toStdString();
        EXPECT_FALSE(places.contains(QSysInfo::machineHostName())) << places.join(u", "_s).toStdString();
    }
}

TEST(BoardCanvasPageTest, TheCanvasTakesScrollsAndKeysOnlyWhileItsBoardIsTheShellsPage)
{
    BoardPageWorld world;
    world.cards({});
    BoardCanvasPage &page = world.show();
    AppShell &shell = *world.fixture.shell;
    // The page is shown, yet the shell is in another section, so being visible alone doesn't make
    // the canvas active.
    EXPECT_FALSE(page.surface().props().active);
    shell.setSection(AppSection::boardOf(kPageBoard));
    // Read straight after the section changed, with no turn of the event loop between.
    EXPECT_TRUE(page.surface().props().active);
    shell.setSection(AppSection::boardOf(u"brd-00000000beef"_s));
    EXPECT_FALSE(page.surface().props().active);
}

TEST(BoardCanvasPageTest, AConversationsFirstItemReachesTheCardAndLaterOnesWorkOutNothing)
{
    BoardPageWorld world;
    // Asleep: until the conversation has items the card says so in place of the chat.
    PlatformAgent ada = bcpAgent(1, u"Ada"_s);
    ada.state = PlatformAgentState::suspended;
    world.fixture.platform.replace(ada);
    world.cards({ canvasCard(1, { 40, 40, 400, 240 }) });
    BoardCanvasPage &page = world.show();
    // The lookup gives the store of this agent that the page uses too, so changing it here is what
    // a live conversation would do.
    const std::shared_ptr<ConversationStore> store
        = ConversationStore::store(bcpAgent(1, {}).id, world.fixture.platform);
    ASSERT_TRUE(store->model().items.isEmpty());
    const BoardCardBody before = page.contents().table().value(canvasCardId(1)).body;
    const qint64 evaluations = page.contents().evaluations();
    // The model is copied, changed and set back whole. The store hears of the change through
    // setModel().
    ConversationModel model = store->model();
    model.items.append(ConversationItem {});
    store->setModel(model);
    BoardPageWorld::settle();
    // Exactly one more evaluation: the first item changes what the card shows in place of the
    // sleeping words.
    EXPECT_EQ(page.contents().evaluations(), evaluations + 1);
    EXPECT_EQ(page.contents().table().value(canvasCardId(1)).body,
        BoardCardBody::of(ada, page.contents().table().value(canvasCardId(1)).state, true, u"Ada"_s, u"Launch"_s));
    EXPECT_NE(page.contents().table().value(canvasCardId(1)).body, before);
    ASSERT_NE(world.card(1), nullptr);
    EXPECT_EQ(world.card(1)->props().content->body, page.contents().table().value(canvasCardId(1)).body);
    // More items: the body does not change, nothing is worked out.
    model.items.append(ConversationItem {});
    // The body depends on whether there are items and not on how many, so going from one to two
    // leaves the count alone.
    store->setModel(model);
    BoardPageWorld::settle();
    EXPECT_EQ(page.contents().evaluations(), evaluations + 1);
}

namespace {

// Counts the paints a widget is given.
class BcpPaintCounter final : public QObject
{
public:
    explicit BcpPaintCounter(QWidget &widget) { widget.installEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Counting must not swallow the paint, so the event goes on to the widget.
        return false;
    }
};

} // namespace

TEST(BoardCanvasPageTest, ACardDraggedByItsHeaderPaintsTheViewOnceAStepAndItsLineFollows)
{
    BoardPageWorld world;
    world.fixture.platform.replace(bcpAgent(1, u"Ada"_s));
    world.fixture.platform.replace(bcpAgent(2, u"Bo"_s));
    BoardLayout layout;
    layout.cards = { canvasCard(1, { 40, 40, 400, 240 }), canvasCard(2, { 600, 400, 400, 240 }) };
    PlatformBoard record(kPageBoard, u"Launch"_s, 0, layout, 0);
    // One line from Ada to Bo with a permission on it, so there is something to follow the dragged
    // card.
    record.edges = { BoardEdge { bcpAgent(1, {}).id, bcpAgent(2, {}).id, { LinePermission::sendMessage }, {} } };
    record.edgesVersion = 1;
    world.board->received(record, world.fixture.platform.services().clock->now());
    BoardCanvasPage &page = world.show();
    // Routes are finished first and the event loop is turned afterwards, so the page draws the
    // finished line before any paint is counted.
    LineRouter::settleAll();
    BoardPageWorld::settle();
    ASSERT_NE(page.lines(), nullptr);
    ASSERT_EQ(page.lines()->drawn().size(), 1);

    QWidget *viewport = page.surface().viewport();
    const BcpPaintCounter counter(*viewport);
    // Events go straight to the viewport and are handled before the call returns. The last
    // argument is the buttons still down: the left one on press and move, none on release.
    const auto mouse = [viewport](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    const CanvasRect before = world.board->card(canvasCardId(1))->frame;
    // A point in the card's header: half way along its width of 400 and 24 below its top, mapped
    // from the scene to the viewport.
    const QPointF header = page.surface().mapFromScene(QPointF(before.x + 200, before.y + 24));
    mouse(QEvent::MouseButtonPress, header, Qt::LeftButton);
    QApplication::processEvents();
    for (int step = 1; step <= 6; ++step) {
        const int painted = counter.paints;
        // Each position is measured from where the press was, not from the step before. Step 6 is
        // at 72, 48, the same point as the release.
        mouse(QEvent::MouseMove, header + QPointF(12 * step, 8 * step), Qt::LeftButton);
        QApplication::processEvents();
        // Exactly one paint a step. None would mean that the card lags behind the pointer, and
        // more would mean that the line or the card repaints separately.
        EXPECT_EQ(counter.paints - painted, 1) << "step " << step;
    }
    mouse(QEvent::MouseButtonRelease, header + QPointF(72, 48), Qt::NoButton);
    const CanvasRect after = world.board->card(canvasCardId(1))->frame;
    // The pointer went 72 by 48 pixels. These lower limits check that the card followed it, not
    // the exact place it came to.
    EXPECT_GT(after.x, before.x + 40) << "the card followed the pointer";
    EXPECT_GT(after.y, before.y + 20);

    // The line leaves the card where it now stands.
    LineRouter::settleAll();
    BoardPageWorld::settle();
    ASSERT_EQ(page.lines()->drawn().size(), 1);
    const LineRoute &route = page.lines()->drawn().first().route;
    // A negative inset grows the frame by 2 on each side, so an end lying right on the card's
    // border counts as touching it.
    const CanvasRect reach = after.insetBy(-2);
    const auto within = [&reach](CanvasPoint p) {
        return p.x >= reach.x && p.y >= reach.y && p.x <= reach.x + reach.w && p.y <= reach.y + reach.h;
    };
    EXPECT_TRUE(within(route.start) || within(route.end()));
}

TEST(BoardCanvasPageTest, AnAgentAndABoardNamedWithThousandsOfMarksAreHeldBoundedByEveryPieceOfThePage)
{
    const KitMotion::Pin still(false);
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
    {
        // Two letters carrying 10,000 marks each, for the agent and for its board.
        QString many;
        // The result is 20002 units long: two letters with 10000 marks behind each.
        for (const QChar letter : { u'a', u'b' })
            many += letter + QString(10000, QChar(0x0301));
        ShellFixture fixture;
        PlatformModel &platform = fixture.platform;
        platform.replace(bcpAgent(1, many));
        BoardModel &board = BoardModel::model(kPageBoard, platform);
        BoardLayout layout;
        layout.cards = { canvasCard(1, { 40, 40, 400, 240 }) };
        board.received(PlatformBoard(kPageBoard, many, 0, layout, 0), platform.services().clock->now());
        BoardCanvasPage page(kPageBoard, *fixture.shell);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1200, 800);
        page.show();
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        page.surface().sharpenAll();
        // Painted as on screen, and panned: every paint lays out what the pieces hold.
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        {
            // Rendering into an image has the pieces really lay out and paint their texts,
            // although the page isn't on screen.
            QPainter painter(&image);
            page.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        page.surface().pan({ { -30, -15 }, 1 });
        QApplication::processEvents();

        // The cards stand in the canvas's scene, apart from the page's own widgets.
        const auto *card = qobject_cast<AgentCard *>(page.surface().cardWidget(canvasCardId(1)));
        ASSERT_NE(card, nullptr);
        // The whole name stays available through title(), while the texts checked below are those
        // kept in properties.
        EXPECT_EQ(card->title(), many) << "the card still knows its agent by the whole name";
        bool shown = false;
        // The name as the text rules shorten it, worked out here for comparison with what the
        // pieces hold.
        const QString bounded = TextRules::decidingLine(many);
        QList<std::pair<QString, QString>> held = bcpHeldTexts(page);
        for (const QWidget *widget : page.surface().cardWidgets())
            held << bcpHeldTexts(*widget);
        ASSERT_FALSE(held.isEmpty());
        for (const auto &[where, text] : held) {
            SCOPED_TRACE(where.toStdString());
            // Checks every text for two things: the marks on one character and the length as a
            // whole. The raw name would fail both.
            EXPECT_LE(bcpLongestMarks(text), TextRules::characterMarks);
            EXPECT_LT(text.size(), 2000);
            shown = shown || text.contains(bounded);
        }
        // A page that dropped the name would pass the limits above. At least one text has to
        // contain the shortened name.
        EXPECT_TRUE(shown) << "the card shows the name by the rule";
    }
    BoardModel::resetCache();
    ConversationStore::disconnectAll();
}
