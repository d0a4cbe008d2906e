#include "Board/BoardEndpoints.h"
#include "Board/BoardLayoutSaver.h"
#include "Board/PlatformBoard.h"
#include "Support/ActionTimer.h"

#include "Fakes/Platform/FakeBoardsArea.h"
#include "Support/EndpointTest.h"
#include "Support/ManualActionTimer.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace quenby {
namespace {

using test::runTask;
using test::TestClock;

// One device: its own stored edits, clock and wait, saving to the shared fake platform.
struct LoopbackDevice
{
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<test::ManualActionWait> wait = std::make_shared<test::ManualActionWait>();
    std::unique_ptr<BoardLayoutSaver> saver;

    LoopbackDevice(const QString &board, const CloudHTTPClient &client)
    {
        saver = std::make_unique<BoardLayoutSaver>(board, BoardLayout {},
            BoardLayoutSaver::Services {
                .defaults = defaults,
                .clock = clock,
                .timer = std::make_unique<test::ManualActionTimer>(wait),
                .save = BoardLayoutSaver::savingThrough(client),
                .reconcile = [](const BoardLayout &layout) { return layout; },
            });
    }

    // Reads the account's boards the way the board page does, stamped when the request left.
    void read(const CloudHTTPClient &client)
    {
        const QDateTime sentAt = clock->now();
        const std::optional<QList<PlatformBoard>> boards = runTask(BoardEndpoints::platformBoards(client));
        ASSERT_TRUE(boards.has_value());
        saver->boardListRead(*boards, sentAt);
    }

    // Ends the wait and lets the save (and any save again after a clash) finish.
    void saveNow()
    {
        ASSERT_TRUE(wait->action);
        auto action = std::move(wait->action);
        wait->wait.reset();
        action();
        ASSERT_TRUE(test::spinFor([this] { return !saver->sync().inFlight() && !saver->sync().pending(); }));
    }
};

BoardCard loopbackCard(const char *id, const char *agent, double x)
{
    return BoardCard { QUuid::fromString(QLatin1String(id)), BoardCard::agentKind.toString(),
        QString::fromLatin1(agent), CanvasRect { x, 0, 400, 188 }, {} };
}

class BoardLayoutSaverOverLoopbackTest : public test::EndpointTest
{
};

TEST_F(BoardLayoutSaverOverLoopbackTest, TwoDevicesEditingAtOnceBothKeepTheirEdits)
{
    test::FakeBoardsArea &boards = fake.area<test::FakeBoardsArea>();
    const QString board = boards.addBoard(u"Plans"_s);
    const BoardCard first = loopbackCard("00000000-0000-0000-0000-00000000000a", "agt-00000000000a", 0);
    const BoardCard second = loopbackCard("00000000-0000-0000-0000-00000000000b", "agt-00000000000b", 500);

    LoopbackDevice laptop(board, client());
    LoopbackDevice desktop(board, client());
    laptop.read(client());
    desktop.read(client());
    const qint64 readVersion = desktop.saver->sync().version();

    // Both start from the same empty layout; each adds a card of its own.
    laptop.saver->edit(BoardLayout { { first }, {}, {} });
    desktop.saver->edit(BoardLayout { { second }, {}, {} });
    EXPECT_TRUE(desktop.defaults->value(BoardLayoutSaver::unsavedKey(board)).has_value());

    laptop.saveNow();
    // The desktop's save meets the laptop's newer version, merges over it and saves again.
    desktop.saveNow();

    const std::optional<QList<PlatformBoard>> after = runTask(BoardEndpoints::platformBoards(client()));
    ASSERT_TRUE(after.has_value());
    ASSERT_EQ(after->size(), 1);
    const BoardLayout expected { { first, second }, {}, {} };
    EXPECT_EQ(after->front().layout.cards, expected.cards);
    // Two saves went through: the laptop's and the merged one.
    EXPECT_EQ(after->front().layoutVersion, readVersion + 2);
    EXPECT_EQ(desktop.saver->layout().cards, expected.cards);

    // Three layout saves reached the platform: the laptop's, the clash, and the merged one.
    int layoutSaves = 0;
    for (const test::RecordedRequest &request : fake.requests())
        layoutSaves += request.method == "PATCH" && request.path.endsWith(u"/layout"_s) ? 1 : 0;
    EXPECT_EQ(layoutSaves, 3);

    // The laptop sees the merged layout on its next read; neither keeps unsaved edits.
    laptop.read(client());
    EXPECT_EQ(laptop.saver->layout().cards, expected.cards);
    EXPECT_FALSE(laptop.defaults->value(BoardLayoutSaver::unsavedKey(board)).has_value());
    EXPECT_FALSE(desktop.defaults->value(BoardLayoutSaver::unsavedKey(board)).has_value());
}

} // namespace
} // namespace quenby
