/*
 * Exercises CloudPortForwarder, which keeps one child process for each reachable port of a pod and
 * probes each forward for http or https. Most tests replace the two functions it is built with:
 * LaunchBench hands out FakeForward children and can hold or fail a launch, and ProbeBench gives
 * prepared schemes. Each reconcile call takes the ports now listening, ends or starts children to
 * match, and returns the live forwards. LoopbackPeer supplies real sockets for the scheme probe
 * and for the last test, which goes through a real ssh connection. The benches are declared ahead
 * of the forwarder because its functions point back at them.
 */
#include "Pods/CloudPortForwarder.h"

#include "Cloud/CloudFailure.h"
#include "Fakes/Pods/LoopbackSshd.h"
#include "Pods/CloudListeningPort.h"
#include "Pods/ForwarderChildren.h"
#include "Support/ProcessHandle.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QFuture>
#include <QFutureInterface>
#include <QHostAddress>
#include <QTcpServer>

#include <QCoroFuture>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Stands in for a forwarding process. A test clears running to play a child that died by itself,
// which leaves the terminated count at 0 and so tells it apart from one that was ended. Both
// fields are atomic because children may be ended from another thread.
class FakeForward final : public ProcessHandle
{
public:
    bool isRunning() override { return running; }
    void terminate() override
    {
        ++terminated;
        running = false;
    }

    std::atomic<bool> running = true;
    std::atomic<int> terminated = 0;
};

// The forwarder's launches, recorded; a gate holds them until the test opens it.
struct LaunchBench
{
    // Local and remote port of each launch, noted as soon as it is asked for, so held and failed
    // launches are counted too.
    QList<std::pair<int, int>> calls;
    // Children from launches that finished. A failed launch adds nothing, so this list can be
    // shorter than calls.
    QList<std::shared_ptr<FakeForward>> made;
    std::optional<QFutureInterface<void>> gate;
    bool fail = false;

    CloudPortForwarder::Launch launch()
    {
        // The function keeps a pointer to this bench, so the bench has to outlive the forwarder
        // that holds the function.
        return [this](int local, int remote) { return run(this, local, remote); };
    }

    // From here on launches stop at the gate until open is called. Open uses the gate without a
    // check, so hold has to come first. The gate stays in place once opened but is finished, and
    // later launches pass straight through it.
    void hold()
    {
        gate.emplace();
        gate->reportStarted();
    }
    void open() { gate->reportFinished(); }

    // Static, with the bench as a parameter, because a coroutine copies its parameters into its
    // own frame. They stay valid after the call that started it has returned.
    static QCoro::Task<std::shared_ptr<ProcessHandle>> run(LaunchBench *bench, int local, int remote)
    {
        // Noted before the gate, which lets a test count launches that are still being held.
        bench->calls.append({ local, remote });
        if (bench->gate) {
            QFuture<void> opened = bench->gate->future();
            co_await opened;
        }
        // Checked after the gate, so a held launch takes the setting in force when it is opened.
        if (bench->fail)
            throw CloudFailure(u"invalid_gateway"_s, std::nullopt);
        auto made = std::make_shared<FakeForward>();
        bench->made.append(made);
        co_return made;
    }
};

// Probe answers by local port, counted; from the probe pool's threads.
struct ProbeBench
{
    // Guards the two containers below inside the probe function, since probes run on pool threads
    // while the test owns the bench.
    std::mutex lock;
    // An entry holding nothing means that the probe is undecided. A port with no entry at all is
    // answered with http.
    QMap<int, std::optional<QString>> answers;
    QList<int> asked;
    std::latch *blockOn = nullptr;

    CloudPortForwarder::Probe probe()
    {
        return [this](int local) {
            // Waits before taking the lock, so a probe held back by the latch does not keep others
            // from the containers.
            if (blockOn)
                blockOn->wait();
            std::lock_guard guard(lock);
            asked.append(local);
            return answers.value(local, std::optional<QString>(u"http"_s));
        };
    }
};

// The default address is the wildcard, which counts as reachable, so tests about other things need
// give just a port.
CloudListeningPort listening(qint64 port, const QString &address = u"0.0.0.0"_s)
{
    return { port, address };
}

// A port that is free on 127.0.0.1 right now.
int freePort()
{
    // Port 0 leaves the choice to the system. If the probe finds nothing the result is 0, which
    // the forwarder does not accept as a port.
    return CloudPortForwarder::probe(0).value_or(0);
}

// A listening peer on 127.0.0.1 that hands each connection to `serve` on a thread of its own
// and ends when destroyed.
class LoopbackPeer
{
public:
    explicit LoopbackPeer(std::function<void(int)> serve)
        : m_serve(std::move(serve))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The braces set the port to zero, so the kernel picks a free one at bind. The getsockname
        // call below reads back which one it was.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::pipe2(m_wake, O_CLOEXEC);
        // Started last, because the loop uses the listener and the pipe at once and both have to
        // exist by then.
        m_thread = std::thread([this] { loop(); });
    }
    ~LoopbackPeer()
    {
        // A byte in the pipe wakes the poll, which otherwise waits without a time limit. The join
        // comes before the descriptors are closed, so the loop never polls a closed one. If serve
        // is still busy the join waits for it, and a test that blocks in serve has to release it
        // first.
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], "x", 1);
        m_thread.join();
        ::close(m_listener);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    [[nodiscard]] int port() const { return m_port; }

private:
    void loop()
    {
        for (;;) {
            pollfd watched[2] { { m_listener, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
            if (::poll(watched, 2, -1) < 0)
                continue;
            // The wake pipe is looked at before the listener, so connections still waiting at the
            // end are not served.
            if (watched[1].revents)
                return;
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            // Runs on the peer's single thread, so connections are served one after another. The
            // descriptor is closed here afterwards, and serve must not close it itself.
            m_serve(connection);
            ::close(connection);
        }
    }

    std::function<void(int)> m_serve;
    int m_listener = -1;
    int m_wake[2] { -1, -1 };
    int m_port = 0;
    std::thread m_thread;
};

// Blocks until size bytes have come, or the other end closes or an error occurs. A shorter result
// therefore means that the connection ended early.
QByteArray readSome(int connection, qsizetype size)
{
    QByteArray bytes;
    while (bytes.size() < size) {
        char chunk[512];
        // Asks for no more than is still missing, so bytes after the wanted ones stay in the
        // socket for the next call.
        const ssize_t count = ::recv(connection, chunk, size_t(std::min<qsizetype>(512, size - bytes.size())), 0);
        if (count <= 0)
            break;
        bytes.append(chunk, count);
    }
    return bytes;
}

void sendAll(int connection, const QByteArray &bytes)
{
    // MSG_NOSIGNAL turns writing to a closed connection into an error return. Without it the
    // signal SIGPIPE would end the whole test program. The result is dropped because some probes
    // hang up early.
    [[maybe_unused]] const ssize_t sent = ::send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
}

} // namespace

TEST(CloudPortForwarderTest, TheHelloIsOneFixedTlsRecord)
{
    const QByteArray hello = CloudPortForwarder::clientHello;
    // The three slices below cover the whole record: bytes 0 to 10, then 32 zero bytes from 11,
    // then nine from 43, which makes 52.
    ASSERT_EQ(hello.size(), 52);
    EXPECT_EQ(hello.first(11).toHex(), "160301002f0100002b0303");
    EXPECT_EQ(hello.sliced(11, 32), QByteArray(32, '\0'));
    EXPECT_EQ(hello.sliced(43).toHex(), "000002002f01000000");
}

TEST(CloudPortForwarderTest, ProbeAnswersAFreePortAndNothingForATakenOne)
{
    const std::optional<int> any = CloudPortForwarder::probe(0);
    ASSERT_TRUE(any);
    EXPECT_GT(*any, 0);
    // Asking for the same number again succeeds, which shows that a probe does not keep the port
    // it tried.
    EXPECT_EQ(CloudPortForwarder::probe(*any), any);

    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    // The server above is still listening, so its port cannot be had and the answer is empty, not
    // another number.
    EXPECT_EQ(CloudPortForwarder::probe(taken.serverPort()), std::nullopt);
}

TEST(CloudPortForwarderTest, ProbeSchemeTellsTlsFromAnythingElse)
{
    const struct
    {
        const char *name;
        // Replies that contain zero bytes are built with an explicit length, since QByteArray
        // would otherwise stop at the first zero.
        QByteArray reply;
        // Both TLS rows begin with 0x16 or 0x15 followed by 0x03. Any other reply, even a single
        // byte, counts as http, and a connection that ends without a byte gives no answer.
        std::optional<QString> scheme;
    } cases[] = {
        { "TLS handshake", QByteArray("\x16\x03\x03\x00\x40", 5), u"https"_s },
        { "TLS alert", QByteArray("\x15\x03\x01\x00\x02\x02\x28", 7), u"https"_s },
        { "handshake byte, other version", QByteArray("\x16\x01", 2), u"http"_s },
        { "an HTTP error page", "HTTP/1.1 400 Bad Request\r\n\r\n", u"http"_s },
        { "one byte and the end", "H", u"http"_s },
        { "the end at once", QByteArray(), std::nullopt },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        QByteArray heard;
        {
            // The peer lives in an inner block because its destructor joins the thread that writes
            // heard. After the block the test can read heard without a race.
            const LoopbackPeer peer([&](int connection) {
                // Takes in the whole hello before replying. Closing a socket with unread data may
                // reset the connection, and the reply could be lost with it.
                heard = readSome(connection, 52);
                sendAll(connection, entry.reply);
            });
            EXPECT_EQ(CloudPortForwarder::probeScheme(peer.port(), std::chrono::seconds(1)), entry.scheme);
        }
        EXPECT_EQ(heard, CloudPortForwarder::clientHello);
    }
}

TEST(CloudPortForwarderTest, ProbeSchemeStaysUndecidedWithoutAServerOrAnAnswer)
{
    // Nothing listens on this port, so the connection is refused and the scheme stays open. It is
    // not taken for http.
    EXPECT_EQ(CloudPortForwarder::probeScheme(freePort(), std::chrono::seconds(1)), std::nullopt);

    // A server that keeps silent is given the shortest time-out there is, one second.
    std::latch done(1);
    const LoopbackPeer silent([&](int connection) {
        readSome(connection, 52);
        // Keeps the connection open without a reply, so the probe has to end by its time-out and
        // not because the peer hung up.
        done.wait();
    });
    EXPECT_EQ(CloudPortForwarder::probeScheme(silent.port(), std::chrono::milliseconds(1)), std::nullopt);
    // Has to happen before the peer goes out of scope, since its destructor waits for the serving
    // thread, which is still held by this latch.
    done.count_down();
}

TEST(CloudPortForwarderTest, ForwardsReachablePortsOnlyInAscendingOrder)
{
    LaunchBench launches;
    ProbeBench probes;
    CloudPortForwarder forwarder(launches.launch(), probes.probe());
    const int free = freePort();
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const int busy = taken.serverPort();

    const QList<CloudForwardedPort> live = runTask(forwarder.reconcile({ listening(busy, u"::"_s), listening(free),
        listening(5432, u"10.1.2.3"_s), listening(0), listening(65536), listening(free, u"::1"_s) }));

    ASSERT_EQ(launches.calls.size(), 2);
    ASSERT_EQ(live.size(), 2);
    // The system chose both numbers, so either may be the smaller. The list is sorted by remote
    // port, and this picks out the free one whichever place it has.
    const CloudForwardedPort first = free < busy ? live[0] : live[1];
    const CloudForwardedPort second = free < busy ? live[1] : live[0];
    EXPECT_EQ(live[0].remote, std::min(free, busy));
    // A number free here is kept; a taken one gets another port and the arrow in its label.
    EXPECT_EQ(first, (CloudForwardedPort { free, free, u"http"_s }));
    EXPECT_EQ(first.label(), QString::number(free));
    EXPECT_EQ(second.remote, busy);
    EXPECT_NE(second.local, busy);
    EXPECT_EQ(second.label(), QString::number(busy) + u" → "_s + QString::number(second.local));
    EXPECT_EQ(forwarder.children()->runningCount(), 2);
    // The list kept by the forwarder is the same as the one that reconcile returned.
    EXPECT_EQ(forwarder.active(), live);
}

TEST(CloudPortForwarderTest, PortsThatWentAwayOrWhoseChildDiedAreEndedAndRelaunched)
{
    LaunchBench launches;
    ProbeBench probes;
    CloudPortForwarder forwarder(launches.launch(), probes.probe());
    // Which local ports they get does not matter here.
    runTask(forwarder.reconcile({ listening(3000), listening(3001) }));
    ASSERT_EQ(launches.made.size(), 2);
    const auto first = launches.made[0];
    const auto second = launches.made[1];
    // Read from the recorded call, so the test does not assume which of the two ports was launched
    // first.
    const int remoteOfFirst = launches.calls[0].second;

    // The first child dies; the second port goes away.
    first->running = false;
    const int kept = remoteOfFirst;
    // One call has to deal with both changes: the wanted port whose child died and the child whose
    // port is no longer listed.
    const QList<CloudForwardedPort> live = runTask(forwarder.reconcile({ listening(kept) }));

    EXPECT_EQ(second->terminated, 1);
    // Two children from the start plus one replacement. The port that went away brings no new
    // launch.
    ASSERT_EQ(launches.made.size(), 3);
    EXPECT_EQ(launches.calls.last().second, kept);
    ASSERT_EQ(live.size(), 1);
    EXPECT_EQ(live[0].remote, kept);
    EXPECT_EQ(forwarder.children()->runningCount(), 1);
}

TEST(CloudPortForwarderTest, AFailedLaunchIsSkippedAndTriedAgainNextTime)
{
    LaunchBench launches;
    ProbeBench probes;
    CloudPortForwarder forwarder(launches.launch(), probes.probe());
    const int port = freePort();
    // Makes the launch throw. Reconcile has to swallow that and leave the port out, since an
    // exception would end the test here.
    launches.fail = true;
    EXPECT_TRUE(runTask(forwarder.reconcile({ listening(port) })).isEmpty());
    launches.fail = false;
    EXPECT_EQ(runTask(forwarder.reconcile({ listening(port) })).size(), 1);
    // One failed call and one that worked, so a failure is not remembered against the port.
    EXPECT_EQ(launches.calls.size(), 2);
}

TEST(CloudPortForwarderTest, AnUndecidedForwardShowsAsHttpAndIsProbedAgain)
{
    LaunchBench launches;
    ProbeBench probes;
    CloudPortForwarder forwarder(launches.launch(), probes.probe());
    const int port = freePort();
    // An entry without a value, unlike no entry at all, makes the probe come back undecided.
    probes.answers.insert(port, std::nullopt);

    // The forward is listed as http for now, although the probe found nothing. The next call shows
    // that this was provisional.
    EXPECT_EQ(
        runTask(forwarder.reconcile({ listening(port) })), (QList<CloudForwardedPort> { { port, port, u"http"_s } }));
    probes.answers.insert(port, u"https"_s);
    EXPECT_EQ(
        runTask(forwarder.reconcile({ listening(port) })), (QList<CloudForwardedPort> { { port, port, u"https"_s } }));
    // Decided once, never asked again.
    runTask(forwarder.reconcile({ listening(port) }));
    // Three reconciles but two probes: one undecided, one that found https, and none after that.
    // The child was launched once throughout.
    EXPECT_EQ(probes.asked, (QList<int> { port, port }));
    EXPECT_EQ(launches.calls.size(), 1);
}

TEST(CloudPortForwarderTest, ASecondReconcileMeanwhileAnswersTheListAsItIs)
{
    LaunchBench launches;
    ProbeBench probes;
    CloudPortForwarder forwarder(launches.launch(), probes.probe());
    const int port = freePort();
    launches.hold();

    // A QCoro task starts running when it is called, so the first reconcile is already stopped at
    // the gate when the second one is made.
    QCoro::Task<QList<CloudForwardedPort>> first = forwarder.reconcile({ listening(port) });
    // The second call does not wait for the first. It returns the list as it stands, still empty,
    // and its additional port is not launched either.
    EXPECT_TRUE(runTask(forwarder.reconcile({ listening(port), listening(freePort()) })).isEmpty());
    EXPECT_EQ(launches.calls.size(), 1);

    launches.open();
    // Just the port of the first call comes out, so the request made meanwhile was not queued.
    EXPECT_EQ(runTask(std::move(first)).size(), 1);
    EXPECT_EQ(launches.calls.size(), 1);
}

TEST(CloudPortForwarderTest, StopDuringALaunchEndsTheNewChildAndRecordsNothing)
{
    LaunchBench launches;
    ProbeBench probes;
    CloudPortForwarder forwarder(launches.launch(), probes.probe());
    launches.hold();
    QCoro::Task<QList<CloudForwardedPort>> pending = forwarder.reconcile({ listening(freePort()) });

    // Comes while the launch is held, when there is no child yet that could be ended.
    forwarder.stop();
    // The launch now delivers its child after the stop. Nobody wants it any more, so it has to be
    // ended and not listed, or it would keep running with no owner.
    launches.open();

    EXPECT_TRUE(runTask(std::move(pending)).isEmpty());
    ASSERT_EQ(launches.made.size(), 1);
    EXPECT_EQ(launches.made[0]->terminated, 1);
    EXPECT_TRUE(forwarder.active().isEmpty());
    EXPECT_EQ(forwarder.children()->runningCount(), 0);
    // The forwarder works again afterwards.
    EXPECT_EQ(runTask(forwarder.reconcile({ listening(freePort()) })).size(), 1);
}

TEST(CloudPortForwarderTest, StopDuringAProbeDropsItsResult)
{
    LaunchBench launches;
    ProbeBench probes;
    std::latch release(1);
    // The launch is not held in this test, so the child exists and the call is stopped at the
    // probe.
    probes.blockOn = &release;
    CloudPortForwarder forwarder(launches.launch(), probes.probe());
    QCoro::Task<QList<CloudForwardedPort>> pending = forwarder.reconcile({ listening(freePort()) });

    forwarder.stop();
    // Lets the probe answer after the stop. Its http result belongs to a forward that is already
    // gone and must not bring it back.
    release.count_down();

    EXPECT_TRUE(runTask(std::move(pending)).isEmpty());
    EXPECT_EQ(launches.made[0]->terminated, 1);
}

TEST(CloudPortForwarderTest, ChildrenCanBeEndedFromAnyThreadAndForgottenOneByOne)
{
    ForwarderChildren children;
    const auto a = std::make_shared<FakeForward>();
    const auto b = std::make_shared<FakeForward>();
    const auto dead = std::make_shared<FakeForward>();
    dead->running = false;
    children.append(a);
    children.append(b);
    // The same child is added a second time, so the running count of three is a twice and b once.
    // The dead child is held as well but not counted.
    children.append(a);
    children.append(dead);
    EXPECT_EQ(children.runningCount(), 3);

    // Removes both entries for this child, taking the count from three to one, and leaves the
    // process itself alone.
    children.forget(a.get());
    EXPECT_EQ(children.runningCount(), 1);
    // Ends the children from another thread. The join makes sure that it is finished before the
    // counts are read.
    std::thread([&] { children.terminateAll(); }).join();
    EXPECT_EQ(b->terminated, 1);
    // A child that has already stopped is not ended again, and a forgotten one is no longer
    // reached.
    EXPECT_EQ(dead->terminated, 0);
    EXPECT_EQ(a->terminated, 0);
    EXPECT_EQ(children.runningCount(), 0);
}

TEST(CloudPortForwarderTest, DestroyingTheForwarderEndsItsChildren)
{
    LaunchBench launches;
    ProbeBench probes;
    {
        // The inner block destroys the forwarder while the benches are still there to be examined.
        CloudPortForwarder forwarder(launches.launch(), probes.probe());
        runTask(forwarder.reconcile({ listening(freePort()) }));
    }
    ASSERT_EQ(launches.made.size(), 1);
    EXPECT_EQ(launches.made[0]->terminated, 1);
}

TEST(CloudPortForwarderTest, ForwardsAPodWebServerThroughSsh)
{
    LoopbackSshd sshd;
    LARKWELL_REQUIRE_SSHD(sshd);
    TempDir temp;
    const CloudSSHIdentity identity(temp.filePath(u"Cloud SSH"_s));
    // Prepares the key pair's identity first, because what it returns is what the server has to
    // accept.
    sshd.authorize(runTask(identity.prepare()));
    // The pod's web server: any request gets one page, anything else a 400.
    const LoopbackPeer web([](int connection) {
        // The first four bytes tell a page request from the scheme probe. The probe's hello does
        // not begin with GET, so it gets the 400, which is not TLS and therefore counts as http.
        const QByteArray start = readSome(connection, 4);
        if (start != "GET ") {
            sendAll(connection, "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        QByteArray head = start;
        while (!head.contains("\r\n\r\n")) {
            // Reads byte by byte so as to stop right at the blank line. Asking for more would
            // block, as the client sends nothing further and waits for the page.
            const QByteArray more = readSome(connection, 1);
            if (more.isEmpty())
                return;
            head += more;
        }
        sendAll(connection, "HTTP/1.0 200 OK\r\nContent-Length: 14\r\n\r\nhello, forward");
    });
    int grants = 0;
    const CloudSSHGrant grant = sshd.grant();
    // Set by the probe function on a pool thread and read by the loop below, hence atomic.
    std::atomic<bool> decided = false;
    CloudPortForwarder forwarder(
        CloudPortForwarder::sshLaunch(identity, QUuid::createUuid(),
            [&grants, grant]() {
                ++grants;
                // The grant is passed as a parameter and not captured. The inner lambda is a
                // temporary that is gone once the call returns, while a parameter is copied into
                // the coroutine's frame and stays valid.
                return [](CloudSSHGrant given) -> QCoro::Task<CloudSSHGrant> { co_return given; }(grant);
            }),
        [&decided](int local) {
            const std::optional<QString> scheme
                = CloudPortForwarder::probeScheme(local, CloudPortForwarder::probeTimeout);
            if (scheme)
                decided = true;
            return scheme;
        });

    // ssh listens only once it has signed in; until then the probe finds nothing and the
    // forward stays undecided, so the forwarder is asked again, as its owner would.
    QList<CloudForwardedPort> live;
    while (!decided)
        live = runTask(forwarder.reconcile({ listening(web.port(), u"127.0.0.1"_s) }));
    ASSERT_TRUE(decided) << qPrintable(sshd.log());
    ASSERT_EQ(live.size(), 1);
    // However many times the loop ran, the grant was fetched once, so the undecided forward kept
    // its child and was not launched anew.
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(live[0].remote, web.port());
    EXPECT_EQ(live[0].scheme, u"http"_s);
    // The web server holds its own number here, so the forward has another.
    EXPECT_NE(live[0].local, web.port());

    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Connects to the local end of the forward and not to the web server's own port, so the page
    // can arrive only through ssh.
    address.sin_port = htons(quint16(live[0].local));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    sendAll(client, "GET / HTTP/1.0\r\nHost: localhost\r\n\r\n");
    // The page is shorter than 4096 bytes, so this returns when the server closes the connection
    // after sending it.
    const QByteArray answer = readSome(client, 4096);
    ::close(client);
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK")) << answer.constData();
    EXPECT_TRUE(answer.endsWith("hello, forward")) << answer.constData();

    forwarder.stop();
    EXPECT_TRUE(forwarder.active().isEmpty());
}
