#include "Ports/LookUpBudget.h"

#include "Support/RunTask.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::spinFor;

namespace {

// A name server that never answers names beginning "held-" until the test lets them go, and
// answers every other name at once. Shared with the look-up threads, which may outlive a test.
struct NeverAnswering
{
    std::mutex lock;
    std::condition_variable wake;
    bool letGo = false;
    int holding = 0;
    QStringList asked;

    HostLookUps::Resolver resolver(const std::shared_ptr<NeverAnswering> &self)
    {
        return [self](const QString &name) {
            std::unique_lock held(self->lock);
            self->asked.append(name);
            if (name.startsWith(u"held-"_s)) {
                ++self->holding;
                self->wake.wait(held, [&] { return self->letGo; });
                --self->holding;
            }
            return QList<QHostAddress> { QHostAddress(u"93.184.216.34"_s) };
        };
    }
    int holdingNow()
    {
        const std::lock_guard held(lock);
        return holding;
    }
    void release()
    {
        const std::lock_guard held(lock);
        letGo = true;
        wake.notify_all();
    }
};

struct ReleasedAtEnd
{
    std::shared_ptr<NeverAnswering> server = std::make_shared<NeverAnswering>();
    ~ReleasedAtEnd() { server->release(); }
};

TEST(LookUpBudgetTest, AnAskersNamesThatNeverAnswerHoldOnlyItsOwnShare)
{
    const ReleasedAtEnd world;
    LookUpBudget page(2, 60, world.server->resolver(world.server));
    LookUpBudget other(2, 60, world.server->resolver(world.server));
    QList<QFuture<QList<QHostAddress>>> held;
    for (int i = 0; i < 62; ++i)
        held.append(page.lookUp(u"held-%1.test"_s.arg(i)));
    ASSERT_TRUE(spinFor([&] { return world.server->holdingNow() == 2; }));
    EXPECT_EQ(page.outstanding(), 62);

    // Past its line, a name ends at once with no answer.
    const QFuture<QList<QHostAddress>> refused = page.lookUp(u"held-refused.test"_s);
    EXPECT_TRUE(refused.isFinished());
    EXPECT_EQ(refused.resultCount(), 0);

    // Another asker's name is answered while the page's names still wait.
    const QFuture<QList<QHostAddress>> answered = other.lookUp(u"free.test"_s);
    ASSERT_TRUE(spinFor([&] { return answered.isFinished(); }));
    ASSERT_EQ(answered.resultCount(), 1);
    EXPECT_EQ(answered.result(), QList<QHostAddress> { QHostAddress(u"93.184.216.34"_s) });
    EXPECT_EQ(world.server->holdingNow(), 2);
    EXPECT_FALSE(held.first().isFinished());

    // Once the name server answers, every name in the line is asked in turn and answered.
    world.server->release();
    for (const QFuture<QList<QHostAddress>> &future : std::as_const(held))
        ASSERT_TRUE(spinFor([&] { return future.isFinished(); }));
    EXPECT_TRUE(std::all_of(held.cbegin(), held.cend(), [](const auto &future) { return future.resultCount() == 1; }));
    EXPECT_TRUE(spinFor([&] { return page.outstanding() == 0; }));
}

TEST(LookUpBudgetTest, ABudgetThatGoesEndsItsWaitingNamesUnanswered)
{
    const ReleasedAtEnd world;
    QList<QFuture<QList<QHostAddress>>> asked;
    {
        LookUpBudget budget(1, 8, world.server->resolver(world.server));
        for (int i = 0; i < 4; ++i)
            asked.append(budget.lookUp(u"held-%1.test"_s.arg(i)));
        ASSERT_TRUE(spinFor([&] { return world.server->holdingNow() == 1; }));
    }
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(asked.at(i).isFinished());
        EXPECT_EQ(asked.at(i).resultCount(), 0);
    }
    // The one running finishes on its thread, heard by nobody but its future.
    world.server->release();
    ASSERT_TRUE(spinFor([&] { return asked.first().isFinished(); }));
    EXPECT_EQ(asked.first().resultCount(), 1);
    const std::lock_guard held(world.server->lock);
    EXPECT_EQ(world.server->asked, QStringList { u"held-0.test"_s });
}

} // namespace
