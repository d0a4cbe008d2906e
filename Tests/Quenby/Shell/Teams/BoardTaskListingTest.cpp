/*
 * Checks the loop that reads a board's task listing from the platform, keeps the tasks and passes
 * the waiting counts to the board's lines model. A fake boards area answers the requests, and
 * virtual sleeps stand for the ten-second period, so a test moves time by hand and spins the event
 * loop until the read has ended. Failed reads, a platform without listings, hiding, and seeded or
 * signed-out models are told apart by the number of requests sent and by whether the loop still
 * runs.
 */
#include "Shell/Teams/BoardTaskListing.h"

#include "Shell/Teams/Lines/BoardLinesModel.h"

#include "Quenby/Shell/PlatformModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kListedBoard = u"brd-0000000000a1"_s;
const QString kListedPath = u"GET /v1/platform/boards/brd-0000000000a1/tasks"_s;

QJsonObject listingOf(const QString &task, const QString &waitingAgent, int count)
{
    return QJsonObject {
        { u"tasks"_s,
            QJsonArray { QJsonObject { { u"id"_s, task }, { u"from"_s, u"agt-0000000000b1"_s },
                { u"to"_s, u"agt-0000000000b2"_s }, { u"title"_s, u"Review"_s }, { u"state"_s, u"working"_s },
                { u"createdAt"_s, u"2026-03-01T10:00:00Z"_s } } } },
        { u"waiting"_s, QJsonArray { QJsonObject { { u"agent"_s, waitingAgent }, { u"count"_s, count } } } },
    };
}

class BoardTaskListingTest : public PlatformModelFixture
{
public:
    BoardTaskListingTest()
    {
        boardsArea.putBoard(QJsonObject { { u"id"_s, kListedBoard }, { u"name"_s, u"Listed"_s } });
        boardsArea.setListing(kListedBoard, listingOf(u"task-000000a1"_s, u"agt-0000000000b2"_s, 2));
    }
    // The listing holds a reference to the lines model, so it must go before the shared lines
    // models are reset.
    ~BoardTaskListingTest() override
    {
        listing.reset();
        BoardLinesModel::resetForTests();
    }

    // Builds a fresh platform model, lines model and listing, in that order because each is made
    // from the one before. The old listing is destroyed first, so a reference returned by an
    // earlier call must not be used afterwards.
    BoardTaskListing &make(bool seeded = false)
    {
        PlatformModel::Services made = services();
        made.seeded = seeded;
        listing.reset();
        BoardLinesModel::resetForTests();
        PlatformModelFixture::make(std::move(made));
        lines = &BoardLinesModel::model(kListedBoard, *model);
        listing = std::make_unique<BoardTaskListing>(*model, *lines);
        return *listing;
    }

    [[nodiscard]] qsizetype reads() const { return sentCount(kListedPath); }

    // Moves the virtual time on by one period and lets the loop read and sleep again.
    void nextPeriod()
    {
        // The count is taken before time moves, or a quick read could already have added its sleep
        // and the wait would never end. A failed ASSERT here leaves only this helper, not the test
        // that called it.
        const qsizetype before = sleeps.asked().size();
        sleeps.advance(std::chrono::seconds(10));
        // However long the read takes on a busy machine: the next sleep is the end of the period.
        ASSERT_TRUE(spinFor([&] { return sleeps.asked().size() > before; }));
    }

    BoardLinesModel *lines = nullptr;
    std::unique_ptr<BoardTaskListing> listing;
};

} // namespace

TEST_F(BoardTaskListingTest, TheListingIsReadAtOnceAndEveryTenSecondsAndFillsTheWaitingCounts)
{
    BoardTaskListing &tasks = make();
    tasks.show();
    // A sleeping loop means the first read has ended, so its results can be checked without a
    // race.
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 1; }));
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(sleeps.asked(), QList<std::chrono::milliseconds> { std::chrono::seconds(10) });
    ASSERT_TRUE(tasks.listedTasks());
    ASSERT_EQ(tasks.listedTasks()->size(), 1);
    EXPECT_EQ(tasks.listedTasks()->first().task, u"task-000000a1"_s);
    EXPECT_EQ(lines->waiting(), (QHash<QString, qint64> { { u"agt-0000000000b2"_s, 2 } }));

    boardsArea.setListing(kListedBoard, listingOf(u"task-000000a2"_s, u"agt-0000000000b1"_s, 1));
    nextPeriod();
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(tasks.listedTasks()->first().task, u"task-000000a2"_s);
    EXPECT_EQ(lines->waiting(), (QHash<QString, qint64> { { u"agt-0000000000b1"_s, 1 } }));

    // An undecodable listing, or a refused one, keeps the last and tries again.
    boardsArea.malform(FakeBoardsArea::Route::tasks, "{not json");
    nextPeriod();
    boardsArea.refuse(FakeBoardsArea::Route::tasks, 500, u"internal"_s);
    nextPeriod();
    // Failed requests count too: two good reads, one undecodable and one refused make 4.
    EXPECT_EQ(reads(), 4);
    EXPECT_EQ(tasks.listedTasks()->first().task, u"task-000000a2"_s);
    EXPECT_EQ(lines->waiting(), (QHash<QString, qint64> { { u"agt-0000000000b1"_s, 1 } }));
    EXPECT_TRUE(tasks.running());
}

TEST_F(BoardTaskListingTest, APlatformWithoutListingsStopsTheLoopForGood)
{
    BoardTaskListing &tasks = make();
    tasks.show();
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 1; }));
    boardsArea.setListingDeployed(false);
    sleeps.advance(std::chrono::seconds(10));
    ASSERT_TRUE(spinFor([&] { return !tasks.running(); }));
    EXPECT_EQ(reads(), 2);
    // Unlike a failed read, which keeps the last listing, a platform without listings clears it,
    // and the loop ends instead of sleeping again.
    EXPECT_EQ(tasks.listedTasks(), std::nullopt);
    for (int i = 0; i < 3; ++i) {
        sleeps.advance(std::chrono::seconds(10));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(sleeps.sleeping(), 0);

    // A newly delivered turn still reads once; the first count only sets the mark.
    boardsArea.setListingDeployed(true);
    tasks.delivered(3);
    tasks.delivered(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(reads(), 2);
    tasks.delivered(4);
    ASSERT_TRUE(spinFor([&] { return tasks.listedTasks().has_value(); }));
    EXPECT_EQ(reads(), 3);
    // The single read brought the listing back but did not start the loop again.
    EXPECT_FALSE(tasks.running());
}

TEST_F(BoardTaskListingTest, HidingStopsTheLoopAndASeededOrSignedOutPlatformReadsNothing)
{
    BoardTaskListing &tasks = make();
    tasks.show();
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 1; }));
    tasks.hide();
    ASSERT_TRUE(spinFor([&] { return sleeps.sleeping() == 0; }));
    sleeps.advance(std::chrono::seconds(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(reads(), 1);
    // Shown again, it reads again.
    tasks.show();
    ASSERT_TRUE(spinFor([&] { return reads() == 2; }));
    tasks.hide();

    BoardTaskListing &seeded = make(true);
    seeded.show();
    EXPECT_FALSE(seeded.running());
    EXPECT_FALSE(runTask(seeded.readTasks()));

    user.reset();
    BoardTaskListing &signedOut = make();
    signedOut.show();
    ASSERT_TRUE(spinFor([&] { return !signedOut.running(); }));
    EXPECT_FALSE(runTask(signedOut.readTasks()));
    // The count runs on across all three listings: the first one read twice, once for each show(),
    // and the seeded and signed-out ones added nothing.
    EXPECT_EQ(reads(), 2);
}
