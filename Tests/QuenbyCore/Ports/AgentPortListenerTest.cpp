/*
 * Starts two listeners and checks that AgentPortListener::listensOn, which is asked without an
 * instance, follows the lifetime of each.
 */
#include "Ports/AgentPortListener.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A forward knows its siblings by the ports they listen on, while they listen.
TEST(AgentPortListenerTest, AListenersPortCountsAsOursOnlyWhileItListens)
{
    // Port 0 lets the system pick a free port, so the number to ask about is the one listen
    // returns.
    auto first = std::make_unique<AgentPortListener>(0, QUrl(u"wss://platform.example/ports/1"_s), nullptr);
    auto second = std::make_unique<AgentPortListener>(0, QUrl(u"wss://platform.example/ports/2"_s), nullptr);
    QString error;
    const std::optional<quint16> one = first->listen(&error);
    const std::optional<quint16> two = second->listen(&error);
    ASSERT_TRUE(one && two) << error.toStdString();
    EXPECT_TRUE(AgentPortListener::listensOn(*one));
    EXPECT_TRUE(AgentPortListener::listensOn(*two));

    // Destroying the first listener must take its own port out and leave the second's in.
    first.reset();
    EXPECT_FALSE(AgentPortListener::listensOn(*one));
    EXPECT_TRUE(AgentPortListener::listensOn(*two));
    second.reset();
    EXPECT_FALSE(AgentPortListener::listensOn(*two));
}

} // namespace
} // namespace quenby
