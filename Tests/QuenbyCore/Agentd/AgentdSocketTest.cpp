#include "Agentd/AgentdSocket.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdPeer.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QByteArray socketStatusLine = "{\"op\":\"status\"}\n";
const QByteArray socketOkAnswer = R"({"ok":true,"result":{}})";

// The code the exchange failed with, or "answered" when it did not fail.
std::string socketOutcome(const std::function<QByteArray()> &exchange)
{
    try {
        (void)exchange();
        return "answered";
    } catch (const AgentdSocket::Failure &failure) {
        return failure.code().toStdString();
    }
}

AgentdPeer::Rule socketFakeRule()
{
    return AgentdPeer::Rule::requirement(FakeAgentd::program());
}

// A fake daemon whose every request gets `behaviour` (FakeAgentdScript.h), already listening.
class ScriptedAgentd : public FakeAgentd
{
public:
    explicit ScriptedAgentd(const QByteArray &behaviour)
        : FakeAgentd(QJsonObject { { u"default"_s, jsonObject(behaviour) } })
    { }
};

QByteArray socketExchangeWith(FakeAgentd &fake, double timeout, const AgentdPeer::Rule &rule = socketFakeRule())
{
    return AgentdSocket::exchangeNow(u"status"_s, socketStatusLine, fake.socketPath(), timeout, rule, false);
}

TEST(AgentdSocketTest, TheDaemonsOwnExecutableGetsTheRequestAndItsAnswerComesBack)
{
    FakeAgentd fake(jsonObject(R"({"ops":{"status":{"reply":"{\"ok\":true,\"result\":{\"version\":\"1.2\"}}\n"}}})"));
    ASSERT_TRUE(fake.start());

    const QByteArray answer
        = runTask(AgentdSocket::exchange(u"status"_s, socketStatusLine, fake.socketPath(), 5, socketFakeRule(), false));

    EXPECT_EQ(answer, R"({"ok":true,"result":{"version":"1.2"}})");
    ASSERT_TRUE(fake.waitForConnections(1));
    ASSERT_EQ(fake.connections().size(), 1);
    EXPECT_EQ(fake.connections().at(0).received, socketStatusLine);
    EXPECT_EQ(fake.connections().at(0).op, u"status"_s);
}

TEST(AgentdSocketTest, AListenerTheRuleDoesNotNameIsSentNothing)
{
    struct Case
    {
        const char *name;
        AgentdPeer::Rule rule;
        std::function<void(FakeAgentd &)> prepare;
    };
    const QList<Case> cases {
        { "another executable", AgentdPeer::Rule::requirement(QCoreApplication::applicationFilePath()), {} },
        { "no such executable", AgentdPeer::Rule::requirement(u"/nonexistent/agentd"_s), {} },
        { "refuse", AgentdPeer::Rule::refuse(), {} },
        { "socket folder others can enter", socketFakeRule(),
            [](FakeAgentd &fake) {
                QFile::setPermissions(fake.folder(),
                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                        | QFile::ReadOther | QFile::ExeOther);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAgentd fake(R"({"reply":"{\"ok\":true,\"result\":{}}\n"})");
        ASSERT_TRUE(fake.start());
        if (c.prepare)
            c.prepare(fake);

        EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(fake, 5, c.rule); }), "agentd_unverified");
        // The connection was made and closed with nothing written on it.
        ASSERT_TRUE(fake.waitForConnections(1));
        ASSERT_EQ(fake.connections().size(), 1);
        EXPECT_TRUE(fake.connections().at(0).received.isEmpty());
    }
}

TEST(AgentdSocketTest, ADaemonWhoseFileAnUpdateReplacedIsSentNothingAndSaysSo)
{
    // The daemon runs from a file of its own, so that the test can do what a package
    // update does: put a new file at the path while the old program keeps running.
    TempDir installed;
    const QString executable = installed.filePath(u"agentd"_s);
    ASSERT_TRUE(QFile::copy(FakeAgentd::program(), executable));
    ScriptedAgentd fake(R"({"reply":"{\"ok\":true,\"result\":{}}\n"})");
    fake.setExecutable(executable);
    ASSERT_TRUE(fake.start());
    const AgentdPeer::Rule rule = AgentdPeer::Rule::requirement(executable);
    EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(fake, 5, rule); }), "answered");

    ASSERT_TRUE(QFile::remove(executable));
    ASSERT_TRUE(QFile::copy(FakeAgentd::program(), executable));
    EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(fake, 5, rule); }), "agentd_replaced");
    EXPECT_EQ(AgentdError(u"agentd_replaced"_s).errorDescription(),
        u"Larkwell's agent service was updated while it ran, so Larkwell sent the old one nothing. Restart it to finish the update."_s);

    // Once removed, the file no longer names what runs: a stranger, not a replaced daemon.
    ASSERT_TRUE(QFile::remove(executable));
    EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(fake, 5, rule); }), "agentd_unverified");

    ASSERT_TRUE(fake.waitForConnections(3));
    ASSERT_EQ(fake.connections().size(), 3);
    EXPECT_EQ(fake.connections().at(0).received, socketStatusLine);
    EXPECT_TRUE(fake.connections().at(1).received.isEmpty());
    EXPECT_TRUE(fake.connections().at(2).received.isEmpty());
}

TEST(AgentdSocketTest, TheTimeLimitBoundsEachSingleWait)
{
    // A daemon that sends a byte every 25 ms finishes its line after about a second and a
    // half: longer than the limit, but no single read waits for that long.
    const QByteArray dripped = R"({"ok":true,"result":{"padding":"0123456789"}})";
    ScriptedAgentd drip(R"({"reply":"{\"ok\":true,\"result\":{\"padding\":\"0123456789\"}}\n","dripMs":25})");
    ASSERT_TRUE(drip.start());
    EXPECT_EQ(socketExchangeWith(drip, 0.5), dripped);

    ScriptedAgentd silent(R"({"afterReply":"hold"})");
    ASSERT_TRUE(silent.start());
    EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(silent, 0.3); }), "agentd_timeout");
    // The request was written before the wait began.
    ASSERT_TRUE(silent.waitForConnections(1));
    EXPECT_EQ(silent.connections().at(0).received, socketStatusLine);

    // No time at all: nothing is even tried.
    ScriptedAgentd untried(R"({"reply":"{\"ok\":true,\"result\":{}}\n"})");
    ASSERT_TRUE(untried.start());
    EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(untried, 0); }), "agentd_timeout");
    EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(untried, std::nan("")); }), "agentd_timeout");

    // A slow answer inside the limit is still taken.
    ScriptedAgentd slow(R"({"reply":"{\"ok\":true,\"result\":{}}\n","delayMs":100})");
    ASSERT_TRUE(slow.start());
    EXPECT_EQ(socketExchangeWith(slow, 5), socketOkAnswer);
}

TEST(AgentdSocketTest, TheAnswerIsTheFirstLineOrWhatCameBeforeTheDaemonClosed)
{
    struct Case
    {
        const char *name;
        QByteArray behaviour;
        std::string outcome;
        QByteArray answer;
    };
    const QByteArray almostAMegabyte(1048000, 'a');
    const QList<Case> cases {
        { "two lines at once", R"({"reply":"{\"ok\":true,\"result\":{}}\n{\"ok\":false}\n"})", "answered",
            socketOkAnswer },
        { "no final line feed", R"({"reply":"{\"ok\":true,\"result\":{}}"})", "answered", socketOkAnswer },
        { "closed without answering", R"({})", "agentd_unreachable", {} },
        { "1,048,000 bytes and a line feed", R"({"reply":[{"repeat":"a","times":1048000},"\n"],"afterReply":"hold"})",
            "answered", almostAMegabyte },
        { "1,048,577 bytes and no line feed", R"({"reply":[{"repeat":"a","times":1048577}],"afterReply":"hold"})",
            "agentd_invalid_answer", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAgentd fake(c.behaviour);
        ASSERT_TRUE(fake.start());
        QByteArray answer;
        EXPECT_EQ(socketOutcome([&] { return answer = socketExchangeWith(fake, 10); }), c.outcome);
        EXPECT_EQ(answer.size(), c.answer.size());
        EXPECT_TRUE(answer == c.answer);
    }
}

TEST(AgentdSocketTest, PathsTheAddressCannotHoldAndMissingListenersAreUnreachable)
{
    // Linux socket addresses hold a few bytes more than the limit, so the fake can listen on
    // a path one byte too long; a listener that answers anyone shows whether it was reached.
    for (const qsizetype length : { qsizetype(103), qsizetype(104) }) {
        SCOPED_TRACE(length);
        ScriptedAgentd fake(R"({"reply":"{\"ok\":true,\"result\":{}}\n"})");
        const qsizetype nameLength = length - fake.folder().toUtf8().size() - 1;
        ASSERT_GT(nameLength, 0);
        fake.setSocketName(QString(nameLength, u'a'));
        ASSERT_EQ(fake.socketPath().toUtf8().size(), length);
        ASSERT_TRUE(fake.start());

        EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(fake, 5, AgentdPeer::Rule::anyPeer()); }),
            std::string(length == 103 ? "answered" : "agentd_unreachable"));
    }

    FakeAgentd notStarted;
    EXPECT_EQ(socketOutcome([&] { return socketExchangeWith(notStarted, 5); }), "agentd_unreachable");
    EXPECT_EQ(socketOutcome([&] {
        return AgentdSocket::exchangeNow(
            u"status"_s, socketStatusLine, QString(), 5, AgentdPeer::Rule::anyPeer(), false);
    }),
        "agentd_unreachable");
}

TEST(AgentdSocketTest, AReadOnlyExchangeSendsOnlyReads)
{
    ScriptedAgentd fake(R"({"reply":"{\"ok\":true,\"result\":{}}\n"})");
    ASSERT_TRUE(fake.start());
    const auto send = [&](const QString &op) {
        return socketOutcome([&] {
            return AgentdSocket::exchangeNow(
                op, "{\"op\":\"" + op.toUtf8() + "\"}\n", fake.socketPath(), 5, socketFakeRule(), true);
        });
    };

    EXPECT_EQ(send(u"restart"_s), "agentd_read_only");
    EXPECT_EQ(send(u"pair"_s), "agentd_read_only");
    EXPECT_EQ(send(u"status"_s), "answered");
    EXPECT_EQ(send(u"folderList"_s), "answered");

    ASSERT_TRUE(fake.waitForConnections(2));
    const QList<FakeAgentdConnection> seen = fake.connections();
    ASSERT_EQ(seen.size(), 2);
    // The fake records a connection when it ends, and two that end close together may be
    // recorded in either order.
    QStringList ops { seen.at(0).op.value_or(QString()), seen.at(1).op.value_or(QString()) };
    ops.sort();
    EXPECT_EQ(ops, (QStringList { u"folderList"_s, u"status"_s }));
}

TEST(AgentdSocketTest, TheAwaitedExchangeFailsWithTheSameCode)
{
    FakeAgentd notStarted;
    try {
        (void)runTask(
            AgentdSocket::exchange(u"status"_s, socketStatusLine, notStarted.socketPath(), 5, socketFakeRule(), false));
        ADD_FAILURE() << "the exchange answered";
    } catch (const AgentdSocket::Failure &failure) {
        EXPECT_EQ(failure.code(), u"agentd_unreachable"_s);
        EXPECT_EQ(failure.userText(), AgentdError(u"agentd_unreachable"_s).errorDescription());
    }
}

} // namespace
