/*
 * Runs the fake's listening loop and, on a detached thread per connection, reads one request line,
 * picks a behaviour, replies, and records what was received. The threads share the script, which
 * is only read, the optional state, which `answer` locks for itself, and the record file and
 * standard output, which one mutex here guards. The order within a connection matters to tests:
 * its record line is in the file before "ended" is printed.
 */
#include "FakeAgentdServer.h"

#include "Fakes/Agentd/FakeAgentdScript.h"
#include "Fakes/Agentd/FakeAgentdState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

namespace {

// Held for one append to the record or one "ended" line, so output from different connections does
// not mix.
std::mutex fakeAgentdRecordLock;

void fakeAgentdPause(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // 1500 ms becomes 1 s and 500000000 ns, as the nanoseconds must stay below one second.
    timespec left { milliseconds / 1000, long(milliseconds % 1000) * 1000000L };
    // An interrupted sleep leaves the rest in `left`, so the next round sleeps only that.
    while (::nanosleep(&left, &left) < 0 && errno == EINTR) { }
}

// Reads into `received` until a line feed arrives or the client closes; false on close.
bool fakeAgentdReadLine(int connection, QByteArray &received)
{
    char piece[4096];
    while (!received.contains('\n')) {
        const ssize_t count = ::recv(connection, piece, sizeof piece, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        // The whole piece is kept, also what follows the line feed, because the record holds every
        // byte received.
        received.append(piece, count);
    }
    return true;
}

// Keeps a held connection open by reading until the client closes or the read fails; what arrives
// is added to the bytes to record.
void fakeAgentdDrain(int connection, QByteArray &received)
{
    char piece[4096];
    for (;;) {
        const ssize_t count = ::recv(connection, piece, sizeof piece, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        received.append(piece, count);
    }
}

bool fakeAgentdSend(int connection, const char *bytes, std::size_t size)
{
    while (size > 0) {
        // `send` may take fewer bytes than offered, hence the loop; MSG_NOSIGNAL turns a client
        // that has gone into an error here and not a signal.
        const ssize_t sent = ::send(connection, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= std::size_t(sent);
    }
    return true;
}

void fakeAgentdReply(int connection, const FakeAgentdBehaviour &behaviour)
{
    fakeAgentdPause(behaviour.delayMs);
    if (behaviour.dripMs <= 0) {
        fakeAgentdSend(connection, behaviour.reply.constData(), std::size_t(behaviour.reply.size()));
        return;
    }
    // The pause falls between bytes, not before the first: 3 bytes at 10 ms take two pauses, 20
    // ms. A failed send ends the drip early.
    for (qsizetype at = 0; at < behaviour.reply.size(); ++at) {
        if (at > 0)
            fakeAgentdPause(behaviour.dripMs);
        if (!fakeAgentdSend(connection, behaviour.reply.constData() + at, 1))
            return;
    }
}

std::optional<QString> fakeAgentdOp(const QByteArray &received)
{
    // Only the text before the first line feed is parsed. Without a line feed `indexOf` gives -1,
    // `left` gives nothing, and the op stays unset.
    const QJsonValue op = QJsonDocument::fromJson(received.left(received.indexOf('\n'))).object().value(u"op"_s);
    return op.isString() ? std::optional(op.toString()) : std::nullopt;
}

void fakeAgentdRecord(const QString &record, const FakeAgentdConnection &connection)
{
    const QByteArray line = connection.toRecordLine();
    const std::lock_guard guard(fakeAgentdRecordLock);
    const int file = ::open(QFile::encodeName(record).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    // One write of the whole line, so a test never reads half of one.
    [[maybe_unused]] const ssize_t written = ::write(file, line.constData(), std::size_t(line.size()));
    ::close(file);
}

// Tells the test that one more connection is over, so it waits for that and not for time.
void fakeAgentdSayEnded()
{
    const std::lock_guard guard(fakeAgentdRecordLock);
    [[maybe_unused]] const ssize_t said = ::write(STDOUT_FILENO, "ended\n", 6);
}

// A canned behaviour for the op first, then the state's answer, then the script's default.
FakeAgentdBehaviour fakeAgentdBehaviour(
    const FakeAgentdScript &script, FakeAgentdState *state, const std::optional<QString> &op, const QByteArray &line)
{
    // An op with a canned behaviour never reaches the state, so it changes nothing there. No
    // answer from the state means it does not keep this op, and the script's default decides.
    if (state && !(op && script.ops.contains(*op))) {
        if (std::optional<QByteArray> answer = state->answer(line)) {
            FakeAgentdBehaviour behaviour;
            behaviour.reply = std::move(*answer);
            return behaviour;
        }
    }
    return script.behaviourFor(op);
}

// Owns `connection` and closes it. A client that sends nothing gets no reply, but is still
// recorded and counted as ended.
void fakeAgentdServe(int connection, const FakeAgentdScript &script, FakeAgentdState *state)
{
    FakeAgentdConnection seen;
    const bool lineCame = fakeAgentdReadLine(connection, seen.received);
    bool recorded = false;
    if (!seen.received.isEmpty()) {
        seen.op = fakeAgentdOp(seen.received);
        const FakeAgentdBehaviour behaviour = fakeAgentdBehaviour(script, state, seen.op, seen.received);
        // Without a full line the reading has already ended, so there is nothing left to hold for.
        const bool drains = behaviour.hold && lineCame;
        // Written before the answer: a client that ends as soon as it has its answer finds its
        // connection in the record already, however late this thread runs again. A held
        // connection records what it went on to send, after that.
        if (!drains) {
            fakeAgentdRecord(script.record, seen);
            recorded = true;
        }
        fakeAgentdReply(connection, behaviour);
        if (drains)
            fakeAgentdDrain(connection, seen.received);
    }
    ::close(connection);
    // Still to record here: held connections, whose bytes are complete only now, and those on
    // which nothing arrived.
    if (!recorded)
        fakeAgentdRecord(script.record, seen);
    fakeAgentdSayEnded();
}

} // namespace

// Gives 2 when it cannot begin to serve and 1 when accepting fails later; otherwise it does not
// return. A script that is not JSON reads as an empty object and ends at the check for an empty
// socket path.
int runFakeAgentd(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fake_agentd: cannot read the script\n");
        return 2;
    }
    const FakeAgentdScript script = FakeAgentdScript::fromJSON(QJsonDocument::fromJson(file.readAll()).object());
    ::signal(SIGPIPE, SIG_IGN);

    const QByteArray path = QFile::encodeName(script.socket);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // One byte must remain for the closing null: where `sun_path` has 108 bytes, a path of 107
    // fits and one of 108 is refused.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) {
        std::fprintf(stderr, "fake_agentd: unusable socket path\n");
        return 2;
    }
    // The closing null comes from the zeroed `address`. The unlink after this clears a socket file
    // left by a killed program, which would make `bind` fail.
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ::unlink(path.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0
        || ::listen(listener, 64) < 0) {
        std::fprintf(stderr, "fake_agentd: cannot listen: %s\n", std::strerror(errno));
        return 2;
    }
    // Built before "ready" is printed, as its constructor writes the state file: a test can read
    // the state as soon as the program has started.
    std::optional<FakeAgentdState> state;
    if (script.state)
        state.emplace(*script.state, script.stateFile);
    FakeAgentdState *const kept = state ? &*state : nullptr;

    std::fputs("ready\n", stdout);
    // Standard output to a pipe is buffered, so without the flush the test would go on waiting for
    // this line.
    std::fflush(stdout);

    for (;;) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // A client that gave up before it was accepted costs only its own connection.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            std::fprintf(stderr, "fake_agentd: accept failed: %s\n", std::strerror(errno));
            return 1;
        }
        // `std::cref` lets the threads share one script where `std::thread` would copy it. Script
        // and state live in this function's frame, so the threads depend on the loop staying in
        // it.
        std::thread(fakeAgentdServe, connection, std::cref(script), kept).detach();
    }
}

} // namespace quenby::test
