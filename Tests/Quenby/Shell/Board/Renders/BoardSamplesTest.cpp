/*
 * Builds the sample boards, agents, conversation lines and models, then reads them back against
 * exact ids, frames, bytes and instants. Seeding works through two shared registries: seedBoard
 * leaves a model that BoardModel::seeded finds by board id, and seedStores leaves stores that
 * ConversationStore::registered finds under "agent:" plus the agent id. seedShell then fills a
 * shell's board list, taking a seeded board from its model and the others from the fixed samples.
 * The registries outlive a test's local objects, so the fixture empties both around each test. The
 * last test checks that seeded models send no request and write no setting even when they are
 * used.
 */
#include "Shell/Board/Renders/BoardSamples.h"

#include "AgentWorkspace.h"
#include "Board/BoardCard.h"
#include "Board/BoardsSupport.h"
#include "Board/CanvasView.h"
#include "Conversation/ConversationWire.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Renders/PlatformSamples.h"

#include "Quenby/Shell/SeededTripwire.h"
#include "Support/FieldList.h"
#include "Support/RunTask.h"
#include "Support/ScopedTimeZone.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Every test starts and ends with no board models and no conversation stores registered.
class BoardSamplesTest : public ::testing::Test
{
protected:
    // Clearing at the start too means a model or store left behind by another suite in the same
    // process cannot be found here under the same id.
    BoardSamplesTest() { forget(); }
    // Runs after the test body's locals are gone, so a shell or platform made in the test is
    // destroyed while the registered models and stores are still there.
    ~BoardSamplesTest() override { forget(); }

    static void forget()
    {
        BoardModel::resetCache();
        ConversationStore::disconnectAll();
    }

    // A shell over a sample platform and This Computer, remembering nothing.
    struct SampleShell
    {
        // The order of these members matters. The shell keeps a reference to the workspace and is
        // handed bare pointers to the two models, so they must be built before it, and reverse
        // destruction takes the shell down first. Moving the shell further up would hand it
        // members that are not yet constructed.
        std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
        std::unique_ptr<ThisMacModel> thisMac = BoardSamples::thisMac();
        AgentWorkspace workspace;
        std::unique_ptr<AppShell> shell = std::make_unique<AppShell>(
            workspace, AppShell::Services { .platform = platform.get(), .thisMac = thisMac.get() });
    };
};

QString cardTail(const BoardCard &card)
{
    // A UUID without braces has 36 characters: 24 up to and including the last hyphen, then the 12
    // digits returned here, which hold the card's number.
    return card.id.toString(QUuid::WithoutBraces).right(12);
}

// Seeds four boards of different sizes on one platform and checks the whole model each time: the
// board's own fields, the cards, the view and the storage.
TEST_F(BoardSamplesTest, ASeededBoardLaysItsAgentsOutTwoByTwoAndCyclesTheFrames)
{
    const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    struct Row
    {
        const char16_t *board;
        qsizetype agents;
        const char16_t *name;
        qint64 position;
        qint64 version;
    };
    // The id ending in ff is not one of the sample boards. Seeding it still gives a model, with
    // the name "Board", position 0 and version 0, so an unknown id is no failure.
    const Row rows[] = {
        { u"brd-0000000000a1", 4, u"Launch week", 0, 3 },
        // The fifth card lies exactly on the first.
        { u"brd-0000000000a2", 5, u"Weekly reports", 1, 0 },
        { u"brd-0000000000ff", 0, u"Board", 0, 0 },
        { u"brd-0000000000a4", 0, u"Release notes", 3, 0 },
    };
    // Four agents and a fifth, so that one board has more cards than there are frames. Each row
    // takes its agents from the front of this list, and card i must therefore belong to
    // five.at(i).
    const QList<PlatformAgent> five = BoardSamples::launchWeekAgents() + QList<PlatformAgent> { BoardSamples::analyst() };
    // Position, then size. Columns start 460 apart and rows 400 apart, which leaves 60 between
    // cards side by side and 212 between cards one above the other.
    const QList<CanvasRect> expected { { 0, 0, 400, 188 }, { 460, 0, 400, 188 }, { 0, 400, 400, 188 },
        { 460, 400, 400, 188 } };
    EXPECT_EQ(BoardSamples::frames(), expected);
    for (const Row &row : rows) {
        const QString id = QString::fromUtf16(row.board);
        SCOPED_TRACE(id.toStdString());
        BoardModel &model = BoardSamples::seedBoard(
            id, *platform, five.mid(0, row.agents), 0.58, CanvasPoint { 300, 72 }, std::nullopt, true);
        EXPECT_EQ(BoardModel::seeded(id), &model);
        // Fatal, because the lines below dereference the board.
        ASSERT_TRUE(model.board());
        EXPECT_EQ(model.board()->name, QString::fromUtf16(row.name));
        EXPECT_EQ(model.board()->position, row.position);
        EXPECT_EQ(model.board()->layoutVersion, row.version);
        const QList<BoardCard> &cards = model.layout().cards;
        // Fatal too: the loop runs over the cards but indexes the agents, so a surplus card could
        // read past the end of that list.
        ASSERT_EQ(cards.size(), row.agents);
        for (qsizetype i = 0; i < cards.size(); ++i) {
            // Card numbers start at 1 and are padded with zeros to twelve digits: index 0 gives
            // 000000000001 and index 4 gives 000000000005. Fixed ids keep a seeded board the same
            // from run to run.
            EXPECT_EQ(cardTail(cards.at(i)), u"%1"_s.arg(qlonglong(i + 1), 12, 10, QChar(u'0')));
            EXPECT_EQ(cards.at(i).id.toString(QUuid::WithoutBraces).left(24), u"00000000-0000-4000-8000-"_s);
            EXPECT_EQ(cards.at(i).kind, BoardCard::agentKind.toString());
            EXPECT_EQ(cards.at(i).agent, five.at(i).id);
            // The frames repeat after four cards: index 3 takes the last frame and index 4 wraps
            // to the first.
            EXPECT_EQ(cards.at(i).frame, expected.at(i % 4));
        }
        EXPECT_EQ(model.view(), (CanvasView { .offset = { 300, 72 }, .zoom = 0.58 }));
        // The view counts as placed, which is what keeps a later reconcile from choosing another
        // one; the next test relies on it.
        EXPECT_TRUE(model.placedView());
        EXPECT_EQ(model.filesSupported(), true);
        EXPECT_EQ(fieldList(model.knownBoards(), &PlatformBoard::id), fieldList(BoardSamples::boards(), &PlatformBoard::id));
        // In-memory storage keeps a sample board's layout away from the user's own saved boards.
        EXPECT_TRUE(model.storage().inMemory());
    }
}

TEST_F(BoardSamplesTest, APlacedViewStaysWhenTheCardsAreReconciledAndSeedingAgainReplacesTheModel)
{
    const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    const QString launch = BoardSamples::boards().first().id;
    BoardModel &first = BoardSamples::seedBoard(launch, *platform, BoardSamples::launchWeekAgents(), 0.58,
        CanvasPoint { 300, 72 }, std::nullopt, false);
    // The platform lists eight agents, but the board was seeded with four. Reconciling must
    // neither add cards for the others nor move the view that was set by hand.
    first.reconcile(platform->agents(), std::nullopt, true);
    EXPECT_EQ(first.layout().cards.size(), 4);
    EXPECT_EQ(first.view(), (CanvasView { .offset = { 300, 72 }, .zoom = 0.58 }));
    EXPECT_EQ(first.filesSupported(), false);

    // The recorder below captures this list by reference, so writes on the second model may run
    // only while the list is in scope.
    QStringList logged;
    // The same board id again, this time with no agents, so the four cards of the first model
    // would show at once if anything were carried over.
    BoardModel &second = BoardSamples::seedBoard(launch, *platform, {}, 1.0, CanvasPoint { 0, 0 },
        BoardWrites::recorded([&](const QString &line) { logged.append(line); }), true);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(BoardModel::seeded(launch), &second);
    EXPECT_TRUE(second.layout().cards.isEmpty());
    // A recorded write finishes with no value and leaves one line of text behind. Taking an agent
    // off its board passes no board id, which is logged as the word "none".
    EXPECT_EQ(runTask(second.writes().setBoard(u"agt-0000000000b1"_s, std::nullopt)), std::nullopt);
    EXPECT_EQ(logged, QStringList { u"board agt-0000000000b1 none"_s });
}

// Leaves out the last board, the first, none, and an id that is not in the list. The unknown id
// must change nothing.
TEST_F(BoardSamplesTest, TheShellListsTheSampleBoardsButTheOneLeftOut)
{
    struct Row
    {
        std::optional<QString> except;
        QStringList listed;
    };
    const QStringList all { u"brd-0000000000a1"_s, u"brd-0000000000a2"_s, u"brd-0000000000a3"_s,
        u"brd-0000000000a4"_s };
    const Row rows[] = {
        { std::nullopt, all },
        { u"brd-0000000000a4"_s, all.mid(0, 3) },
        { u"brd-0000000000a1"_s, all.mid(1) },
        { u"brd-000000000099"_s, all },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.except.value_or(u"(none)"_s).toStdString());
        SampleShell sample;
        BoardsModel &boards = sample.shell->boards();
        BoardSamples::seedShell(*sample.shell);
        // Opening a board sets the last one used, and the assertion below proves that it did.
        // Without this step, the empty value expected after the second seeding would show nothing
        // about seeding clearing it.
        boards.opened(u"brd-0000000000a2"_s);
        ASSERT_EQ(boards.last(), u"brd-0000000000a2"_s);
        BoardSamples::seedShell(*sample.shell, row.except);
        EXPECT_TRUE(boards.seeded());
        EXPECT_TRUE(boards.support().isPresent());
        EXPECT_EQ(fieldList(boards.support().boards(), &PlatformBoard::id), row.listed);
        EXPECT_FALSE(boards.last());
        // No board was seeded: every listed board is the sample one, with no cards.
        for (const PlatformBoard &listed : boards.support().boards()) {
            EXPECT_TRUE(BoardSamples::boards().contains(listed));
            EXPECT_TRUE(listed.layout.cards.isEmpty());
        }
    }
}

// A seeded board is listed with its cards and version, while its neighbours stay plain samples.
// The board is seeded before the shell, so its model already exists when the list is filled.
TEST_F(BoardSamplesTest, TheShellListsASeededBoardAsItsModelHoldsIt)
{
    SampleShell sample;
    const QString launch = BoardSamples::boards().first().id;
    BoardModel &model = BoardSamples::seedBoard(launch, *sample.platform, BoardSamples::launchWeekAgents(), 0.58,
        CanvasPoint { 300, 72 }, std::nullopt, true);
    BoardSamples::seedShell(*sample.shell);
    const QList<PlatformBoard> listed = sample.shell->boards().support().boards();
    ASSERT_EQ(listed.size(), 4);
    // Compares the whole board with the one the model holds. The sample of the same id has no
    // cards, so a list filled from the samples alone would fail here.
    EXPECT_EQ(listed.at(0), *model.board());
    EXPECT_EQ(listed.at(0).layout.cards.size(), 4);
    EXPECT_EQ(listed.at(0).layoutVersion, 3);
    EXPECT_EQ(listed.at(3), BoardSamples::boards().at(3));
}

TEST_F(BoardSamplesTest, SeedingStoresFillsTheLaunchWeekAgentsAlone)
{
    const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    BoardSamples::seedStores(*platform, BoardSamples::lines());
    // Goes through every agent of the platform, not just those with lines, so a store registered
    // for an agent without lines is caught as well.
    for (const PlatformAgent &agent : platform->agents()) {
        SCOPED_TRACE(agent.id.toStdString());
        const std::shared_ptr<ConversationStore> store = ConversationStore::registered(u"agent:"_s + agent.id);
        const bool launchWeek = BoardSamples::lines().contains(agent.id);
        // Fatal on a mismatch, so past the null check below the store is known to exist and to
        // belong to an agent with lines.
        ASSERT_EQ(bool(store), launchWeek);
        if (!store)
            continue;
        EXPECT_TRUE(store->isSeeded());
        // Asking a seeded store to connect must have no effect: it stays unconnected and keeps the
        // items it was seeded with.
        store->connect();
        EXPECT_FALSE(store->connected());
        EXPECT_FALSE(store->model().current().isEmpty());
    }
    EXPECT_EQ(BoardSamples::lines().size(), 4);
}

TEST_F(BoardSamplesTest, ASeededStoreSkipsALineThatDoesNotDecode)
{
    const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    const QString frontend = BoardSamples::frontend().id;
    const BoardSamples::Lines good = BoardSamples::lines().value(frontend);
    BoardSamples::seedStores(*platform, { { frontend, good } });
    // A copy of the items, taken before the same key is seeded again, so the later comparison does
    // not depend on the first store.
    const QList<ConversationItem> clean = ConversationStore::registered(u"agent:"_s + frontend)->model().current();

    BoardSamples::Lines spoiled = good;
    // Cut off in the middle of an object. Both bad lines go between good ones, so a reader that
    // stopped at the first failure would lose the items after it and the comparison would fail.
    spoiled.insert(2, QByteArrayLiteral("{\"type\":\"event\",\"event\":"));
    // The first insertion has already moved the rest along by one, so this line lands right after
    // the good line that was at index 2.
    spoiled.insert(4, QByteArrayLiteral("not a line"));
    BoardSamples::seedStores(*platform, { { frontend, spoiled } });
    EXPECT_EQ(ConversationStore::registered(u"agent:"_s + frontend)->model().current(), clean);
    // Rules out the case where the two results are equal only because both are empty.
    EXPECT_FALSE(clean.isEmpty());
}

TEST_F(BoardSamplesTest, EveryLineIsCompactJSONInTheProtocolsKeyOrder)
{
    // Collects the named sets and the per-agent ones in one list, so the same checks run on each.
    // The agent sets are named by agent id, which is the key looked up in lastAbove.
    const QList<std::pair<QByteArray, BoardSamples::Lines>> sets = [] {
        QList<std::pair<QByteArray, BoardSamples::Lines>> made {
            { "restarted", BoardSamples::restartedLines() },
            { "working", BoardSamples::workingLines() },
            { "lastTurn", BoardSamples::lastTurnLines() },
            { "workingLong", BoardSamples::workingLongLines() },
            { "archived", BoardSamples::archivedLines() },
        };
        const QMap<QString, BoardSamples::Lines> lines = BoardSamples::lines();
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            made.append({ it.key().toUtf8(), it.value() });
        return made;
    }();
    // How far a state line's "last" may stand above the highest event number in the same set. A
    // set not named here gets 0 from value(), so there the two must be equal. For the two agents
    // named, a highest event of 3 would need a "last" of 4.
    const QMap<QByteArray, qint64> lastAbove { { BoardSamples::frontend().id.toUtf8(), 1 },
        { BoardSamples::reviewer().id.toUtf8(), 1 } };
    for (const auto &[name, lines] : sets) {
        SCOPED_TRACE(name.toStdString());
        qint64 highest = 0;
        // Stays empty for a set without a state line, and the comparison after the loop is then
        // skipped. If a set has several state lines, the final one counts.
        std::optional<qint64> last;
        for (const QByteArray &line : lines) {
            SCOPED_TRACE(line.toStdString());
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError);
            // The stream is split into lines, so a raw line feed inside one would cut the message
            // in two.
            EXPECT_FALSE(line.contains('\n'));
            EXPECT_TRUE(ConversationWire::decode(line));
            const QJsonObject object = document.object();
            if (object.value(u"type"_s) == u"event"_s)
                highest = std::max(highest, qint64(object.value(u"event"_s).toObject().value(u"n"_s).toInteger()));
            if (object.value(u"type"_s) == u"state"_s)
                last = object.value(u"state"_s).toObject().value(u"last"_s).toInteger();
        }
        if (last) {
            EXPECT_EQ(*last, highest + lastAbove.value(name));
        }
    }

    // Whole lines, byte for byte: key order, "/" and every typographic character as written.
    struct Row
    {
        // A copy: lines() hands out a new map each time, gone by the end of the row's line.
        QByteArray line;
        const char *bytes;
    };
    // Some literals are split right after a hex escape because an escape takes in as many hex
    // digits as follow it. Written together, \x92 and 14 would be read as one oversized escape
    // instead of a byte and two digits. Keep the split when editing these rows.
    const Row rows[] = {
        { BoardSamples::restartedLines().at(0),
            R"({"type":"state","state":{"protocol":1,"agent":{"id":"x","name":"Codex"},"holder":"chat","turn":"running","approval":null,"commands":[],"last":3}})" },
        { BoardSamples::restartedLines().at(1),
            "{\"type\":\"event\",\"event\":{\"n\":1,\"at\":\"2026-10-14T12:00:00.000Z\",\"kind\":\"user\",\"text\":"
            "\"Chart last week\xe2\x80\x99s signups by plan.\"}}" },
        { BoardSamples::workingLines().at(4),
            "{\"type\":\"event\",\"event\":{\"n\":4,\"at\":\"2026-10-14T12:00:00.000Z\",\"kind\":\"tool\",\"id\":\"w2\","
            "\"tool\":\"edit\",\"title\":\"Edit src/board/sync.ts  +96 \xe2\x88\x92" "14\",\"status\":\"done\","
            "\"summary\":\"Edit src/board/sync.ts  +96 \xe2\x88\x92" "14\"}}" },
        { BoardSamples::workingLines().at(6),
            "{\"type\":\"event\",\"event\":{\"n\":6,\"at\":\"2026-10-14T12:00:00.000Z\",\"kind\":\"tool\",\"id\":\"w4\","
            "\"tool\":\"execute\",\"title\":\"`npm test -- --watch=false src/board`\",\"status\":\"running\","
            "\"summary\":\"`npm test -- --watch=false src/board`\"}}" },
        { BoardSamples::workingLines().at(7),
            "{\"type\":\"models\",\"models\":[{\"id\":\"default\",\"name\":\"Default (recommended)\",\"description\":"
            "\"Opus 4.7 \xc2\xb7 Most capable for complex work\"}],\"current\":\"default\"}" },
        { BoardSamples::workingLines().at(8), R"({"type":"usage","context":{"used":84000,"size":200000}})" },
        { BoardSamples::lastTurnLines().at(7),
            R"({"type":"event","event":{"n":7,"at":"2026-10-14T12:04:02.000Z","kind":"turn","state":"ended"}})" },
        { BoardSamples::workingLongLines().at(3),
            "{\"type\":\"event\",\"event\":{\"n\":3,\"at\":\"2026-10-14T12:00:00.000Z\",\"kind\":\"tool\",\"id\":\"l1\","
            "\"tool\":\"edit\",\"title\":\"Edit 14 files\",\"status\":\"done\",\"summary\":\"Edited 14 files +1204 "
            "\xe2\x88\x92" "987\"}}" },
        { BoardSamples::lines().value(BoardSamples::docs().id).at(1),
            "{\"type\":\"event\",\"event\":{\"n\":2,\"at\":\"2026-10-14T12:00:00.000Z\",\"kind\":\"message\",\"text\":"
            "\"Done. The README and the changelog both say 3\xc3\x97 and 9\xc3\x97 now.\"}}" },
        { BoardSamples::lines().value(BoardSamples::reviewer().id).at(3),
            R"({"type":"event","event":{"n":3,"at":"2026-10-14T12:00:00.000Z","kind":"approval","approval":{"id":"ap1","title":"Run a command?","detail":"git push origin pricing","options":[{"id":"once","label":"Allow once","kind":"allow_once"},{"id":"always","label":"Always allow","kind":"allow_always"},{"id":"deny","label":"Decline","kind":"reject_once"}]}}})" },
    };
    // Compares raw bytes, not parsed JSON, since parsing would hide a change in key order, spacing
    // or escaping.
    for (const Row &row : rows)
        EXPECT_EQ(row.line, QByteArray(row.bytes));
    // The archived history and the docs writer's set start without a state line.
    EXPECT_FALSE(BoardSamples::archivedLines().first().startsWith(R"({"type":"state")"));
    EXPECT_FALSE(BoardSamples::lines().value(BoardSamples::docs().id).first().startsWith(R"({"type":"state")"));
}

// The defaults are checked first, then that lists passed in replace them instead of being added to
// them.
TEST_F(BoardSamplesTest, ThePlatformHoldsTheEightAgentsOrWhatItIsGiven)
{
    const std::unique_ptr<PlatformModel> plain = BoardSamples::platform();
    EXPECT_EQ(fieldList(plain->agents(), &PlatformAgent::id),
        (QStringList { u"agt-0000000000b1"_s, u"agt-0000000000b2"_s, u"agt-0000000000b3"_s, u"agt-0000000000b4"_s,
            u"agt-0000000000b5"_s, u"agt-0000000000c1"_s, u"agt-0000000000c2"_s, u"agt-0000000000c3"_s }));
    EXPECT_EQ(plain->devices(), QList<PlatformDevice> { BoardSamples::device() });
    EXPECT_TRUE(plain->seeded());
    EXPECT_FALSE(plain->localDefaults());
    ASSERT_EQ(plain->profiles().size(), 6);
    for (qsizetype i = 0; i < 6; ++i) {
        // Versions count from 1 in list order, so the profile at index 0 has version 1 and the
        // sixth has version 6. Inserting a profile in the middle renumbers those after it.
        EXPECT_EQ(plain->profiles().at(i).version, i + 1);
        EXPECT_EQ(plain->profiles().at(i).id, BoardSamples::profiles().at(i).id());
    }
    EXPECT_EQ(BoardSamples::profiles().at(2).runtimeType(), u"opencode"_s);
    EXPECT_EQ(plain->support().runtimes(), PlatformSamples::runtimes());
    EXPECT_EQ(plain->moves()->supports, QList<MoveCapability::Support> { MoveCapability::Support(u"managed"_s) });
    EXPECT_EQ(BoardSamples::reviewer().state, PlatformAgentState::waitingUser);
    EXPECT_EQ(BoardSamples::backend().move->step, PlatformMove::Step(u"fenced"_s));

    PlatformDevice other = BoardSamples::device();
    // A new id makes this device differ from the default one, so the check below can tell which of
    // the two the platform holds.
    other.id = u"dev-00000000000c"_s;
    const std::unique_ptr<PlatformModel> given
        = BoardSamples::platform(QList<PlatformAgent> { BoardSamples::docs() }, QList<PlatformDevice> { other });
    EXPECT_EQ(given->agents(), QList<PlatformAgent> { BoardSamples::docs() });
    EXPECT_EQ(given->devices(), QList<PlatformDevice> { other });
}

TEST_F(BoardSamplesTest, ThisComputerIsReadyWithTheAccountsOneComputer)
{
    const std::unique_ptr<ThisMacModel> model = BoardSamples::thisMac();
    EXPECT_TRUE(model->seeded());
    EXPECT_EQ(model->status(), LocationSamples::ready());
    EXPECT_EQ(model->device(), BoardSamples::device());
    EXPECT_EQ(model->devices(), QList<PlatformDevice> { BoardSamples::device() });
    EXPECT_TRUE(model->grants().isEmpty());
    // This name has a straight apostrophe, while the account's device name below has a typographic
    // one and is shorter. They are two separate strings and must not be merged.
    EXPECT_EQ(model->macName(), u"Ensel's MacBook Pro"_s);
    EXPECT_EQ(BoardSamples::device().name, u"Ensel\u2019s Mac"_s);
}

TEST_F(BoardSamplesTest, TheFixedInstantsReadTheSameInEveryZone)
{
    // One zone at UTC and one many hours ahead of it, so an instant built from local time would
    // read differently in the second pass.
    for (const char *zone : { "UTC", "Pacific/Auckland" }) {
        SCOPED_TRACE(zone);
        // Must be a named object that lives to the end of the pass; an unnamed one would be
        // destroyed at the end of its own statement, before the instants are read.
        const ScopedTimeZone inZone(zone);
        const QList<PlatformMove::StepRecord> steps = LocationSamples::steps({ PlatformMove::Step(u"checked"_s) });
        EXPECT_EQ(LocationSamples::now().toString(Qt::ISODate), u"2026-10-10T00:00:00Z"_s);
        // Two minutes before midnight falls on the previous day, so both the date and the time are
        // put to the test.
        EXPECT_EQ(steps.at(0).at->toString(Qt::ISODate), u"2026-10-09T23:58:00Z"_s);
        EXPECT_EQ(BoardSamples::now(), LocationSamples::now());
        EXPECT_EQ(BoardSamples::frontend().updatedAt->toString(Qt::ISODate), u"2026-10-09T23:58:00Z"_s);
        // The events' stamp is the instant the working turn began.
        EXPECT_EQ(BoardSamples::workingStarted().toString(Qt::ISODateWithMs), u"2026-10-14T12:00:00.000Z"_s);
        EXPECT_TRUE(BoardSamples::workingLines().at(1).contains(R"("at":"2026-10-14T12:00:00.000Z")"));
    }
}

TEST_F(BoardSamplesTest, ItsModelsReachNoServiceAndWriteNoSetting)
{
    // Declared first, so it is in place before the sample models are built and is destroyed after
    // them.
    SeededTripwire tripwire;
    SampleShell sample;
    BoardModel &board = BoardSamples::seedBoard(BoardSamples::boards().first().id, *sample.platform,
        BoardSamples::launchWeekAgents(), 0.58, CanvasPoint { 300, 72 }, std::nullopt, true);
    BoardSamples::seedStores(*sample.platform, BoardSamples::lines());
    BoardSamples::seedShell(*sample.shell);

    tripwire.exercise(*sample.platform);
    tripwire.exercise(*sample.thisMac);
    // Passes the platform's listed ids, where the earlier reconcile passed none, so the board also
    // goes through this path without a request or a written setting.
    board.reconcile(sample.platform->agents(), sample.platform->listedAgentIDs(), true);
    sample.shell->boards().opened(BoardSamples::boards().first().id);
    // The pointer is used unchecked, which holds only because seedStores above has registered a
    // store for each of these agents.
    for (const PlatformAgent &agent : BoardSamples::launchWeekAgents())
        ConversationStore::registered(u"agent:"_s + agent.id)->connect();

    // Read after the models have been exercised, because building them alone would not show what
    // an opened board or a connect call does.
    EXPECT_TRUE(tripwire.fake.requests().isEmpty());
    EXPECT_EQ(tripwire.written(), QStringList {});
    for (const PlatformAgent &agent : BoardSamples::launchWeekAgents())
        EXPECT_FALSE(ConversationStore::registered(u"agent:"_s + agent.id)->connected());
    EXPECT_EQ(sample.shell->boards().support().boards().size(), 4);
}

} // namespace
} // namespace quenby::test
