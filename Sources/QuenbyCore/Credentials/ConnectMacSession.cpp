/*
 * Signs a person in through a runtime's own command-line tool, run in a pseudo-terminal on a
 * separate thread. ConnectMacSession checks its settings in start() and copies them into a
 * ConnectSignIn. runSignIn then builds the temporary home, drives the tool and returns one Ending.
 * The two sides meet only in ConnectSessionShared: queued text and the cancel flag go in under its
 * mutex and an eventfd wakes the thread, while events and the ending come back through post().
 * run() wraps the same path as a coroutine that returns the outcome or throws the failure.
 */
#include "ConnectMacSession.h"

#include "Credentials/CodexAuth.h"
#include "Credentials/ConnectCLI.h"
#include "Credentials/ConnectHome.h"
#include "Credentials/ConnectOutput.h"
#include "Credentials/ConnectTerminal.h"
#include "Support/RegularFile.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>

#include <QCoroSignal>

#include <cerrno>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// The sign-in's comings and goings only; never what the tool printed or what was pasted.
Q_LOGGING_CATEGORY(lcConnect, "connect")
}

namespace quenby {

// What the session object and its sign-in thread share. The thread holds its own reference,
// so a session dropped early leaves the thread what it needs to end cleanly.
struct ConnectSessionShared
{
    // Guards the terminal descriptor, the cancel flag, the queue and the owner. `wake` needs no
    // lock: it is set once and closed only with the last reference.
    std::mutex lock;
    // The terminal's controlling side while the child runs, else -1.
    int master = -1;
    // Goes from false to true and is not cleared again, so a cancel made before the thread looks
    // still counts.
    bool cancelled = false;
    // Text to write to the terminal, in order: each code, then a lone carriage return.
    QByteArrayList queued;
    // Cleared when the session goes; queued calls are made only to a living session.
    ConnectMacSession *owner = nullptr;
    // Wakes the sign-in thread from its wait for output when text is queued or on cancel.
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    ConnectSessionShared() = default;
    ConnectSessionShared(const ConnectSessionShared &) = delete;
    ConnectSessionShared &operator=(const ConnectSessionShared &) = delete;
    // Runs when the last holder lets go, so neither the session nor the thread can notify on a
    // closed descriptor.
    ~ConnectSessionShared()
    {
        if (wake >= 0)
            ::close(wake);
    }

    // Change the shared state first, then call this. The count stays in the eventfd until it is
    // read, so a call made while the thread is not waiting makes its next poll return at once.
    void notify() const
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }

    // One read takes the whole count back to zero, so three notifies cost one wake. Left
    // undrained, the descriptor would stay readable and the wait in runSignIn would no longer
    // wait.
    void drainWake() const
    {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t read = ::read(wake, &count, sizeof count);
    }

    bool isCancelled()
    {
        std::lock_guard guard(lock);
        return cancelled;
    }

    // Runs `call` with the session on the session's own thread, unless it is gone by then.
    template<typename Call> void post(Call call)
    {
        // Held across both the test and the queueing: the destructor clears `owner` under the same
        // lock, so the session cannot go in between. A call already queued when the session is
        // destroyed is dropped by Qt.
        std::lock_guard guard(lock);
        if (!owner)
            return;
        ConnectMacSession *session = owner;
        QMetaObject::invokeMethod(
            session, [session, call = std::move(call)] { call(session); }, Qt::QueuedConnection);
    }
};

namespace {

// Everything the sign-in thread needs, copied from the session when it starts.
struct ConnectSignIn
{
    ConnectRuntime runtime;
    QString executable;
    QString searchPath;
    QMap<QString, QString> passing;
    std::chrono::milliseconds timeout;
    QString temporaryRoot;
    ConnectMacSession::Timing timing;
    // The one part both threads reach; the rest are copies the thread reads without a lock.
    std::shared_ptr<ConnectSessionShared> shared;
};

constexpr unsigned short signInRows = 50;
constexpr unsigned short signInColumns = 400;
constexpr qsizetype signInReadSize = 16'384;

void makeSignInFolder(const QString &path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
}

void writeClaudeSettings(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + u"/.claude.json"_s);
    // O_EXCL and O_NOFOLLOW make this succeed only for a file it creates itself; if anything
    // already has that name, no settings are written and the sign-in goes on without them.
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const QByteArray settings = R"({"hasCompletedOnboarding":true,"theme":"dark"})";
    [[maybe_unused]] const ssize_t written = ::write(file, settings.constData(), size_t(settings.size()));
    ::close(file);
}

// The sign-in file, never through a link, never a pipe or device planted in its place, and
// never more of it than the check takes.
std::optional<QByteArray> readCodexAuth(const QString &folder)
{
    const std::optional<QByteArray> bytes
        = RegularFile::read(folder + u"/auth.json"_s, CodexAuth::largestFile, RegularFile::FinalLink::refuse);
    return bytes ? CodexAuth::validated(*bytes) : std::nullopt;
}

// Turns each entry into "NAME=value", so PATH with /usr/bin becomes "PATH=/usr/bin". An entry that
// cannot be expressed is left out alone and the others still go through.
QByteArrayList signInEnvironment(const QMap<QString, QString> &entries)
{
    QByteArrayList environment;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray value = it.value().toUtf8();
        // The system takes C strings: a NUL would cut the entry, a "=" in a name set another.
        if (name.isEmpty() || name.contains('=') || name.contains('\0') || value.contains('\0'))
            continue;
        environment.append(name + '=' + value);
    }
    return environment;
}

// Blocks until the sign-in has ended. The scope guards run in reverse order on every return: the
// descriptor is unpublished, the tool is stopped and reaped, the terminal goes, and the home is
// removed last, when the tool no longer needs it. Keep their declarations in this order.
ConnectMacSession::Ending runSignIn(const ConnectSignIn &work)
{
    using Clock = std::chrono::steady_clock;
    ConnectSessionShared &shared = *work.shared;
    const ConnectMacSession::Timing &timing = work.timing;
    const auto fail = [&](ConnectFailure::Case value) { return ConnectFailure(value, work.runtime); };

    const std::optional<QString> home = ConnectHome::make(work.temporaryRoot);
    if (!home || !QFileInfo(*home).isDir())
        return fail(ConnectFailure::couldNotStart);
    const auto removeHome = qScopeGuard([&] { ConnectHome::remove(*home); });

    QMap<QString, QString> environment { { u"PATH"_s, work.searchPath }, { u"HOME"_s, *home },
        { u"TERM"_s, u"xterm-256color"_s }, { u"LANG"_s, u"en_US.UTF-8"_s }, { u"TMPDIR"_s, *home + u'/' } };
    // insert() replaces an entry of the same name, so a passed value wins over the base set above,
    // and the runtime's own folder, set below, wins over both.
    for (auto it = work.passing.cbegin(); it != work.passing.cend(); ++it)
        environment.insert(it.key(), it.value());
    const QString codexFolder = *home + u"/codex"_s;
    switch (work.runtime.value()) {
    case ConnectRuntime::codex:
        makeSignInFolder(codexFolder);
        environment.insert(u"CODEX_HOME"_s, codexFolder);
        break;
    case ConnectRuntime::claude: {
        const QString folder = *home + u"/claude"_s;
        makeSignInFolder(folder);
        writeClaudeSettings(folder);
        environment.insert(u"CLAUDE_CONFIG_DIR"_s, folder);
        environment.insert(u"DISABLE_AUTOUPDATER"_s, u"1"_s);
        break;
    }
    case ConnectRuntime::opencode: return fail(ConnectFailure::couldNotStart);
    }

    std::optional<ConnectTerminal> terminal = ConnectTerminal::open(signInRows, signInColumns);
    if (!terminal)
        return fail(ConnectFailure::couldNotStart);
    const QByteArray path = QFile::encodeName(work.executable);
    QByteArrayList arguments { path };
    for (const QString &argument : work.runtime.macArguments())
        arguments.append(argument.toUtf8());
    if (!terminal->spawn(path, arguments, signInEnvironment(environment)))
        return fail(ConnectFailure::couldNotStart);

    // Set once the tool's exit status has been seen. It spares an ended tool the signals below,
    // and Codex's file is read only when it is true.
    bool childEnded = false;
    // With the default timing, a tool that ignores SIGTERM gets SIGKILL after 500 ms. Set up only
    // after a successful spawn, so the earlier returns have no child to stop.
    const auto stopChild = qScopeGuard([&] {
        if (!childEnded) {
            terminal->signal(SIGTERM);
            if (!terminal->awaitEnd(timing.termGrace, timing.reapStep))
                terminal->signal(SIGKILL);
        }
        // Also takes whatever the tool left running in its group.
        terminal->reap(timing.killWait, timing.reapStep);
    });
    // Takes what submit() queued before the terminal was open; writeDue sends it ahead of anything
    // queued later.
    QByteArrayList pending;
    {
        std::lock_guard guard(shared.lock);
        shared.master = terminal->master();
        pending = std::exchange(shared.queued, {});
    }
    const auto unpublish = qScopeGuard([&] {
        std::lock_guard guard(shared.lock);
        shared.master = -1;
    });

    std::optional<Clock::time_point> lastWrite;
    // Writes what is due: one text at a time with the pause between two, so the tool reads
    // a code before the Enter that submits it.
    const auto writeDue = [&] {
        // A code and its carriage return queued together go out as the code at once and the return
        // at least 300 ms later with the default delay; the rounds between leave here early. The
        // lock is released before the write, so submit() does not wait on the terminal.
        for (;;) {
            if (lastWrite && Clock::now() - *lastWrite < timing.enterDelay)
                return;
            QByteArray next;
            if (!pending.isEmpty()) {
                next = pending.takeFirst();
            } else {
                std::lock_guard guard(shared.lock);
                if (shared.queued.isEmpty())
                    return;
                next = shared.queued.takeFirst();
            }
            terminal->write(next);
            lastWrite = Clock::now();
        }
    };

    const auto start = Clock::now();
    const auto deadline = start + work.timeout;
    ConnectOutput output;
    // The last address reported. The same one found again in later output is not reported twice,
    // but a different one is.
    std::optional<QUrl> announced;
    bool askedForCode = false;
    std::optional<Clock::time_point> tokenSeen;
    bool endOfOutput = false;

    if (shared.isCancelled())
        return fail(ConnectFailure::cancelled);
    for (;;) {
        writeDue();
        // Looked at before each read, so a tool that prints without pause cannot outlast the
        // limit.
        if (Clock::now() >= deadline)
            return fail(ConnectFailure::timedOut);
        QByteArray chunk;
        const ConnectTerminal::ReadResult read
            = endOfOutput ? ConnectTerminal::ReadResult::End : terminal->read(chunk, signInReadSize);
        if (read == ConnectTerminal::ReadResult::Bytes) {
            output.append(chunk);
            const std::optional<QUrl> address = output.url();
            if (address && address != announced) {
                announced = address;
                shared.post([event = ConnectMacSession::Event { ConnectMacSession::Event::url, *address }](
                                ConnectMacSession *session) { Q_EMIT session->reported(event); });
            }
            if (!askedForCode && output.asksForCode()) {
                askedForCode = true;
                shared.post([](ConnectMacSession *session) {
                    Q_EMIT session->reported(ConnectMacSession::Event { ConnectMacSession::Event::asksForCode, {} });
                });
            }
            // Set at the first complete token only; later output does not restart the grace
            // period.
            if (work.runtime == ConnectRuntime::claude && !tokenSeen && output.tokenComplete())
                tokenSeen = Clock::now();
            // The `continue` below skips the check after the poll, so a steady stream of output
            // needs its own.
            if (shared.isCancelled())
                return fail(ConnectFailure::cancelled);
            continue;
        }
        endOfOutput = endOfOutput || read == ConnectTerminal::ReadResult::End;
        // The tool need not exit by itself once its token is complete. A token complete at 5 s
        // ends the loop at the first round without output after 7 s, by default, and stopChild
        // then stops the tool.
        if (tokenSeen && Clock::now() - *tokenSeen > timing.tokenGrace)
            break;
        if (const std::optional<int> status = terminal->ended()) {
            childEnded = true;
            // Output may have arrived between the last read and the exit, and the token may be in
            // it, so the terminal is emptied before the result is judged.
            while (!endOfOutput) {
                QByteArray rest;
                const ConnectTerminal::ReadResult last = terminal->read(rest, signInReadSize);
                if (last != ConnectTerminal::ReadResult::Bytes)
                    break;
                output.append(rest);
            }
            // By default, status 1 after 200 ms with no address and no token is `exitedAtOnce`.
            // The same status after 4 s, or once an address has appeared, goes on to the result
            // check below.
            if (*status != 0 && Clock::now() - start < timing.earlyExit && !output.url() && !output.claudeToken())
                return fail(ConnectFailure::exitedAtOnce);
            break;
        }
        std::chrono::milliseconds wait = timing.quietPoll;
        const bool moreToWrite = !pending.isEmpty() || [&] {
            std::lock_guard guard(shared.lock);
            return !shared.queued.isEmpty();
        }();
        if (lastWrite && moreToWrite) {
            // Rounded up so the poll does not end a fraction of a millisecond early and spin. A
            // write 290.5 ms ago leaves 9.5 ms and waits 10; one 100 ms ago leaves 200 and is cut
            // to quietPoll, 20; an overdue one waits 0.
            const auto due = std::chrono::ceil<std::chrono::milliseconds>(*lastWrite + timing.enterDelay - Clock::now());
            wait = std::clamp(due, 0ms, wait);
        }
        // poll ignores a negative descriptor. After the end of output the terminal is left out,
        // since a hung-up one would be reported at once each time.
        pollfd entries[2] { { shared.wake, POLLIN, 0 }, { endOfOutput ? -1 : terminal->master(), POLLIN, 0 } };
        ::poll(entries, 2, int(wait.count()));
        // Drain first, then look at the state. The other way round, a notify landing between the
        // two would be swallowed and its change noticed only after another wait.
        shared.drainWake();
        if (shared.isCancelled())
            return fail(ConnectFailure::cancelled);
    }

    if (work.runtime == ConnectRuntime::claude) {
        // The token counts however the tool ended, whether stopped after the grace period or gone
        // with a failing status.
        if (const std::optional<QString> token = output.claudeToken())
            return ConnectMacSession::Outcome { ConnectMacSession::Outcome::claudeToken, token->toUtf8() };
        return fail(ConnectFailure::noResult);
    }
    // Read after the tool has exited, so it is no longer writing the file, and before removeHome
    // deletes it. A missing or rejected file ends as `noResult`.
    if (childEnded) {
        if (std::optional<QByteArray> file = readCodexAuth(codexFolder))
            return ConnectMacSession::Outcome { ConnectMacSession::Outcome::codexAuth, std::move(*file) };
    }
    return fail(ConnectFailure::noResult);
}

} // namespace

QString ConnectMacSession::Outcome::description() const
{
    if (kind == claudeToken)
        return u"claudeToken(hidden)"_s;
    return u"codexAuth("_s + QString::number(value.size()) + u" bytes)"_s;
}

QDebug operator<<(QDebug debug, const ConnectMacSession::Outcome &outcome)
{
    // Gives the caller's stream its quoting and spacing back afterwards.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << outcome.description();
    return debug;
}

ConnectMacSession::ConnectMacSession(ConnectRuntime runtime, QString executable, QString searchPath,
    const QMap<QString, QString> &passing, std::chrono::milliseconds timeout, QString temporaryRoot, Timing timing,
    QObject *parent)
    : QObject(parent)
    , m_runtime(runtime)
    , m_executable(std::move(executable))
    , m_searchPath(std::move(searchPath))
    , m_timeout(timeout)
    , m_temporaryRoot(std::move(temporaryRoot))
    , m_timing(timing)
    , m_shared(std::make_shared<ConnectSessionShared>())
{
    for (auto it = passing.cbegin(); it != passing.cend(); ++it) {
        if (ConnectCLI::passedThrough().contains(it.key()) && it.value().startsWith(u'/'))
            m_passing.insert(it.key(), it.value());
    }
    m_shared->owner = this;
}

// Does not wait for the thread. With `owner` cleared, whatever the thread posts later is dropped,
// and its own reference keeps the shared state alive until it is done.
ConnectMacSession::~ConnectMacSession()
{
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->owner = nullptr;
        // Nobody is left to take the result; the tool is stopped rather than left running.
        m_shared->cancelled = true;
    }
    m_shared->notify();
}

void ConnectMacSession::start()
{
    if (m_started)
        return;
    // Set before the checks, so a start that fails them also uses up the session.
    m_started = true;
    const QFileInfo tool(m_executable);
    // An empty root would put the home at the top of the file system.
    if (!m_runtime.signsIn() || !m_executable.startsWith(u'/') || !tool.isFile() || !tool.isExecutable()
        || !m_temporaryRoot.startsWith(u'/') || m_shared->wake < 0) {
        qCInfo(lcConnect) << "sign-in of" << m_runtime.id() << "could not start";
        // Queued rather than emitted here, so a caller that begins listening right after start(),
        // as run() does, still gets it.
        m_shared->post([failure = ConnectFailure(ConnectFailure::couldNotStart, m_runtime)](
                           ConnectMacSession *session) { Q_EMIT session->finished(failure); });
        return;
    }
    qCInfo(lcConnect) << "sign-in of" << m_runtime.id() << "started";
    ConnectSignIn work { m_runtime, m_executable, m_searchPath, m_passing, m_timeout, m_temporaryRoot, m_timing,
        m_shared };
    // The thread works from the moved copy and touches no member of the session, which may be
    // destroyed meanwhile.
    QThread *thread = QThread::create([work = std::move(work)] {
        const Ending ending = runSignIn(work);
        if (const auto *failure = std::get_if<ConnectFailure>(&ending))
            qCInfo(lcConnect) << "sign-in of" << work.runtime.id() << "ended:" << failure->code();
        else
            qCInfo(lcConnect) << "sign-in of" << work.runtime.id() << "ended with a result";
        // Posted after runSignIn has returned, so its clean-up has been done before `finished` is
        // emitted, and events posted earlier arrive first.
        work.shared->post([ending](ConnectMacSession *session) { Q_EMIT session->finished(ending); });
    });
    thread->setObjectName(u"larkwell-connect"_s);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

QCoro::Task<ConnectMacSession::Outcome> ConnectMacSession::run(
    std::function<void(const Event &)> onEvent, std::stop_token stop)
{
    const QMetaObject::Connection events = connect(this, &ConnectMacSession::reported, this, [onEvent](const Event &e) {
        if (onEvent)
            onEvent(e);
    });
    // Copied before the wait: afterwards the session may be gone, and the failure thrown below
    // still needs it.
    const ConnectRuntime runtime = m_runtime;
    // Holds the shared state, not the session, because a stop may be requested on another thread.
    // If it was requested already, the callback runs right here and the sign-in then begins with
    // the flag set.
    std::stop_callback onStop(stop, [shared = m_shared] {
        {
            std::lock_guard guard(shared->lock);
            shared->cancelled = true;
        }
        shared->notify();
    });
    start();
    QPointer<ConnectMacSession> self(this);
    // Waits without a limit of its own; the session's timeout ends the sign-in.
    const std::optional<Ending> ending = co_await qCoro(this, &ConnectMacSession::finished, -1ms);
    if (self)
        disconnect(events);
    if (!ending)
        throw ConnectFailure(ConnectFailure::cancelled, runtime);
    if (const auto *failure = std::get_if<ConnectFailure>(&*ending))
        throw *failure;
    co_return std::get<Outcome>(*ending);
}

void ConnectMacSession::submit(const QString &code)
{
    const QByteArray cleaned = cleanedCode(code);
    {
        // Both parts go in under one lock, so two codes submitted at once stay paired: first code,
        // return, second code, return.
        std::lock_guard guard(m_shared->lock);
        m_shared->queued.append(cleaned);
        m_shared->queued.append(QByteArray("\r"));
    }
    m_shared->notify();
}

// Works before start() too: the flag stays set, and a sign-in that gets as far as running the tool
// ends at its first check. After the end it has no effect.
void ConnectMacSession::cancel()
{
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->cancelled = true;
    }
    m_shared->notify();
}

QByteArray ConnectMacSession::cleanedCode(const QString &code)
{
    QString cleaned = code.trimmed();
    // Spaces inside the code stay: " ab\tc d\n" is trimmed to "ab\tc d" and becomes "abc d". With
    // carriage returns gone, a pasted code cannot submit itself ahead of the one submit() adds.
    cleaned.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return cleaned.toUtf8();
}

void ConnectMacSession::sweep(const QString &temporaryRoot, const QDateTime &now)
{
    ConnectHome::sweep(temporaryRoot, now);
}

} // namespace quenby
