/*
 * Checks that several asks made before the event loop turns lead to a single run, and that the
 * owner's lifetime bounds the work. The callback counts its runs, and processEvents gives the
 * queued run its chance.
 */
#include "Support/QueuedOnce.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace quenby {
namespace {

TEST(QueuedOnceTest, ManyAsksBeforeTheNextEventRunOnceAfterThePresentOne)
{
    QObject owner;
    int runs = 0;
    QueuedOnce once(&owner, [&runs] { ++runs; });
    once.ask();
    once.ask();
    once.ask();
    EXPECT_EQ(runs, 0) << "never inside the event that asked";
    EXPECT_TRUE(once.asked());
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(once.asked());
    once.ask();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2) << "asked again after it ran";
}

TEST(QueuedOnceTest, NothingRunsOnceTheOwnerIsGone)
{
    int runs = 0;
    auto owner = std::make_unique<QObject>();
    QueuedOnce once(owner.get(), [&runs] { ++runs; });
    once.ask();
    // The owner goes while a run is still queued; neither that run nor a later ask may reach the
    // callback.
    owner.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    once.ask();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace quenby
