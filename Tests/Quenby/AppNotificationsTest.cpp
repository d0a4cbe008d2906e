/*
 * Checks that posts made through the static functions come out of the one shared notifier, and
 * that a named post and an open-session post travel on separate signals.
 */
#include "AppNotifications.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AppNotificationsTest, APostReachesEveryListenerOfTheOneNotifierByName)
{
    EXPECT_EQ(&AppNotifications::shared(), &AppNotifications::shared());
    // A spy records only what is emitted after it connects, so both must exist before the first
    // post. Each has to see both posts.
    QSignalSpy first(&AppNotifications::shared(), &AppNotifications::posted);
    QSignalSpy second(&AppNotifications::shared(), &AppNotifications::posted);
    AppNotifications::post(AppNotifications::replayTour);
    AppNotifications::post(AppNotifications::replayTour);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.at(0).at(0).toString(), u"larkwellReplayTour"_s);
    EXPECT_EQ(second.size(), 2);
}

TEST(AppNotificationsTest, AnOpenSessionCarriesTheAgentIdAndIsNoNamedPost)
{
    QSignalSpy sessions(&AppNotifications::shared(), &AppNotifications::openSessionPosted);
    QSignalSpy named(&AppNotifications::shared(), &AppNotifications::posted);
    AppNotifications::postOpenSession(u"agt-1"_s);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.at(0).at(0).toString(), u"agt-1"_s);
    EXPECT_TRUE(named.isEmpty());
}
