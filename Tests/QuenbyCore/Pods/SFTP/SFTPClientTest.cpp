/*
 * Drives the client over a scripted peer and, where a real child process matters, over OpenSSH's
 * server. The tests cover how status and version packets are read, how replies find their requests
 * by id, and what fails when the connection or the child ends. A typical test starts a request,
 * waits until the peer holds it, sends chosen bytes, and only then runs the task to its result.
 * The wait keeps that order fixed, because replies are written by hand with ids that count from 1
 * for each new client.
 */
#include "Pods/SFTP/SFTPClient.h"

#include "Fakes/Pods/FakeSFTPPeer.h"
#include "Fakes/Pods/OpenSSHSFTPServer.h"
#include "Fakes/Pods/SFTPFailureOf.h"
#include "Pods/SFTP/SFTPWriter.h"
#include "Support/ChildSignal.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stop_token>
#include <vector>

#include <sys/wait.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Peer = FakeSFTPPeer;

// Takes a body without its length prefix. Byte 0 is the type and bytes 1 to 4 are the request id,
// so the reader starts at offset 5, on the fields that depend on the type. The body must hold at
// least the type byte.
SFTPClient::Packet packetOf(const QByteArray &body)
{
    return SFTPClient::Packet { quint8(body.at(0)), SFTPReader { body, 5 } };
}

// Turns the throwing check into a value that a table can compare: nothing when the status was
// accepted, the error when it was refused. An exception of another type passes through and fails
// the test.
std::optional<SFTPError> statusFailure(const QByteArray &body)
{
    try {
        SFTPClient::status(packetOf(body));
    } catch (const SFTPError &error) {
        return error;
    }
    return std::nullopt;
}

// Builds a status reply of five bytes, the type 101 and the id, so a reader placed at offset 5 is
// already at the end when the code is asked for.
QByteArray statusWithoutCode(quint32 id)
{
    SFTPWriter writer;
    writer.uint8(101);
    writer.uint32(id);
    return writer.data;
}

// A client over a fake peer, its version exchange done.
struct Connected
{
    // Declared before the client, so it is destroyed after it and the client never outlives its
    // other end.
    Peer peer;
    std::unique_ptr<SFTPClient> client;

    explicit Connected(std::optional<QByteArray> version = std::nullopt, SFTPOptions options = {})
    {
        // The version has to be set before connecting, because the handshake consumes it. Without
        // one, the peer keeps the answer it gives by default.
        if (version)
            peer.setVersion(Peer::frame(*version));
        client = runTask(peer.connect(std::move(options)));
    }
};

// Lets whatever the client posted to its event loop run.
void runWhatTheClientPosted()
{
    // One pass over the events that are pending now, without waiting for new ones. A test can then
    // say that a task is still not ready although the client had its chance to finish it.
    QCoreApplication::processEvents();
}

} // namespace

TEST(SFTPClientTest, StatusMapsEveryReplyToSuccessOrOneError)
{
    // An empty expected value means that the status counts as success and nothing is thrown.
    struct Case
    {
        const char *name;
        QByteArray body;
        std::optional<SFTPError> expected;
    };
    // Codes 2 and 3 get a fixed sentence and the server's text is dropped. Other codes show the
    // server's text if there is any, and otherwise a sentence with the number. A missing code and
    // a reply of the wrong type both count as code 4, so a broken reply can't pass for success.
    const QList<Case> cases {
        { "success", Peer::status(1, 0), std::nullopt },
        { "missing, whatever the server says", Peer::status(1, 2, "No such file"),
            SFTPError(2, u"It isn't there any more."_s) },
        { "permission, whatever the server says", Peer::status(1, 3, "Permission denied"),
            SFTPError(3, u"The pod doesn't allow that there (permission denied)."_s) },
        { "failure without a message", Peer::status(1, 4), SFTPError(4, u"The pod refused (code 4)."_s) },
        { "failure with a message", Peer::status(1, 4, "Disk quota exceeded"), SFTPError(4, u"Disk quota exceeded"_s) },
        { "end of file", Peer::status(1, 1), SFTPError(1, u"The pod refused (code 1)."_s) },
        { "a code version 3 does not know", Peer::status(1, 42, ""), SFTPError(42, u"The pod refused (code 42)."_s) },
        { "no code at all", statusWithoutCode(1), SFTPError(4, u"The pod refused (code 4)."_s) },
        { "a message that is not UTF-8", Peer::status(1, 5, "bad \xff byte"), SFTPError(5, u"bad \uFFFD byte"_s) },
        { "a handle where a status was due", Peer::handle(1, "h"),
            SFTPError(4, u"The pod answered something unexpected."_s) },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(statusFailure(entry.body), entry.expected);
    }
}

TEST(SFTPClientTest, ErrorKeepsTheCodeItWasGiven)
{
    EXPECT_EQ(SFTPClient::error(2, u"gone"_s), SFTPError(2, u"It isn't there any more."_s));
    EXPECT_EQ(SFTPClient::error(8, {}), SFTPError(8, u"The pod refused (code 8)."_s));
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so this fails if the code
    // passes through a signed integer on its way.
    EXPECT_EQ(SFTPClient::error(4000000000U, u"odd"_s), SFTPError(4000000000U, u"odd"_s));
}

TEST(SFTPClientTest, HandshakeSendsTheVersionThreeInit)
{
    Connected connected;
    // The type byte 1 is followed by the version 3 as four big-endian bytes. The length 5 is given
    // because the literal contains zero bytes, at which a plain C string would end.
    EXPECT_EQ(connected.peer.init(), QByteArray("\x01\x00\x00\x00\x03", 5));
}

TEST(SFTPClientTest, VersionReplySetsTheExtensionFlags)
{
    struct Case
    {
        const char *name;
        QByteArray version;
        bool copy;
        bool posixRename;
    };
    // The second pair announces a name of 0x18, or 24, bytes but only the five of "posix" follow.
    // What was read before the cut must still count, so copying stays on and renaming stays off.
    const QByteArray cutPair = Peer::version({ { "copy-data", "1" } }) + QByteArray("\x00\x00\x00\x18posix", 9);
    QByteArray versionSix = Peer::version({ { "posix-rename@openssh.com", "1" } });
    // The version number fills bytes 1 to 4 of the body, highest byte first, so changing byte 4
    // turns 3 into 6. The handshake is expected to succeed and to read the extensions all the
    // same.
    versionSix[4] = 6;
    // Names have to match in full: "posix-rename" without its suffix and "copy-data" with one are
    // both different extensions. A reply without even a version number still completes the
    // handshake.
    const QList<Case> cases {
        { "no extensions", Peer::version(), false, false },
        { "both", Peer::version({ { "posix-rename@openssh.com", "1" }, { "copy-data", "1" } }), true, true },
        { "other names only", Peer::version({ { "posix-rename", "1" }, { "copy-data@openssh.com", "1" } }), false,
            false },
        { "only the type byte", QByteArray("\x02", 1), false, false },
        { "a pair cut short after copy-data", cutPair, true, false },
        { "another version number", versionSix, false, true },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        Connected connected(entry.version);
        EXPECT_EQ(connected.client->supportsCopy(), entry.copy);
        EXPECT_EQ(connected.client->supportsPosixRename(), entry.posixRename);
    }
}

TEST(SFTPClientTest, RequestIdsStartAtOneAndCount)
{
    Connected connected;
    connected.peer.setResponder(
        [](Peer &peer, const Peer::Request &request) { peer.reply(Peer::status(request.id, 2)); });
    // Status 2 comes back from a lookup as an empty result and not as an exception, which is why
    // many tests use it as the shortest complete answer.
    EXPECT_EQ(runTask(connected.client->stat(u"/a"_s)), std::nullopt);
    EXPECT_EQ(runTask(connected.client->stat(u"/b"_s)), std::nullopt);
    ASSERT_EQ(connected.peer.requests().size(), 2);
    EXPECT_EQ(connected.peer.requests()[0].id, 1U);
    EXPECT_EQ(connected.peer.requests()[1].id, 2U);
    // The recorded body starts after the type and the id. It holds the path as a four-byte length,
    // here 2, and then its bytes.
    EXPECT_EQ(connected.peer.requests()[0].body, QByteArray("\x00\x00\x00\x02/a", 6));
}

TEST(SFTPClientTest, ReplySplitInsideItsLengthIsDeliveredOnceWhole)
{
    Connected connected;
    // A QCoro task starts running when it is created, so the request goes out before anything
    // awaits it. The tests rely on this to have several requests pending at once.
    auto task = connected.client->stat(u"/srv/file"_s);
    ASSERT_TRUE(connected.peer.waitForRequests(1));
    const QByteArray reply = Peer::frame(Peer::attrs(1, 12, Peer::regularFile));
    // The frame is cut twice. The first 2 bytes are half of the length. The next 5 complete the
    // length and add the type and two bytes of the id, 7 in all. The last piece brings the rest.
    connected.peer.sendRaw(reply.left(2));
    // Waiting until each piece is taken keeps the pieces from merging into one read, which would
    // leave the cut untested.
    ASSERT_TRUE(connected.peer.waitUntilTaken());
    EXPECT_FALSE(task.isReady());
    connected.peer.sendRaw(reply.mid(2, 5));
    ASSERT_TRUE(connected.peer.waitUntilTaken());
    EXPECT_FALSE(task.isReady());
    connected.peer.sendRaw(reply.mid(7));
    const std::optional<SFTPEntry> entry = runTask(std::move(task));
    ASSERT_TRUE(entry);
    // An attributes reply carries no name, so the entry takes the last part of the path that was
    // asked for.
    EXPECT_EQ(entry->name, u"file"_s);
    EXPECT_EQ(entry->size, 12U);
}

TEST(SFTPClientTest, RepliesInOneChunkAreDeliveredInOrder)
{
    Connected connected;
    auto first = connected.client->stat(u"/one"_s);
    auto second = connected.client->stat(u"/two"_s);
    ASSERT_TRUE(connected.peer.waitForRequests(2));
    // Both frames go out in one write, so a client that handled one packet per read would leave
    // the second request hanging.
    connected.peer.sendRaw(Peer::frame(Peer::attrs(1, 1, Peer::regularFile)) + Peer::frame(Peer::status(2, 2)));
    const std::optional<SFTPEntry> one = runTask(std::move(first));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size, 1U);
    EXPECT_EQ(runTask(std::move(second)), std::nullopt);
    // A third request after the double chunk shows that nothing was left in the receive buffer to
    // shift the next frame.
    auto third = connected.client->stat(u"/three"_s);
    ASSERT_TRUE(connected.peer.waitForRequests(3));
    connected.peer.reply(Peer::status(3, 2));
    EXPECT_EQ(runTask(std::move(third)), std::nullopt);
}

TEST(SFTPClientTest, APacketNoRequestWaitsForIsIgnoredAndTheWaitingRequestsGoOn)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // A VERSION after the handshake is read again, with no one to complete.
        bool copy;
    };
    // Type byte 0x65 is 101, a status. The cut id has two of its four bytes, and the empty packet
    // is a length of zero with no body. Each frame has a correct length, so the stream stays in
    // step and only the content is unusable.
    const QList<Case> cases {
        { "an id never sent", Peer::frame(Peer::status(77, 4, "nobody asked")), false },
        { "the id answered already", Peer::frame(Peer::status(1, 2)), false },
        { "no id", Peer::frame(QByteArray("\x65", 1)), false },
        { "an id cut short", Peer::frame(QByteArray("\x65\x00\x00", 3)), false },
        { "an empty packet", QByteArray(4, '\0'), false },
        { "a version after the handshake", Peer::frame(Peer::version({ { "copy-data", "1" } })), true },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        Connected connected;
        auto answered = connected.client->stat(u"/a"_s);
        ASSERT_TRUE(connected.peer.waitForRequests(1));
        connected.peer.reply(Peer::status(1, 2));
        EXPECT_EQ(runTask(std::move(answered)), std::nullopt);
        auto second = connected.client->stat(u"/b"_s);
        auto third = connected.client->stat(u"/c"_s);
        ASSERT_TRUE(connected.peer.waitForRequests(3));
        // The stray bytes go ahead of the two real answers on the same stream. Had the client lost
        // its place or taken them for an answer, the second or third request would show it.
        connected.peer.sendRaw(entry.bytes);
        connected.peer.reply(Peer::attrs(2, 20, Peer::regularFile));
        connected.peer.reply(Peer::status(3, 2));
        const std::optional<SFTPEntry> entryB = runTask(std::move(second));
        ASSERT_TRUE(entryB);
        EXPECT_EQ(entryB->size, 20U);
        EXPECT_EQ(runTask(std::move(third)), std::nullopt);
        EXPECT_EQ(connected.client->supportsCopy(), entry.copy);
        connected.peer.setResponder(
            [](Peer &peer, const Peer::Request &request) { peer.reply(Peer::status(request.id, 2)); });
        EXPECT_EQ(runTask(connected.client->stat(u"/d"_s)), std::nullopt);
        // Four lookups give four requests, so the stray packet caused no extra traffic.
        EXPECT_EQ(connected.peer.requests().size(), 4);
    }
}

TEST(SFTPClientTest, TheHandshakeAndARequestWaitForTheirAnswersWithoutATimeLimit)
{
    Peer peer;
    peer.setVersion(std::nullopt);
    auto handshake = peer.connect();
    // Once the peer has the init packet, the client is surely waiting for the version, so the
    // check for an unfinished handshake below isn't merely early.
    ASSERT_TRUE(spinFor([&peer] { return !peer.init().isEmpty(); }));
    runWhatTheClientPosted();
    EXPECT_FALSE(handshake.isReady());
    peer.sendRaw(Peer::frame(Peer::version({ { "posix-rename@openssh.com", "1" } })));
    const std::unique_ptr<SFTPClient> client = runTask(std::move(handshake));
    EXPECT_TRUE(client->supportsPosixRename());

    auto waiting = client->stat(u"/slow"_s);
    ASSERT_TRUE(peer.waitForRequests(1));
    runWhatTheClientPosted();
    EXPECT_FALSE(waiting.isReady());
    peer.reply(Peer::attrs(1, 9, Peer::regularFile));
    const std::optional<SFTPEntry> entry = runTask(std::move(waiting));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size, 9U);
}

TEST(SFTPClientTest, AStopEndsAWaitingRequestAtOnceAndItsLateAnswerIsDropped)
{
    Connected connected;
    std::stop_source stop;
    auto stopped = connected.client->stat(u"/a"_s, stop.get_token());
    auto other = connected.client->stat(u"/b"_s);
    ASSERT_TRUE(connected.peer.waitForRequests(2));
    stop.request_stop();
    // The task ends before the peer has answered anything, so the stop itself must complete it.
    EXPECT_THROW(runTask(std::move(stopped)), CancelledError);
    EXPECT_FALSE(other.isReady());
    // This answers the stopped request, whose id nobody waits for any more. It must not reach the
    // request with id 2.
    connected.peer.reply(Peer::status(1, 2));
    connected.peer.reply(Peer::attrs(2, 7, Peer::regularFile));
    const std::optional<SFTPEntry> entry = runTask(std::move(other));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size, 7U);
    // A request already stopped does not go out at all.
    EXPECT_THROW(runTask(connected.client->stat(u"/c"_s, stop.get_token())), CancelledError);
    connected.peer.setResponder(
        [](Peer &peer, const Peer::Request &request) { peer.reply(Peer::status(request.id, 2)); });
    EXPECT_EQ(runTask(connected.client->stat(u"/d"_s)), std::nullopt);
    // Only "/a", "/b" and "/d" arrived. The lookup of "/c" had its stop requested before it began
    // and left no trace on the wire.
    EXPECT_EQ(connected.peer.requests().size(), 3);
}

TEST(SFTPClientTest, RepliesOutOfOrderCompleteTheirOwnRequests)
{
    Connected connected;
    std::vector<QCoro::Task<std::optional<SFTPEntry>>> tasks;
    for (const QString &path : { u"/a"_s, u"/b"_s, u"/c"_s })
        tasks.push_back(connected.client->stat(path));
    ASSERT_TRUE(connected.peer.waitForRequests(3));
    // The answers come as 3, 1, 2, and each size is a hundred times its id. A client that matched
    // by arrival would give the first task 300 instead of 100.
    connected.peer.reply(Peer::attrs(3, 300, Peer::regularFile));
    connected.peer.reply(Peer::attrs(1, 100, Peer::regularFile));
    connected.peer.reply(Peer::attrs(2, 200, Peer::directory));
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const std::optional<SFTPEntry> entry = runTask(std::move(tasks[index]));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->size, quint64(100 * (index + 1)));
        EXPECT_EQ(entry->isDirectory, index == 1);
    }
}

TEST(SFTPClientTest, FrameAtOpenSSHsLimitIsTakenAndOneLongerFailsTheClient)
{
    {
        Connected connected;
        auto task = connected.client->stat(u"/big"_s);
        ASSERT_TRUE(connected.peer.waitForRequests(1));
        QByteArray body = Peer::attrs(1, 5, Peer::regularFile);
        // Pads the body to exactly the limit. The filler follows the attributes and must be
        // ignored, so the size read is still 5.
        body.append(QByteArray(qsizetype(SFTPClient::maxBodySize) - body.size(), 'x'));
        connected.peer.reply(body);
        const std::optional<SFTPEntry> entry = runTask(std::move(task));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->size, 5U);
    }
    {
        Connected connected;
        auto task = connected.client->stat(u"/bigger"_s);
        ASSERT_TRUE(connected.peer.waitForRequests(1));
        // Only the length comes: the client does not wait for the body it announces.
        connected.peer.sendRaw(QByteArray("\x00\x04\x00\x01", 4));
        // The announced length 0x00040001 is 262145, one byte over 256 KiB. The whole client fails
        // and not just this request, because the stream can't be followed past a frame that is
        // refused.
        EXPECT_EQ(sftpFailureOf(std::move(task)), SFTPError::closed());
        auto later = connected.client->stat(u"/later"_s);
        // Nothing may be written after the failure, so the later request ends without touching the
        // connection.
        EXPECT_EQ(connected.peer.unreadFromClient(), 0);
        EXPECT_EQ(sftpFailureOf(std::move(later)), SFTPError::closed());
    }
}

TEST(SFTPClientTest, EndOfTheConnectionFailsEveryWaitingRequestAndEveryLaterOne)
{
    Connected connected;
    std::vector<QCoro::Task<std::optional<SFTPEntry>>> tasks;
    for (const QString &path : { u"/a"_s, u"/b"_s, u"/c"_s })
        tasks.push_back(connected.client->stat(path));
    ASSERT_TRUE(connected.peer.waitForRequests(3));
    connected.peer.hangUp();
    for (auto &task : tasks) {
        const SFTPError error = sftpFailureOf(std::move(task));
        EXPECT_EQ(error, SFTPError::closed());
        // Code 7 is the protocol's own number for a lost connection, so callers can tell this case
        // from a refusal by its code.
        EXPECT_EQ(error.statusCode(), 7U);
        EXPECT_EQ(error.message(), u"The connection to the pod closed."_s);
    }
    auto fourth = connected.client->stat(u"/d"_s);
    EXPECT_EQ(connected.peer.unreadFromClient(), 0);
    EXPECT_EQ(sftpFailureOf(std::move(fourth)), SFTPError::closed());
    EXPECT_EQ(connected.peer.requests().size(), 3);
}

TEST(SFTPClientTest, HandshakeFailsWhenTheServerEndsBeforeItsVersion)
{
    Peer peer;
    peer.setVersion(std::nullopt);
    auto task = peer.connect();
    // The peer hangs up before the task is run, so the handshake has to notice the end by itself
    // instead of waiting for a version.
    peer.hangUp();
    EXPECT_EQ(sftpFailureOf(std::move(task)), SFTPError::closed());
}

TEST(SFTPClientTest, ARequestThatCannotBeWrittenFailsAloneAndOthersGoOn)
{
    Connected connected;
    auto waiting = connected.client->stat(u"/waiting"_s);
    ASSERT_TRUE(connected.peer.waitForRequests(1));
    connected.peer.stopListening();
    // Only the direction from the client to the peer is gone. Replies still arrive, so the request
    // sent earlier can be answered, and a failed write must not end the whole client.
    EXPECT_EQ(sftpFailureOf(connected.client->stat(u"/unsent"_s)), SFTPError::closed());
    connected.peer.reply(Peer::attrs(1, 3, Peer::regularFile));
    const std::optional<SFTPEntry> entry = runTask(std::move(waiting));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size, 3U);
}

TEST(SFTPClientTest, CloseFailsWaitingRequestsAndASecondCloseChangesNothing)
{
    Connected connected;
    auto waiting = connected.client->stat(u"/waiting"_s);
    ASSERT_TRUE(connected.peer.waitForRequests(1));
    connected.client->close();
    connected.client->close();
    EXPECT_EQ(sftpFailureOf(std::move(waiting)), SFTPError::closed());
    // Uses another operation than a lookup to show that a closed client refuses that one as well.
    EXPECT_EQ(sftpFailureOf(connected.client->makeDirectory(u"/later"_s)), SFTPError::closed());
}

TEST(SFTPClientTest, OpenSSHServerAnnouncesBothExtensionsUnlessDenied)
{
    TempDir root;
    const auto client = launchOpenSSHSFTPServer(root.path());
    EXPECT_TRUE(client->supportsCopy());
    EXPECT_TRUE(client->supportsPosixRename());
    // The server's -P option takes a comma-separated list of requests to deny, and it then no
    // longer announces those extensions.
    const auto denied = launchOpenSSHSFTPServer(root.path(), { u"-P"_s, u"posix-rename,copy-data"_s });
    EXPECT_FALSE(denied->supportsCopy());
    EXPECT_FALSE(denied->supportsPosixRename());
}

TEST(SFTPClientTest, LaunchPassesOnTheSystemsErrorForAProgramThatCannotStart)
{
    TempDir root;
    try {
        runTask(SFTPClient::launch(root.filePath(u"no-such-program"_s), {}));
        // Reached only if the launch returns, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "the launch did not fail";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
}

TEST(SFTPClientTest, LaunchFailsClosedWhenTheChildEndsWithoutAVersion)
{
    // This program starts properly and exits without output. The start itself therefore succeeds,
    // and the failure comes from the connection that ended and not from a system error.
    EXPECT_EQ(sftpFailureOf(SFTPClient::launch(u"/bin/true"_s, {})), SFTPError::closed());
}

TEST(SFTPClientTest, KillingTheChildFailsEveryPendingRequest)
{
    TempDir root;
    const auto client = launchOpenSSHSFTPServer(root.path());
    const std::optional<pid_t> pid = client->processId();
    ASSERT_TRUE(pid);
    // Stopped first, so the three requests are surely still unanswered when it dies.
    const test::ChildSignal stopped = test::ChildSignal::send(*pid, SIGSTOP);
    ASSERT_TRUE(stopped) << stopped.sentence.toStdString();
    siginfo_t info {};
    // Sending a signal doesn't wait for its effect, so this blocks until the child has really
    // stopped. WNOWAIT leaves the child's state to be collected again, so the client's own watch
    // over it isn't disturbed.
    ASSERT_EQ(::waitid(P_PID, id_t(*pid), &info, WSTOPPED | WNOWAIT), 0);
    std::vector<QCoro::Task<std::optional<SFTPEntry>>> tasks;
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
        tasks.push_back(client->stat(root.filePath(name)));
    // A stopped process can still be killed, while it can't answer requests. The three tasks can
    // therefore end only through the closing connection.
    const test::ChildSignal killed = test::ChildSignal::send(*pid, SIGKILL);
    ASSERT_TRUE(killed) << killed.sentence.toStdString();
    for (auto &task : tasks)
        EXPECT_EQ(sftpFailureOf(std::move(task)), SFTPError::closed());
    EXPECT_EQ(sftpFailureOf(client->stat(root.path())), SFTPError::closed());
    // Reaped once its end is seen, so no zombie stays behind.
    EXPECT_TRUE(spinFor([&client] { return !client->processId(); }));
}

TEST(SFTPClientTest, DestroyingTheClientEndsAndReapsItsChild)
{
    TempDir root;
    auto client = launchOpenSSHSFTPServer(root.path());
    const std::optional<pid_t> pid = client->processId();
    ASSERT_TRUE(pid);
    // Signal 0 sends nothing and only checks that the process exists.
    ASSERT_EQ(::kill(*pid, 0), 0);
    client.reset();
    // Cleared first, so that an older error can't be mistaken for the one expected from the next
    // call.
    errno = 0;
    EXPECT_EQ(::waitpid(*pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // A zombie would still be found here, so the failure shows that the child was reaped and not
    // merely ended.
    EXPECT_EQ(::kill(*pid, 0), -1);
}

TEST(SFTPClientTest, CloseTerminatesTheChild)
{
    TempDir root;
    const auto client = launchOpenSSHSFTPServer(root.path());
    ASSERT_TRUE(client->processId());
    client->close();
    // The process id disappears only after the child's end has been seen, which may come later
    // than the return from closing, hence the spin.
    EXPECT_TRUE(spinFor([&client] { return !client->processId(); }));
    EXPECT_EQ(sftpFailureOf(client->stat(root.path())), SFTPError::closed());
}
