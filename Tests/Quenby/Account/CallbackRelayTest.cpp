#include "Account/CallbackRelay.h"

#include "Support/TempDir.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

const QString kRelayCallback = u"com.ostwyn.quenby:/oauth/callback?code=c0de&state=5tate&iss=https%3A%2F%2Fx"_s;

// Runs the blocking `send` on another thread while this one serves the relay.
CallbackRelay::Delivery deliver(const QString &text, const QString &name)
{
    std::atomic<bool> done = false;
    CallbackRelay::Delivery delivery = CallbackRelay::Delivery::refused;
    std::thread sender([&] {
        delivery = CallbackRelay::send(text, name);
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 20000);
    sender.join();
    EXPECT_TRUE(finished);
    return delivery;
}

// Writes raw bytes to the relay as a client would and gives what came back before the
// relay closed the connection.
QByteArray exchangeRaw(const QString &name, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(bytes);
    QByteArray answer;
    QObject::connect(&socket, &QLocalSocket::readyRead, &socket, [&] {
        if (socket.bytesAvailable() > 0)
            answer += socket.readAll();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 20000));
    if (socket.bytesAvailable() > 0)
        answer += socket.readAll();
    return answer;
}

// Leaves a socket file behind with nobody listening, as a copy that crashed would.
void leaveStaleSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
}

} // namespace

TEST(CallbackRelayTest, AcceptsOnlyOneLineOfCallbackText)
{
    const QString prefix = u"com.ostwyn.quenby:"_s;
    const QString atLimit = prefix + QString(CallbackRelay::maxLength - prefix.size(), u'a');
    struct Case
    {
        const char *what;
        QString text;
        bool accepted;
    };
    const QList<Case> cases {
        { "the callback", kRelayCallback, true },
        { "the scheme in capitals", u"COM.OSTWYN.QUENBY:/oauth/callback?code=1"_s, true },
        { "exactly the limit", atLimit, true },
        { "one byte over the limit", atLimit + u'a', false },
        { "over the limit in UTF-8 bytes", prefix + QString((CallbackRelay::maxLength - prefix.size()) / 2 + 1, u'é'),
            false },
        { "another scheme", u"https://larkwell.example/oauth/callback?code=1"_s, false },
        { "a longer scheme", u"com.ostwyn.quenbyx:/oauth/callback"_s, false },
        { "the scheme without its colon", u"com.ostwyn.quenby"_s, false },
        { "the scheme later in the text", u"x com.ostwyn.quenby:/oauth/callback"_s, false },
        { "a line feed inside", kRelayCallback + u"\ncom.ostwyn.quenby:/second"_s, false },
        { "a carriage return", kRelayCallback + u'\r', false },
        { "a NUL character", kRelayCallback + QChar(0), false },
        { "empty", QString(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CallbackRelay::accepts(c.text), c.accepted);
    }
}

TEST(CallbackRelayTest, HandsTheAddressFromTheSecondCopyToTheListeningOne)
{
    TempDir folder;
    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    QSignalSpy received(&relay, &CallbackRelay::received);

    EXPECT_EQ(deliver(kRelayCallback, relay.name()), CallbackRelay::Delivery::delivered);

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), kRelayCallback);
}

TEST(CallbackRelayTest, TheSocketIsOnlyForItsOwner)
{
    TempDir folder;
    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(relay.name()).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0077, 0u);
}

TEST(CallbackRelayTest, RefusesAConnectionOfAnotherUser)
{
    TempDir folder;
    // The relay serves a uid that is not the one this test runs as, so the kernel's report
    // of the peer does not match.
    CallbackRelay relay(folder.filePath(u"relay"_s), ::getuid() + 1);
    ASSERT_TRUE(relay.listen());
    QSignalSpy received(&relay, &CallbackRelay::received);

    EXPECT_EQ(exchangeRaw(relay.name(), kRelayCallback.toUtf8() + '\n'), QByteArray());
    EXPECT_EQ(received.size(), 0);
}

TEST(CallbackRelayTest, RefusesWhatIsNotOneCallbackLine)
{
    TempDir folder;
    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    QSignalSpy received(&relay, &CallbackRelay::received);

    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const QList<Case> cases {
        { "another address", "https://larkwell.example/?code=1\n" },
        { "an over-long line", "com.ostwyn.quenby:/" + QByteArray(CallbackRelay::maxLength, 'a') + '\n' },
        { "over-long without a line feed", "com.ostwyn.quenby:/" + QByteArray(CallbackRelay::maxLength + 10, 'a') },
        { "text that is not UTF-8", "com.ostwyn.quenby:/oauth/callback?code=\xff\xfe\n" },
        { "a carriage return before the line feed", kRelayCallback.toUtf8() + "\r\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exchangeRaw(relay.name(), c.bytes), "refused\n");
    }
    EXPECT_EQ(received.size(), 0);
}

TEST(CallbackRelayTest, TakesOneLinePerConnection)
{
    TempDir folder;
    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    QSignalSpy received(&relay, &CallbackRelay::received);

    const QString second = u"com.ostwyn.quenby:/oauth/callback?code=second"_s;
    EXPECT_EQ(exchangeRaw(relay.name(), kRelayCallback.toUtf8() + '\n' + second.toUtf8() + '\n'), "ok\n");

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), kRelayCallback);
}

TEST(CallbackRelayTest, TellsTheSecondCopyWhenNobodyListens)
{
    TempDir folder;
    EXPECT_EQ(CallbackRelay::send(kRelayCallback, folder.filePath(u"nobody"_s)), CallbackRelay::Delivery::noListener);
    // Text that is no callback is not even sent.
    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    EXPECT_EQ(deliver(u"https://larkwell.example/"_s, relay.name()), CallbackRelay::Delivery::refused);
}

TEST(CallbackRelayTest, TakesOverASocketLeftByACopyThatDied)
{
    TempDir folder;
    const QString name = folder.filePath(u"relay"_s);
    leaveStaleSocket(name);

    CallbackRelay relay(name);
    ASSERT_TRUE(relay.listen());
    QSignalSpy received(&relay, &CallbackRelay::received);
    EXPECT_EQ(deliver(kRelayCallback, name), CallbackRelay::Delivery::delivered);
    EXPECT_EQ(received.size(), 1);
}

TEST(CallbackRelayTest, LeavesALiveRelayOfAnotherCopyAlone)
{
    TempDir folder;
    const QString name = folder.filePath(u"relay"_s);
    CallbackRelay first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy firstReceived(&first, &CallbackRelay::received);

    // The kernel completes a connection to a listening socket without the listener's help,
    // so the second copy finds the first one alive.
    CallbackRelay second(name);
    EXPECT_FALSE(second.listen());

    EXPECT_EQ(deliver(kRelayCallback, name), CallbackRelay::Delivery::delivered);
    EXPECT_EQ(firstReceived.size(), 1);
}
