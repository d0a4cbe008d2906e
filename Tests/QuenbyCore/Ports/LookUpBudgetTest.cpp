#include "Ports/LookUpBudget.h"

#include "Fakes/AgentWeb/HeldNameServer.h"

#include "Support/RunTask.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::spinFor;

namespace {

using quenby::test::HeldNameServer;

struct ReleasedAtEnd
{
    std::shared_ptr<HeldNameServer> server = std::make_shared<HeldNameServer>(QHostAddress(u"93.184.216.34"_s));
    ~ReleasedAtEnd() { server->release(); }
};

TEST(LookUpBudgetTest, AnAskersNamesThatNeverAnswerHoldOnlyItsOwnShare)
{
    const ReleasedAtEnd world;
    LookUpBudget page(2, 60, HeldNameServer::resolver(world.server));
    LookUpBudget other(2, 60, HeldNameServer::resolver(world.server));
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
        LookUpBudget budget(1, 8, HeldNameServer::resolver(world.server));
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

// An asker that asks again as it hears an answer (a page's next names, once the last of its
// names answered) finds the slot that answer left: the look-up frees it before it is heard.
TEST(LookUpBudgetTest, AnAnswerIsHeardOnlyOnceItsSlotIsFree)
{
    const ReleasedAtEnd world;
    LookUpBudget budget(1, 0, HeldNameServer::resolver(world.server));
    QFuture<QList<QHostAddress>> next;
    QFuture<void> heard = budget.lookUp(u"held-first.test"_s).then(QtFuture::Launch::Sync, [&](const QList<QHostAddress> &) {
        next = budget.lookUp(u"next.test"_s);
    });
    ASSERT_TRUE(spinFor([&] { return world.server->holdingNow() == 1; }));
    world.server->release(u"held-first.test"_s);
    ASSERT_TRUE(spinFor([&] { return heard.isFinished(); }));
    ASSERT_TRUE(spinFor([&] { return next.isFinished(); }));
    EXPECT_EQ(next.resultCount(), 1) << "the next name was refused as if the first still ran";
    EXPECT_TRUE(spinFor([&] { return budget.outstanding() == 0; }));
}

// Names whose askers went (a tunnel that closed, a preview that ended) take no place in line
// and are never asked of the name server.
TEST(LookUpBudgetTest, ANameWhoseAskerWentIsNeverAsked)
{
    const ReleasedAtEnd world;
    LookUpBudget budget(1, 4, HeldNameServer::resolver(world.server));
    const QFuture<QList<QHostAddress>> running = budget.lookUp(u"held-running.test"_s);
    ASSERT_TRUE(spinFor([&] { return world.server->holdingNow() == 1; }));
    QList<QFuture<QList<QHostAddress>>> abandoned;
    for (int i = 0; i < 4; ++i) {
        abandoned.append(budget.lookUp(u"gone-%1.test"_s.arg(i)));
        abandoned.last().cancel();
    }
    EXPECT_EQ(budget.outstanding(), 1);

    // A full line of abandoned names refuses nobody.
    const QFuture<QList<QHostAddress>> wanted = budget.lookUp(u"wanted.test"_s);
    EXPECT_FALSE(wanted.isFinished());
    world.server->release();
    ASSERT_TRUE(spinFor([&] { return wanted.isFinished(); }));
    EXPECT_EQ(wanted.resultCount(), 1);
    EXPECT_TRUE(spinFor([&] { return budget.outstanding() == 0; }));
    for (const QFuture<QList<QHostAddress>> &future : std::as_const(abandoned))
        EXPECT_TRUE(future.isFinished());
    const std::lock_guard held(world.server->lock);
    EXPECT_EQ(world.server->asked, (QStringList { u"held-running.test"_s, u"wanted.test"_s }));
}

// A page that fills its whole share never holds what the person asked for: the person's name
// runs in a slot of its own, and past that goes before the page's names, the newest of which
// makes room for it in a full line.
TEST(LookUpBudgetTest, WhatThePersonAskedForGoesFirst)
{
    const ReleasedAtEnd world;
    LookUpBudget budget(1, 3, HeldNameServer::resolver(world.server));
    QList<QFuture<QList<QHostAddress>>> page;
    for (int i = 0; i < 4; ++i)
        page.append(budget.lookUp(u"held-page-%1.test"_s.arg(i)));
    ASSERT_TRUE(spinFor([&] { return world.server->holdingNow() == 1; }));
    EXPECT_TRUE(budget.lookUp(u"held-page-refused.test"_s).isFinished());

    const QFuture<QList<QHostAddress>> typed = budget.lookUp(u"typed.test"_s, LookUpBudget::Asker::person);
    ASSERT_TRUE(spinFor([&] { return typed.isFinished(); }));
    EXPECT_EQ(typed.resultCount(), 1);

    // The person's own slot held, the next name of the person's waits first in line.
    const QFuture<QList<QHostAddress>> slow = budget.lookUp(u"held-person.test"_s, LookUpBudget::Asker::person);
    ASSERT_TRUE(spinFor([&] { return world.server->holdingNow() == 2; }));
    const QFuture<QList<QHostAddress>> again = budget.lookUp(u"typed-again.test"_s, LookUpBudget::Asker::person);
    EXPECT_FALSE(again.isFinished());
    ASSERT_TRUE(page.last().isFinished()) << "the page's newest name made room";
    EXPECT_EQ(page.last().resultCount(), 0);
    EXPECT_EQ(budget.outstanding(), 5);
    world.server->release(u"held-person.test"_s);
    ASSERT_TRUE(spinFor([&] { return again.isFinished(); }));
    EXPECT_EQ(again.resultCount(), 1);
    EXPECT_FALSE(page.at(1).isFinished()) << "the page's names waited behind the person's";
}

} // namespace
