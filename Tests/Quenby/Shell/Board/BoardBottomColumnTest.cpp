/*
 * Checks which pieces the column at the foot of the board shows, what they say and what their
 * buttons do. ColumnWorld joins a board model, a lines model, a boards model and the platform's
 * agents to one column in an offscreen window. Tests change the models, let Qt process its events
 * and then read the column; none of them sets a piece's visibility directly. Waits run on virtual
 * time, so the toast's eight seconds pass at once.
 */
#include "Shell/Board/BoardBottomColumn.h"

#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Shell/Board/BoardComposer.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSelectionBar.h"
#include "Shell/Board/BoardTeamMessageBox.h"
#include "Shell/Board/BoardMessageField.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Testing/CanvasProbe.h"

#include "CanvasSurfaceFixture.h"
#include "FakeBoardsModel.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/VirtualTime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

// Agents, board model, lines model and runs all use this id. A run with another id counts as
// belonging elsewhere.
const QString kColumnBoard = u"brd-00000000b077"_s;

// The id depends on the number alone, so a test can build the same agent again just to name it in
// a call such as takeOff.
PlatformAgent columnAgent(uint n, QString name)
{
    PlatformAgent agent;
    agent.id = canvasCard(n, {}).agent;
    agent.name = std::move(name);
    agent.state = PlatformAgentState::running;
    agent.board = kColumnBoard;
    return agent;
}

// The column over a sample board's model (its waits in virtual time), its lines model and a
// boards model, shown alone in a window (offscreen). Cards 1 to 3 are Ada, Bo and Cy; card 4
// is an agent the platform does not list; cards 5 and 6 are sketches.
struct ColumnWorld
{
    // The id goes only to the column; the models stay on the sample board. This lets a test show a
    // column for "new" while the rest is unchanged.
    explicit ColumnWorld(QString id = kColumnBoard)
        : lines(kColumnBoard, &platform)
        , boards(nullptr)
    {
        // Conversation connections are not part of this object, so they are closed at the start
        // and at the end to keep one test from reaching into the next.
        ConversationStore::disconnectAll();
        platform.replace(columnAgent(1, u"Ada"_s));
        platform.replace(columnAgent(2, u"Bo"_s));
        platform.replace(columnAgent(3, u"Cy"_s));
        // The clock pointer is made with an empty owner: it points at the clock inside time but
        // never deletes it. The timers come from the same virtual time, so clock and timers
        // advance together.
        board = std::make_unique<BoardModel>(kColumnBoard, &platform, BoardStorage(defaults),
            BoardWrites::recorded([](const QString &) {}),
            BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
                .timers = [this] { return time.timer(); } });
        BoardLayout layout;
        layout.cards = { canvasCard(1, { 0, 0, 300, 200 }), canvasCard(2, { 320, 0, 300, 200 }),
            canvasCard(3, { 640, 0, 300, 200 }), canvasCard(4, { 0, 220, 300, 200 }),
            canvasCard(5, { 320, 220, 300, 200 }, u"sketch"_s), canvasCard(6, { 640, 220, 300, 200 }, u"sketch"_s) };
        board->received(PlatformBoard(kColumnBoard, u"Launch"_s, 0, layout, 0), time.clock().now());
        board->setSize({ 1200, 700 });
        // Qt treats the window as shown, so layout and visibility work as usual, but nothing
        // appears on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1200, 700);
        column = new BoardBottomColumn(
            { .id = std::move(id), .board = board.get(), .lines = &lines, .boards = &boards, .platform = &platform },
            &window);
        // At the foot of the window, as the canvas places it, following its size.
        auto *foot = new QVBoxLayout(&window);
        // The stretch takes all spare height and so keeps the column at the bottom, however tall
        // it grows.
        foot->addStretch(1);
        foot->addWidget(column, 0, Qt::AlignHCenter);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    ~ColumnWorld()
    {
        // The column goes first, while every model it was given still exists and before the
        // conversations are closed. Deleting a child also takes it off its parent's list, so the
        // window does not delete it again.
        delete column;
        ConversationStore::disconnectAll();
    }

    // Replaces the whole selection, so an empty list clears it. Events are processed before
    // returning, and the caller can read the column straight away.
    void select(std::initializer_list<uint> cards)
    {
        QSet<QUuid> ids;
        for (const uint n : cards)
            ids.insert(canvasCardId(n));
        board->setSelection(ids);
        QApplication::processEvents();
    }

    // Asks whether the piece would be visible inside the window. A piece inside a hidden column
    // therefore counts as not shown.
    [[nodiscard]] bool shows(const QWidget &piece) const { return piece.isVisibleTo(&window); }

    const KitMotion::Pin still { false };
    // Members are destroyed in reverse order, so time must stay above board, which holds a plain
    // pointer to its clock.
    VirtualTime time;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    // This has to stay above lines, which is given its address and is constructed in declaration
    // order, whatever the constructor's list says.
    PlatformModel platform;
    BoardLinesModel lines;
    FakeBoardsModel boards;
    std::unique_ptr<BoardModel> board;
    QWidget window;
    BoardBottomColumn *column = nullptr;
};

TeamRun columnRun(const QString &id, const QString &name, std::optional<QString> lead, QStringList agents,
    const QString &board = kColumnBoard)
{
    TeamRun run;
    run.id = id;
    run.board = board;
    run.name = name;
    run.agents = std::move(agents);
    run.lead = std::move(lead);
    return run;
}

// Hands the lines model a full board record holding just these runs, the same way a record from
// the platform arrives.
void columnRuns(BoardLinesModel &lines, QList<TeamRun> runs)
{
    PlatformBoard record(kColumnBoard, u"Launch"_s);
    record.runs = std::move(runs);
    lines.received(record);
}

} // namespace

TEST(BoardBottomColumnTest, TheSelectionBarCountsCardsAndOffersWhatTheSelectedAgentsAllow)
{
    // The count is of cards, but the buttons count only agents the platform lists. Cards 1, 2, 3
    // and 5 read "4 SELECTED" and "Message 3 agents", as 5 is a sketch. Cards 1 and 4 read "2
    // SELECTED" with a plain "Message", as only Ada is listed, and one agent is not offered as a
    // team.
    const struct
    {
        const char *name;
        std::initializer_list<uint> cards;
        QString count;
        std::optional<QString> message;
        std::optional<QString> save;
    } cases[] = {
        { "two cards that are not agents", { 5, 6 }, u"2 SELECTED"_s, std::nullopt, std::nullopt },
        { "one agent", { 2 }, u"1 SELECTED"_s, u"Message"_s, std::nullopt },
        { "three agents and one other", { 1, 2, 3, 5 }, u"4 SELECTED"_s, u"Message 3 agents"_s, u"Save 3 as team"_s },
        { "an agent the platform does not list", { 1, 4 }, u"2 SELECTED"_s, u"Message"_s, std::nullopt },
    };
    ColumnWorld world;
    // All cases run in the same world, so texts and buttons must also change back from the case
    // before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        world.select(c.cards);
        BoardSelectionBar &bar = world.column->selectionBar();
        ASSERT_TRUE(world.shows(bar));
        EXPECT_FALSE(world.shows(world.column->hint())) << "the bar takes the hint's place";
        EXPECT_EQ(bar.count().text(), c.count);
        EXPECT_EQ(world.shows(bar.messageButton()), c.message.has_value());
        if (c.message) {
            EXPECT_EQ(bar.messageButton().props().title, *c.message);
        }
        EXPECT_EQ(world.shows(bar.saveButton()), c.save.has_value());
        if (c.save) {
            EXPECT_EQ(bar.saveButton().props().title, *c.save);
        }
        EXPECT_TRUE(world.shows(bar.arrangeButton()));
        EXPECT_EQ(bar.arrangeButton().props().title, u"Arrange"_s);
        EXPECT_EQ(bar.escapeHint().text(), u"Esc"_s);
    }
    EXPECT_EQ(world.column->selectionBar().objectName(), u"board-selection-bar"_s);
    EXPECT_EQ(world.column->selectionBar().messageButton().objectName(), u"board-message-selection"_s);
    EXPECT_EQ(world.column->selectionBar().saveButton().objectName(), u"board-save-selection-team"_s);
}

TEST(BoardBottomColumnTest, TheSelectedAgentsKeepLayoutOrderAndTheFirstRecordOfAnId)
{
    QList<BoardCard> cards { canvasCard(3, {}), canvasCard(9, {}), canvasCard(5, {}, u"sketch"_s), canvasCard(1, {}) };
    // The sketch gets Ada's id, though she is a listed agent. If only ids were compared, she would
    // be found through the sketch as well as through her own card.
    cards[2].agent = columnAgent(1, {}).id;
    PlatformAgent later = columnAgent(1, u"Ada again"_s);
    // The agents are in another order than the cards, and Ada's id occurs twice. Cy comes first
    // because his card does, card 9 finds no agent, and Ada's first record wins over "Ada again".
    const QList<PlatformAgent> agents { columnAgent(1, u"Ada"_s), columnAgent(3, u"Cy"_s), later };
    QStringList names;
    for (const PlatformAgent &agent : BoardBottomColumn::selectedAgents(cards, agents))
        names.append(agent.name);
    EXPECT_EQ(names, (QStringList { u"Cy"_s, u"Ada"_s })) << "unknown agents and other kinds are left out";
}

TEST(BoardBottomColumnTest, TheSelectionBarsButtonsComposeSaveAndArrange)
{
    ColumnWorld world;
    world.select({ 1, 2, 3 });
    BoardSelectionBar &bar = world.column->selectionBar();
    EXPECT_FALSE(world.shows(world.column->composer()));
    // The line is set before the click so that there is something to clear. Without it the check
    // further down would pass for a button that clears nothing.
    world.column->composer().setSendOutcome(u"Sent."_s);
    bar.messageButton().click();
    QApplication::processEvents();
    EXPECT_TRUE(world.column->composing());
    ASSERT_TRUE(world.shows(world.column->composer()));
    EXPECT_FALSE(world.column->composer().sendOutcome().has_value()) << "the button clears the last line";
    EXPECT_EQ(world.column->composer().toLabel().text(), u"TO 3 AGENTS"_s);
    EXPECT_LT(world.column->composer().y(), bar.y()) << "the composer sits above the bar";

    bar.saveButton().click();
    EXPECT_TRUE(world.lines.savingTeam());

    // A copy of the cards before the click, which later changes to the layout do not touch.
    const QList<BoardCard> before = world.board->layout().cards;
    bar.arrangeButton().click();
    QApplication::processEvents();
    EXPECT_NE(world.board->layout().cards, before) << "the selected cards are tidied";
}

// The composer needs two things to show: it has been opened, and at least one listed agent is
// selected. Losing the second only hides it, so the draft and the last outcome survive until an
// agent is selected again.
TEST(BoardBottomColumnTest, TheComposerHidesWithTheSelectionAndComesBackAsItWas)
{
    ColumnWorld world;
    world.select({ 1 });
    world.column->compose();
    BoardComposer &composer = world.column->composer();
    ASSERT_TRUE(world.shows(composer));
    // A single agent is addressed by name in capitals, and several by their number, as in "TO 2
    // AGENTS" below.
    EXPECT_EQ(composer.toLabel().text(), u"TO ADA"_s);
    composer.setMessage(u"Half written"_s);
    composer.setSendOutcome(u"Sent."_s);
    // Only sketches: no agent to write to.
    world.select({ 5 });
    EXPECT_FALSE(world.shows(composer));
    world.select({});
    EXPECT_FALSE(world.shows(composer));
    world.select({ 2, 3 });
    ASSERT_TRUE(world.shows(composer)) << "once opened it stays open";
    EXPECT_EQ(composer.toLabel().text(), u"TO 2 AGENTS"_s);
    EXPECT_EQ(composer.message(), u"Half written"_s);
    EXPECT_EQ(composer.sendOutcome(), u"Sent."_s);
}

TEST(BoardBottomColumnTest, TheHintNeedsAWideCanvasAndSaysTheFirstThingThatApplies)
{
    const QString canvas = u"Shift+click to select · drag to pan · Ctrl+scroll to zoom · ? for shortcuts"_s;
    const QString naming = u"Name the board in the sidebar · Return to keep it"_s;
    // The order is width, naming, drawing lines, then the general hint. Below 900 nothing is
    // shown, even while naming. A name being typed in the boards model counts only for the column
    // with the id "new"; for an existing board only its own model's naming does.
    const struct
    {
        const char *name;
        double width;
        QString id;
        bool boardNaming;
        bool boardsNaming;
        bool connecting;
        std::optional<QString> hint;
    } cases[] = {
        { "899 points wide", 899, kColumnBoard, false, false, false, std::nullopt },
        { "900 points wide", 900, kColumnBoard, false, false, false, canvas },
        { "drawing lines", 900, kColumnBoard, false, false, true, u"Esc to finish"_s },
        { "naming beats drawing lines", 1400, kColumnBoard, true, false, true, naming },
        { "a new board being named", 1400, u"new"_s, false, true, true, naming },
        { "another board being named", 1400, kColumnBoard, false, true, false, canvas },
        { "narrow while naming", 899, kColumnBoard, true, false, false, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ColumnWorld world(c.id);
        world.board->setNaming(c.boardNaming);
        world.boards.setNaming(c.boardsNaming ? std::optional(u"Launch"_s) : std::nullopt);
        world.lines.setConnecting(c.connecting);
        // The width is set on the board model while the window stays 1200 wide, so the hint
        // follows the canvas size and not the window's.
        world.board->setSize({ c.width, 700 });
        QApplication::processEvents();
        EXPECT_EQ(world.shows(world.column->hint()), c.hint.has_value());
        if (c.hint) {
            EXPECT_EQ(world.column->hint().text(), *c.hint);
        }
        // Nothing to show: the column steps out of the board's way.
        EXPECT_EQ(world.column->isVisible(), c.hint.has_value());
    }
}

TEST(BoardBottomColumnTest, TheHintAndToastAreProbedForTheSelfChecks)
{
    CanvasProbe::reset();
    CanvasProbe::setEnabled(true);
    {
        // The inner block destroys the world before the final reset, so no widget is left that
        // could be recorded after it.
        ColumnWorld world;
        (void)world.time;
        // repaint() draws at once instead of waiting for the event loop, so the probe can be read
        // on the next line.
        world.column->hint().repaint();
        EXPECT_EQ(CanvasProbe::widget(u"hint"_s), &world.column->hint());
        // The toast needs something to report, so the first listed agent is taken off the board.
        runTask(world.board->takeOff(world.platform.agents().first()));
        QApplication::processEvents();
        world.column->toast().repaint();
        EXPECT_EQ(CanvasProbe::widget(u"toast"_s), &world.column->toast());
        EXPECT_EQ(world.column->toast().objectName(), u"board-toast"_s);
    }
    CanvasProbe::reset();
}

TEST(BoardBottomColumnTest, ATakenOffCardsToastSitsAboveTheBarAndItsUndoPutsTheCardBack)
{
    ColumnWorld world;
    world.select({ 1, 2 });
    // Ada's card is in the selection when it is taken off. Bo's remains selected, which is why the
    // bar is still there for the toast to sit above.
    runTask(world.board->takeOff(columnAgent(1, u"Ada"_s)));
    QApplication::processEvents();
    KitToast &toast = world.column->toast();
    ASSERT_TRUE(world.shows(toast));
    EXPECT_EQ(toast.props().text, u"Ada is off this board. It’s still in Agents."_s);
    EXPECT_EQ(toast.props().undo, u"Undo"_s);
    ASSERT_TRUE(world.shows(world.column->selectionBar()));
    EXPECT_LT(toast.geometry().center().y(), world.column->selectionBar().geometry().center().y());
    // The widget is wider than the visible toast by one shadow band on each side, so two are
    // subtracted before the width is compared.
    EXPECT_LE(toast.width() - 2 * KitToast::shadowBand, BoardBottomColumn::toastWidth);
    EXPECT_FALSE(world.board->card(canvasCardId(1)).has_value());

    ASSERT_NE(toast.undoButton(), nullptr);
    QTest::mouseClick(toast.undoButton(), Qt::LeftButton);
    // Undo does not finish within the click, so the event loop is run until the card is back.
    ASSERT_TRUE(spinFor([&] { return world.board->card(canvasCardId(1)).has_value(); }));
    QApplication::processEvents();
    // Virtual time has not moved yet, so the toast went because of the undo and not because its
    // time ran out.
    EXPECT_FALSE(world.shows(toast));

    // Not undone: after 8 seconds the offer and the toast are gone.
    runTask(world.board->takeOff(columnAgent(2, u"Bo"_s)));
    QApplication::processEvents();
    ASSERT_TRUE(world.shows(toast));
    EXPECT_EQ(toast.props().text, u"Bo is off this board. It’s still in Agents."_s);
    // 7999 ms and then 1 ms make exactly 8 seconds. The first check catches a toast that leaves
    // early, and the second one that stays too long.
    world.time.advance(7999ms);
    QApplication::processEvents();
    EXPECT_TRUE(world.shows(toast));
    world.time.advance(1ms);
    QApplication::processEvents();
    EXPECT_FALSE(world.shows(toast));
}

TEST(BoardBottomColumnTest, TheTeamBoxShowsForAChosenRunWithItsOwnLeadWhileNoLinesAreDrawn)
{
    ColumnWorld world;
    const QString ada = columnAgent(1, {}).id;
    const QString bo = columnAgent(2, {}).id;
    // Only the first and the last run can show the box. The second is led by Bo, who is not among
    // its agents, the third has no lead, and the fourth belongs to another board. The last is led
    // by one of its own agents, but one the platform does not list.
    columnRuns(world.lines,
        { columnRun(u"trn-000000000001"_s, u"Launch Week"_s, ada, { ada, bo }),
            columnRun(u"trn-000000000002"_s, u"Outside"_s, bo, { ada }),
            columnRun(u"trn-000000000003"_s, u"Leaderless"_s, std::nullopt, { ada }),
            columnRun(u"trn-000000000004"_s, u"Elsewhere"_s, ada, { ada }, u"brd-00000000ffff"_s),
            columnRun(u"trn-000000000005"_s, u"Unlisted lead"_s, columnAgent(9, {}).id, { columnAgent(9, {}).id }) });
    BoardTeamMessageBox &box = world.column->teamBox();
    for (const QString &run : { u"trn-000000000002"_s, u"trn-000000000003"_s, u"trn-000000000004"_s }) {
        SCOPED_TRACE(run.toStdString());
        world.lines.setChosenRun(run);
        QApplication::processEvents();
        EXPECT_FALSE(world.shows(box));
    }
    world.lines.setChosenRun(u"trn-000000000001"_s);
    QApplication::processEvents();
    ASSERT_TRUE(world.shows(box));
    EXPECT_EQ(box.field().placeholderText(), u"Message Launch Week (goes to Ada)"_s);
    // Choosing a run also puts the focus in the box, so the message can be typed without a click.
    EXPECT_TRUE(box.teamFocused());

    // Drawing lines hides the box but leaves the chosen run alone, so the box returns without the
    // run being chosen again.
    world.lines.setConnecting(true);
    QApplication::processEvents();
    EXPECT_FALSE(world.shows(box)) << "not while lines are drawn";
    world.lines.setConnecting(false);
    QApplication::processEvents();
    EXPECT_TRUE(world.shows(box));

    world.lines.setChosenRun(u"trn-000000000005"_s);
    QApplication::processEvents();
    // With no listed agent to take a name from, the lead's id stands in the text.
    EXPECT_EQ(box.field().placeholderText(), u"Message Unlisted lead (goes to "_s + columnAgent(9, {}).id + u")"_s);

    // A field gets the keyboard focus only in the active window, so the window is activated again
    // first.
    QApplication::setActiveWindow(&world.window);
    box.field().setFocus();
    QTest::keyClick(&box.field(), Qt::Key_Escape);
    QApplication::processEvents();
    // Escape clears the choice in the lines model, and the box goes as a result. Hiding the box
    // alone would leave the run chosen.
    EXPECT_FALSE(world.lines.chosenRun().has_value());
    EXPECT_FALSE(world.shows(box));
}
