#include "Account/CallbackRelay.h"

#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <latch>
#include <memory>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
    const bool finished = quenby::test::spinFor([&] { return done.load(); });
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
    EXPECT_TRUE(socket.waitForConnected(quenby::test::untilDoneMs));
    socket.write(bytes);
    QByteArray answer;
    QObject::connect(&socket, &QLocalSocket::readyRead, &socket, [&] {
        if (socket.bytesAvailable() > 0)
            answer += socket.readAll();
    });
    EXPECT_TRUE(quenby::test::spinFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    if (socket.bytesAvailable() > 0)
        answer += socket.readAll();
    return answer;
}

// Takes every callback the relay offers (or turns each down) and keeps them.
struct OfferedCallbacks
{
    explicit OfferedCallbacks(CallbackRelay &relay, bool take = true)
    {
        relay.setTaker([this, take](const QString &address) {
            texts.append(address);
            return take;
        });
    }
    [[nodiscard]] qsizetype size() const { return texts.size(); }

    QStringList texts;
};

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
    const OfferedCallbacks received(relay);

    EXPECT_EQ(deliver(kRelayCallback, relay.name()), CallbackRelay::Delivery::delivered);

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.texts.at(0), kRelayCallback);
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
    const OfferedCallbacks received(relay);

    EXPECT_EQ(exchangeRaw(relay.name(), kRelayCallback.toUtf8() + '\n'), QByteArray());
    EXPECT_EQ(received.size(), 0);
}

TEST(CallbackRelayTest, RefusesWhatIsNotOneCallbackLine)
{
    TempDir folder;
    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    const OfferedCallbacks received(relay);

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
    const OfferedCallbacks received(relay);

    const QString second = u"com.ostwyn.quenby:/oauth/callback?code=second"_s;
    EXPECT_EQ(exchangeRaw(relay.name(), kRelayCallback.toUtf8() + '\n' + second.toUtf8() + '\n'), "ok\n");

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.texts.at(0), kRelayCallback);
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
    const OfferedCallbacks received(relay);
    EXPECT_EQ(deliver(kRelayCallback, name), CallbackRelay::Delivery::delivered);
    EXPECT_EQ(received.size(), 1);
}

TEST(CallbackRelayTest, LeavesALiveRelayOfAnotherCopyAlone)
{
    TempDir folder;
    const QString name = folder.filePath(u"relay"_s);
    CallbackRelay first(name);
    ASSERT_TRUE(first.listen());
    const OfferedCallbacks firstReceived(first);

    // The kernel completes a connection to a listening socket without the listener's help,
    // so the second copy finds the first one alive.
    CallbackRelay second(name);
    EXPECT_FALSE(second.listen());

    EXPECT_EQ(deliver(kRelayCallback, name), CallbackRelay::Delivery::delivered);
    EXPECT_EQ(firstReceived.size(), 1);
}

namespace {

TEST(CallbackRelayTest, TellsTheSenderWhenNoSignInTakesTheCallback)
{
    TempDir folder;
    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    // Nobody waits at all.
    EXPECT_EQ(deliver(kRelayCallback, relay.name()), CallbackRelay::Delivery::notTaken);

    // A sign-in waits, but not for this callback.
    const OfferedCallbacks declined(relay, false);
    EXPECT_EQ(deliver(kRelayCallback, relay.name()), CallbackRelay::Delivery::notTaken);
    EXPECT_EQ(declined.texts, QStringList { kRelayCallback });

    // A taker dropped by a stale ticket stays; dropped by its own, it goes.
    const quint64 ticket = relay.setTaker([](const QString &) { return true; });
    relay.dropTaker(ticket - 1);
    EXPECT_TRUE(relay.offer(kRelayCallback));
    relay.dropTaker(ticket);
    EXPECT_FALSE(relay.offer(kRelayCallback));
}

TEST(CallbackRelayTest, WithoutARuntimeFolderTheSocketGoesInAPrivateFolderMadeAndChecked)
{
    TempDir folder;
    const uid_t me = ::getuid();
    EXPECT_EQ(CallbackRelay::nameIn(u"/run/user/7"_s, folder.filePath(u"unused"_s)), u"/run/user/7/larkwell-signin"_s);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"unused"_s)));

    const QString made = folder.filePath(u"cache/larkwell-runtime"_s);
    EXPECT_EQ(CallbackRelay::nameIn(QString(), made), made + u"/larkwell-signin"_s);
    struct stat status
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    // A link where the folder should be, or a file, is refused: no name, nothing followed.
    const QString target = folder.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::link(target, folder.filePath(u"linked"_s)));
    EXPECT_EQ(CallbackRelay::nameIn(QString(), folder.filePath(u"linked"_s)), QString());
    EXPECT_EQ(CallbackRelay::nameIn(QString(), folder.write(u"plain"_s, "")), QString());

    // A folder that is someone else's is refused, whoever made it.
    EXPECT_EQ(CallbackRelay::nameIn(QString(), made, me + 1), QString());
}

// With XDG_RUNTIME_DIR unset, Qt uses "runtime-<user>" in the temporary folder, and refuses
// it when someone made it first with the wrong mode or owner; sign-in must still work.
TEST(CallbackRelayTest, APlantedRuntimeFolderDoesNotSwitchSignInOff)
{
    TempDir folder;
    const passwd *user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const QString planted = folder.filePath(u"tmp/runtime-"_s + QFile::decodeName(user->pw_name));
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
    // Run as root, the folder is planted by another user as well.
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0) << std::strerror(errno);
    }

    test::ScopedEnvironment environment;
    environment.unset("XDG_RUNTIME_DIR");
    environment.set("TMPDIR", QFile::encodeName(folder.filePath(u"tmp"_s)));
    environment.set("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(u"cache"_s)));

    const QString name = CallbackRelay::defaultName();
    EXPECT_EQ(name, folder.filePath(u"cache/larkwell-runtime/larkwell-signin"_s));
    CallbackRelay relay(name);
    ASSERT_TRUE(relay.listen());
    const OfferedCallbacks received(relay);
    EXPECT_EQ(deliver(kRelayCallback, name), CallbackRelay::Delivery::delivered);
    EXPECT_EQ(received.size(), 1);
    // The planted folder was left as it was.
    struct stat status
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(planted).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0777u);
    EXPECT_FALSE(QFile::exists(planted + u"/larkwell-signin"_s));
}

} // namespace

namespace {

TEST(CallbackRelayTest, ASecondLaunchAsksTheRunningCopyToComeForward)
{
    TempDir folder;
    EXPECT_EQ(CallbackRelay::askToShow(folder.filePath(u"nobody"_s)), CallbackRelay::Delivery::noListener);

    CallbackRelay relay(folder.filePath(u"relay"_s));
    ASSERT_TRUE(relay.listen());
    const OfferedCallbacks offered(relay);
    int shown = 0;
    QObject::connect(&relay, &CallbackRelay::showRequested, &relay, [&shown] { ++shown; });

    std::atomic<bool> done = false;
    CallbackRelay::Delivery delivery = CallbackRelay::Delivery::refused;
    std::thread secondLaunch([&] {
        delivery = CallbackRelay::askToShow(relay.name());
        done = true;
    });
    EXPECT_TRUE(quenby::test::spinFor([&] { return done.load(); }));
    secondLaunch.join();
    EXPECT_EQ(delivery, CallbackRelay::Delivery::delivered);
    EXPECT_EQ(shown, 1);
    // Asking to come forward is no callback.
    EXPECT_EQ(offered.size(), 0);
    // Nor can a callback pass for the request, or the request for a callback.
    EXPECT_FALSE(CallbackRelay::accepts(u"show"_s));
    EXPECT_EQ(exchangeRaw(relay.name(), "show \n"), "refused\n");
    EXPECT_EQ(shown, 1);
}

} // namespace

namespace {

// Copies started at the same moment each probe, find nobody, and would each listen: the
// probe, the removal of what is left and the listen are one step under a lock, so exactly
// one copy serves and every other finds it. Each copy is a thread with its own relay, and
// every relay stays until all have tried.
TEST(CallbackRelayTest, OfCopiesStartedTogetherExactlyOneListens)
{
    constexpr int copies = 8;
    constexpr int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        TempDir folder;
        const QString name = folder.filePath(u"relay"_s);
        std::latch start(copies);
        std::latch tried(copies);
        std::atomic<int> listening = 0;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int copy = 0; copy < copies; ++copy) {
            threads.emplace_back(QThread::create([&] {
                CallbackRelay relay(name);
                start.arrive_and_wait();
                if (relay.listen())
                    ++listening;
                tried.arrive_and_wait();
            }));
            threads.back()->start();
        }
        for (const std::unique_ptr<QThread> &thread : threads)
            ASSERT_TRUE(thread->wait());
        EXPECT_EQ(listening.load(), 1);
        // The lock file beside the socket is the owner's alone.
        struct stat status
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(name + u".lock"_s).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }
}

} // namespace
