// The stand-in world's terminals when a shell cannot be given: the stream says the machine has
// no terminal, as the platform does, rather than closing as if a shell had ended at once.

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Support/RunTask.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class FakePlatformWorldShellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakePlatformWorld::seed(fake);
        fake.area<FakeAuthArea>().plantAccessToken(u"tok"_s);
    }

    // The first text frame of the agent's terminal stream.
    QJsonObject firstFrame(QStringView agent)
    {
        QUrl address = fake.origin();
        address.setScheme(u"ws"_s);
        address.setPath(u"/v1/platform/agents/"_s + agent + u"/terminal"_s);
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", "Bearer tok");
        QWebSocket socket;
        QString frame;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&frame](const QString &text) {
            if (frame.isEmpty())
                frame = text;
        });
        socket.open(request);
        EXPECT_TRUE(spinFor([&frame] { return !frame.isEmpty(); })) << agent.toString().toStdString();
        socket.close();
        return QJsonDocument::fromJson(frame.toUtf8()).object();
    }

    FakePlatform fake;
};

TEST_F(FakePlatformWorldShellsTest, AnAgentWhoseShellCannotBeMadeIsRefusedAsHavingNoTerminal)
{
    // A folder under a plain file cannot be made.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QFile plain(scratch.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(FakePlatformWorld::openShells(fake, plain.fileName() + u"/shells"_s));

    const QJsonObject noTerminal { { u"type"_s, u"refused"_s }, { u"reason"_s, u"no_terminal"_s } };
    for (const QStringView agent : { FakePlatformWorld::conversingAgent, FakePlatformWorld::waitingAgent,
             FakePlatformWorld::idleAgent, FakePlatformWorld::looseAgent }) {
        SCOPED_TRACE(agent.toString().toStdString());
        EXPECT_EQ(firstFrame(agent), noTerminal);
    }
    // The ended one is refused for having ended, whatever its machine would have had.
    EXPECT_EQ(firstFrame(FakePlatformWorld::endedAgent),
        (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"terminated"_s } }));
}

TEST_F(FakePlatformWorldShellsTest, EveryAgentThatHasComeUpHasAShellAndTheEndedOneIsRefused)
{
    QTemporaryDir shells;
    ASSERT_TRUE(shells.isValid());
    ASSERT_TRUE(FakePlatformWorld::openShells(fake, shells.path()));
    for (const QStringView agent : { FakePlatformWorld::conversingAgent, FakePlatformWorld::waitingAgent,
             FakePlatformWorld::idleAgent, FakePlatformWorld::looseAgent }) {
        SCOPED_TRACE(agent.toString().toStdString());
        // Its folder holds the workspace its Files tab shows.
        EXPECT_TRUE(QFile::exists(shells.filePath(agent.toString() + u"/README.md"_s)));
    }
    EXPECT_FALSE(QFile::exists(shells.filePath(FakePlatformWorld::endedAgent.toString())));
    EXPECT_EQ(firstFrame(FakePlatformWorld::endedAgent),
        (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"terminated"_s } }));
}

} // namespace
