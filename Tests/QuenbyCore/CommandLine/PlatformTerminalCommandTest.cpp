/*
 * Runs the terminal command against a fake platform and a real pseudo-terminal, and checks its
 * exit code, messages, bytes and terminal settings. A test plans how the coming streams will go,
 * then calls attach() for a whole run, or start(), until() and finish() when it has to act while
 * the command is attached. The command reads and writes TermPair's terminal side and sends its
 * messages into an ErrorPipe, while the fixture notes waits, questions and token requests.
 * Reconnect waits return at once and the clock moves by hand, so no test sits through them. Where
 * the peer must misbehave at the socket level, serveRaw answers instead.
 */
#include "CommandLine/PlatformTerminalCommand.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Support/Failure.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/LogCapture.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <functional>
#include <stop_token>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

using Plan = FakeAgentsArea::TerminalPlan;
using PlatformTerminalCommand::Services;

const QString kTermAgent = u"agt-0123456789ab"_s;

// Both sides of a pseudo-terminal: the command works on the terminal side, the test types and
// reads on the controlling side.
class TermPair
{
public:
    TermPair(unsigned short cols = 90, unsigned short rows = 30)
    {
        // O_NOCTTY keeps the pair from becoming the test process's controlling terminal, so bytes
        // typed here can't raise signals in the test itself.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        std::array<char, 128> name {};
        // A failure here or in the open below leaves m_slave at -1. isValid() then says no, and
        // the destructor closes whatever was opened.
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0
            || ::ptsname_r(m_master, name.data(), name.size()) != 0)
            return;
        // The test holds this side open for the pair's whole life, so settings() can still be read
        // after the command has finished. The controlling side is then made non-blocking, which
        // shown() depends on.
        m_slave = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        resize(cols, rows);
    }
    ~TermPair()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    TermPair(const TermPair &) = delete;
    TermPair &operator=(const TermPair &) = delete;

    [[nodiscard]] bool isValid() const { return m_master >= 0 && m_slave >= 0; }
    [[nodiscard]] int terminal() const { return m_slave; }

    // Sets the size through the controlling side; both sides share it. No SIGWINCH reaches the
    // command from this, since the pair is nobody's controlling terminal, so a test that wants the
    // change noticed raises the signal itself afterwards.
    void resize(unsigned short cols, unsigned short rows) const
    {
        winsize size {};
        size.ws_col = cols;
        size.ws_row = rows;
        ::ioctl(m_master, TIOCSWINSZ, &size);
    }
    // Expects the whole array to be taken by one write, so it suits short input. A failed ASSERT
    // leaves this function but not the calling test.
    void type(const QByteArray &bytes) const
    {
        ASSERT_EQ(::write(m_master, bytes.constData(), bytes.size()), bytes.size());
    }
    // What the command wrote to the terminal so far, gathered across calls.
    const QByteArray &shown()
    {
        std::array<char, 4096> chunk {};
        ssize_t count = 0;
        // Stops at the first read that gives nothing: the descriptor is non-blocking, so an empty
        // terminal ends the loop with an error and not a wait. That makes shown() fit for polling
        // from until().
        while ((count = ::read(m_master, chunk.data(), chunk.size())) > 0)
            m_shown.append(chunk.data(), count);
        return m_shown;
    }
    // Reads from the terminal side, the one whose mode the command changes. The struct starts
    // zeroed, so a failed call gives all flags off.
    [[nodiscard]] termios settings() const
    {
        termios now {};
        ::tcgetattr(m_slave, &now);
        return now;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_shown;
};

// Compares the flag words and control characters one by one, since a memcmp over the whole struct
// could trip on padding. Line speeds are not compared.
bool sameSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
        && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Raw here means that no byte is held, changed or acted on: no line editing, echo or signal keys,
// no Ctrl+S and Ctrl+Q flow control, no carriage return turned into a newline, and no output
// processing. One flag left on is enough to make it false.
bool isRaw(const termios &settings)
{
    return (settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (settings.c_iflag & (IXON | ICRNL)) == 0
        && (settings.c_oflag & OPOST) == 0;
}

// A pipe whose writing end stands for standard error.
class ErrorPipe
{
public:
    // Only the reading end is non-blocking, so text() can be called when nothing was written.
    // Nothing drains the pipe while the command runs, so its messages have to fit the pipe's
    // buffer.
    ErrorPipe()
    {
        int ends[2] = { -1, -1 };
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            m_reader = ends[0];
            m_writer = ends[1];
            ::fcntl(m_reader, F_SETFL, O_NONBLOCK);
        }
    }
    ~ErrorPipe()
    {
        ::close(m_reader);
        ::close(m_writer);
    }
    ErrorPipe(const ErrorPipe &) = delete;
    ErrorPipe &operator=(const ErrorPipe &) = delete;

    [[nodiscard]] int writer() const { return m_writer; }
    // Returns all the text since the pipe was made, not just the new part. A test that attaches
    // several times either expects the sum or gives each run a pipe of its own.
    QString text()
    {
        std::array<char, 4096> chunk {};
        ssize_t count = 0;
        while ((count = ::read(m_reader, chunk.data(), chunk.size())) > 0)
            m_text.append(chunk.data(), count);
        // Decodes the gathered bytes as a whole, so a character such as "…" that was split between
        // two reads still comes out right.
        return QString::fromUtf8(m_text);
    }

private:
    int m_reader = -1;
    int m_writer = -1;
    QByteArray m_text;
};

// A raw peer's requests: the agent list is answered with `agent`, every other request's head
// goes to `other` with its socket.
void serveRaw(QTcpServer &peer, const QJsonObject &agent, std::function<void(QTcpSocket *, const QByteArray &)> other)
{
    const QByteArray list
        = QJsonDocument(QJsonObject { { u"agents"_s, QJsonArray { agent } } }).toJson(QJsonDocument::Compact);
    // The lambda holds its own copies of the list and the callback, since serveRaw returns before
    // the first connection arrives. With the peer as context object, the connection ends when the
    // peer does.
    QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&peer, list, other] {
        while (QTcpSocket *socket = peer.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, list, other] {
                // What has arrived by now is taken as one request head; nothing is kept between
                // calls.
                const QByteArray head = socket->readAll();
                if (head.startsWith("GET /v1/platform/agents ")) {
                    // The length tells the client where the body ends, because the socket stays
                    // open after the answer.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                        + QByteArray::number(list.size()) + "\r\n\r\n" + list);
                    return;
                }
                other(socket, head);
            });
        }
    });
}

// Holds one fake platform with one agent, Scout, and everything the command is given. The list of
// stream connections grows through a whole test, so after two runs of one stream each the next one
// has index 2.
class PlatformTerminalCommandTest : public ::testing::Test
{
protected:
    PlatformTerminalCommandTest() { agents.addAgent(kTermAgent, u"running"_s, u"Scout"_s); }

    // Builds a client that counts its token requests and can be made to fail. With failTokenAfter
    // at 2 the first and second requests get a token and the third throws; unset, none of them
    // fails.
    CloudHTTPClient client()
    {
        return CloudHTTPClient(fake.origin(), [this]() -> QCoro::Task<QString> {
            ++tokenAsks;
            if (failTokenAfter && tokenAsks > *failTokenAfter)
                throw CloudFailure(u"sign_in_required"_s, std::nullopt);
            co_return u"tok"_s;
        });
    }

    // The sleep writes down the asked time and returns at once, ignoring the stop token, so
    // `waits` is the exact list of reconnect delays. The clock is shared with the fixture, and
    // advance() is what moves it.
    Services services()
    {
        Services services;
        services.sleep = [this](std::chrono::milliseconds wait, std::stop_token) -> QCoro::Task<void> {
            waits.append(wait);
            co_return;
        };
        services.clock = clock;
        return services;
    }

    // One descriptor serves as input and output, as in an ordinary terminal session, and messages
    // go to the shared pipe. Tests that need something else change the returned copy before they
    // attach.
    TerminalIO io(int terminal)
    {
        TerminalIO io;
        io.input = terminal;
        io.output = terminal;
        io.error = errors.writer();
        io.ask = [this](const QString &question) {
            questions.append(question);
            // With no answer prepared the person says no, which is how a test that sets no answers
            // can still run into the question.
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        return io;
    }

    // Leaves the other fields at their defaults, which the address test below sees as hold on and
    // force off.
    static AttachRequest request(QString agent = kTermAgent)
    {
        AttachRequest request;
        request.agent = std::move(agent);
        return request;
    }

    // Starts the command and runs the event loop until `ready` holds, so a test can act on a
    // connection while the command is attached; `finish` then runs it to its end.
    void start(AttachRequest request, TerminalIO io)
    {
        // Clears the result of an earlier run first. Otherwise `done` would still be true and
        // finish() would return the old exit code without waiting.
        m_outcome = {};
        m_runner.emplace(detail::capture(
            PlatformTerminalCommand::run(client(), std::move(request), std::move(io), m_stop.get_token(), services()),
            &m_outcome));
    }
    // Runs the event loop until the condition holds or spinFor gives up. A timeout marks the test
    // as failed but returns only from this function, so the lines after it still run.
    template<typename Condition> void until(Condition condition)
    {
        ASSERT_TRUE(spinFor(condition)) << "the command never got there";
    }
    // Needs a start() before it. An exception from the command is thrown again here, so a test can
    // expect it as if it had called the command directly; without one the outcome holds the exit
    // code.
    int finish()
    {
        detail::spinUntil(m_outcome.done);
        if (m_outcome.error)
            std::rethrow_exception(m_outcome.error);
        return *m_outcome.value;
    }
    int attach(AttachRequest request, TerminalIO io)
    {
        start(std::move(request), std::move(io));
        return finish();
    }

    // Counts the streams opened since the test began, closed ones included.
    bool connected(qsizetype count) const { return agents.terminalConnections().size() >= count; }
    FakeAgentsArea::TerminalConnection connection(qsizetype index) const
    {
        // QList::value gives an empty connection when the index is past the end, so a condition
        // may ask about a stream that isn't there yet. The result is a copy, so ask again to see
        // newer state.
        return agents.terminalConnections().value(index);
    }

    // Members are destroyed from the bottom up: the running task goes first, then the outcome it
    // reports to, and the fake platform last. The `agents` reference points into `fake` and has to
    // stay below it.
    FakePlatform fake;
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    ErrorPipe errors;
    QList<std::chrono::milliseconds> waits;
    QStringList questions;
    QList<bool> answers;
    int tokenAsks = 0;
    std::optional<int> failTokenAfter;
    // A stop can't be taken back, so once a test has requested it, later runs in that test would
    // start already stopped.
    std::stop_source m_stop;

private:
    detail::Outcome<int> m_outcome;
    std::optional<QCoro::Task<void>> m_runner;
};

// ---- Finding the agent ----------------------------------------------------------------------

TEST_F(PlatformTerminalCommandTest, ANameThatFindsNoAgentOrSeveralPrintsTheUsageMessageAndEndsWithTwo)
{
    // The names differ only in case, so TWIN fits both. With Scout there are three agents whose
    // ids go on with 0 after "agt-", which makes "0" a prefix that settles nothing.
    agents.addAgent(u"agt-0123456789ff"_s, u"idle"_s, u"Twin"_s);
    agents.addAgent(u"agt-00000000aaaa"_s, u"idle"_s, u"twin"_s);
    struct Case
    {
        QString reference;
        QString message;
    };
    const Case cases[] = {
        { u"nobody"_s, u"No agent is called nobody. The app's Agents page lists them.\n"_s },
        { u"TWIN"_s, u"Several agents are called TWIN. Name one by its id: agt-0123456789ff, agt-00000000aaaa.\n"_s },
        { u"0"_s, u"0 is the start of several agents' ids. Give more of it.\n"_s },
    };
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        ErrorPipe pipe;
        TerminalIO streams = io(terminal.terminal());
        // A pipe for each case keeps one case's message out of the next comparison.
        streams.error = pipe.writer();
        EXPECT_EQ(attach(request(c.reference), streams), 2);
        EXPECT_EQ(pipe.text(), c.message);
    }
    // The reference is settled from the agent list alone, before a stream is opened.
    EXPECT_TRUE(agents.terminalConnections().isEmpty());
}

// ---- Endings --------------------------------------------------------------------------------

TEST_F(PlatformTerminalCommandTest, TheRemoteEndEndsWithZeroAndNothingPrinted)
{
    const Plan endings[] = { Plan::exit(), Plan::exit(7), Plan::close(1000) };
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    for (const Plan &ending : endings) {
        // In the trace, -1 marks a plan that carries no code.
        SCOPED_TRACE(ending.code.value_or(-1));
        agents.planTerminals({ ending });
        EXPECT_EQ(attach(request(), io(terminal.terminal())), 0);
    }
    EXPECT_EQ(errors.text(), QString());
    // The command can return before the platform has seen the socket close, so wait for that
    // before reading the close codes.
    until([this] { return connected(3) && connection(0).disconnected && connection(1).disconnected; });
    const auto all = agents.terminalConnections();
    ASSERT_EQ(all.size(), 3);
    // After an exit frame this side closes, normally.
    EXPECT_EQ(all.at(0).clientCloseCode, 1000);
    EXPECT_EQ(all.at(1).clientCloseCode, 1000);
    // Here the platform closed first, so there is no close code that began on this side.
    EXPECT_EQ(all.at(2).clientCloseCode, std::nullopt);
    EXPECT_TRUE(waits.isEmpty());
}

TEST_F(PlatformTerminalCommandTest, EachEndingGivesItsExitCode)
{
    struct Case
    {
        const char *name;
        QList<Plan> plans;
        int exitCode;
    };
    // Five reconnects follow the first five drops, and the sixth drop ends the run, so a shorter
    // list would leave the command still trying.
    const QList<Plan> sixDrops { Plan::drop(), Plan::drop(), Plan::drop(), Plan::drop(), Plan::drop(), Plan::drop() };
    const Case cases[] = {
        // The remote program's own code is not the command's.
        { "exit frame with a code", { Plan::exit(7) }, 0 },
        { "exit frame with code 0", { Plan::exit(0) }, 0 },
        { "exit frame without a code", { Plan::exit() }, 0 },
        { "normal close", { Plan::close(1000) }, 0 },
        { "refusal", { Plan::refuse(u"no_terminal"_s) }, 3 },
        { "close 4404", { Plan::close(4404) }, 3 },
        { "six drops", sixDrops, 4 },
        // The person chose not to stop the turn.
        { "a running turn left alone", { Plan::refuse(u"turn_running"_s) }, 0 },
    };
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        agents.planTerminals(c.plans);
        EXPECT_EQ(attach(request(), io(terminal.terminal())), c.exitCode);
    }
}

TEST_F(PlatformTerminalCommandTest, TheFirstAddressCarriesTheSizeAndTheFlagsAndTheTokenGoesInAHeader)
{
    struct Case
    {
        const char *name;
        AttachRequest request;
        QByteArray query;
    };
    AttachRequest held = request();
    AttachRequest forced = request();
    forced.force = true;
    // These cases name the agent by "Scout" and "scout" while the others use its id. The path
    // check below expects the same id for all of them, so a name is matched without regard to case
    // and then replaced by the id.
    AttachRequest loose = request(u"Scout"_s);
    loose.hold = false;
    loose.force = true;
    AttachRequest shell = request(u"scout"_s);
    shell.hold = false;
    shell.shell = true;
    shell.session = u"shell-2"_s;
    // Differs from the case before only in the session: "shell" is the one left out of the
    // address, while "shell-2" is spelled out.
    AttachRequest firstShell = shell;
    firstShell.session = u"shell"_s;
    const Case cases[] = {
        { "hold", held, "cols=90&rows=30&hold=1" },
        { "hold and force", forced, "cols=90&rows=30&hold=1&force=1" },
        { "force never without hold", loose, "cols=90&rows=30" },
        { "second shell", shell, "cols=90&rows=30&mode=shell&session=shell-2" },
        { "first shell", firstShell, "cols=90&rows=30&mode=shell" },
    };
    TermPair terminal(90, 30);
    ASSERT_TRUE(terminal.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRequests();
        agents.planTerminals({ Plan::exit() });
        EXPECT_EQ(attach(c.request, io(terminal.terminal())), 0);
        // A run asks for the agent list first and the upgrade second, so the last request is the
        // upgrade.
        const RecordedRequest upgrade = fake.lastRequest();
        EXPECT_EQ(upgrade.path, u"/v1/platform/agents/"_s + kTermAgent + u"/terminal"_s);
        // Compares the whole query, which also shows that the token isn't in it.
        EXPECT_EQ(upgrade.query, c.query);
        EXPECT_EQ(upgrade.header("Authorization"), QByteArray("Bearer tok"));
    }
}

// A size of zero by zero is what a terminal reports when nobody has set one. The command then
// sends its own default and not the zeros.
TEST_F(PlatformTerminalCommandTest, ATerminalWithoutASizeIsEightyByTwentyFour)
{
    TermPair terminal(0, 0);
    ASSERT_TRUE(terminal.isValid());
    agents.planTerminals({ Plan::exit() });
    EXPECT_EQ(attach(request(), io(terminal.terminal())), 0);
    EXPECT_EQ(fake.lastRequest().query, "cols=80&rows=24&hold=1");
}

TEST_F(PlatformTerminalCommandTest, RefusalsAreWordedForTheirStreamAndEndWithThree)
{
    struct Case
    {
        const char *name;
        bool shell;
        Plan plan;
        QString sentence;
    };
    // The same reason can read differently for a shell: "moving" has one sentence for the agent's
    // terminal and another for the shell. A missing reason is shown as "unavailable". In the last
    // case the escape and the bell each become one U+FFFD, and the printable characters between
    // them stay.
    const Case cases[] = {
        { "agent terminal", false, Plan::refuse(u"no_terminal"_s), u"This agent's machine has no terminal.\n"_s },
        { "no reason", false, Plan::refuse(std::nullopt),
            u"This agent's terminal can't be opened right now (unavailable).\n"_s },
        { "close 4404", false, Plan::close(4404),
            u"This account has no such agent. The app's Agents page lists them.\n"_s },
        { "agent moving", false, Plan::refuse(u"moving"_s),
            u"This agent is moving. Its terminal opens again when it arrives.\n"_s },
        { "shell moving", true, Plan::refuse(u"moving"_s),
            u"This agent is moving. It opens again once the move is done.\n"_s },
        { "shell, terminal reason", true, Plan::refuse(u"archived"_s),
            u"This agent was archived after a long time asleep. Restore it in Larkwell, then try again.\n"_s },
        { "a reason with controls", false, Plan::refuse(u"odd\u001b]0;x\u0007"_s),
            u"This agent's terminal can't be opened right now (odd\ufffd]0;x\ufffd).\n"_s },
    };
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ErrorPipe pipe;
        TerminalIO streams = io(terminal.terminal());
        streams.error = pipe.writer();
        AttachRequest asked = request();
        asked.shell = c.shell;
        agents.planTerminals({ c.plan });
        EXPECT_EQ(attach(asked, streams), 3);
        EXPECT_EQ(pipe.text(), c.sentence);
    }
    // None of these refusals is asked about or tried again; the first answer ends the run.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(waits.isEmpty());
}

// ---- A running turn -------------------------------------------------------------------------

TEST_F(PlatformTerminalCommandTest, ARunningTurnIsSwitchedOnlyWhenThePersonSaysYes)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    const QString question = u"Scout is working. Switch anyway? The turn stops."_s;

    // Yes: straight back, with hold and now force, and no wait.
    answers = { true };
    // Plans are used up in order: the first stream is refused and the second, opened after the
    // yes, exits.
    agents.planTerminals({ Plan::refuse(u"turn_running"_s), Plan::exit() });
    EXPECT_EQ(attach(request(), io(terminal.terminal())), 0);
    EXPECT_EQ(questions, QStringList { question });
    ASSERT_EQ(agents.terminalConnections().size(), 2);
    EXPECT_EQ(connection(0).query.toString(), u"cols=90&rows=30&hold=1"_s);
    EXPECT_EQ(connection(1).query.toString(), u"cols=90&rows=30&hold=1&force=1"_s);
    // The switch is not counted as a drop, so it costs no delay.
    EXPECT_TRUE(waits.isEmpty());

    // No: ends with 0, only the question shown.
    questions.clear();
    answers = { false };
    agents.planTerminals({ Plan::refuse(u"turn_running"_s) });
    EXPECT_EQ(attach(request(), io(terminal.terminal())), 0);
    EXPECT_EQ(questions, QStringList { question });
    // One more than before: after a no, nothing is opened again.
    EXPECT_EQ(agents.terminalConnections().size(), 3);
    EXPECT_EQ(errors.text(), QString());

    // Refused again after the switch: worded, 3, and not asked twice.
    questions.clear();
    // The second yes is there to be left over. If the command asked again it would get that
    // answer, and the list of questions would show two.
    answers = { true, true };
    agents.planTerminals({ Plan::refuse(u"turn_running"_s), Plan::refuse(u"turn_running"_s) });
    EXPECT_EQ(attach(request(), io(terminal.terminal())), 3);
    EXPECT_EQ(questions, QStringList { question });
    // The pipe gathers from the start of the test, so this also shows that the two runs before it
    // printed nothing.
    EXPECT_EQ(errors.text(), u"This agent is working. Its terminal would stop the turn.\n"_s);
}

TEST_F(PlatformTerminalCommandTest, ARunningTurnIsNotAskedAboutWhenForcedOrWithNoOneToAsk)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    AttachRequest forced = request();
    forced.force = true;
    // A forced request has already said yes, so asking would add nothing. The refusal is final and
    // ends with 3.
    agents.planTerminals({ Plan::refuse(u"turn_running"_s) });
    EXPECT_EQ(attach(forced, io(terminal.terminal())), 3);
    EXPECT_TRUE(questions.isEmpty());

    TerminalIO silent = io(terminal.terminal());
    // Without a way to ask, the command acts as if the answer were no: exit code 0 and no switch.
    silent.ask = nullptr;
    agents.planTerminals({ Plan::refuse(u"turn_running"_s) });
    EXPECT_EQ(attach(request(), silent), 0);
    EXPECT_EQ(agents.terminalConnections().size(), 2);
}

// ---- Drops ----------------------------------------------------------------------------------

TEST_F(PlatformTerminalCommandTest, DropsReconnectWithoutHoldAndTheSixthInARowEndsWithFour)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    // Force is set here so that the reconnects can be seen to leave it out along with hold.
    AttachRequest forced = request();
    forced.force = true;
    // A close with any code but 1000 and 4404 is a drop too.
    agents.planTerminals(
        { Plan::drop(), Plan::close(1011), Plan::drop(), Plan::close(4000), Plan::drop(), Plan::close(1001) });
    EXPECT_EQ(attach(forced, io(terminal.terminal())), 4);

    // The delay grows by a second with each drop in a row. Six drops give five waits, because the
    // last one ends the run and waits for nothing.
    EXPECT_EQ(waits, (QList<std::chrono::milliseconds> { 1s, 2s, 3s, 4s, 5s }));
    const QString reconnect = u"\r\nReconnecting to Scout\u2026\n"_s;
    EXPECT_EQ(errors.text(),
        reconnect.repeated(5) + u"\r\nThe connection to Scout's terminal keeps dropping. Try again in a moment.\n"_s);
    const auto all = agents.terminalConnections();
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all.at(0).query.toString(), u"cols=90&rows=30&hold=1&force=1"_s);
    for (qsizetype i = 1; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all.at(i).query.toString(), u"cols=90&rows=30"_s);
    }
    // One token per attempt, after the one of the agent list.
    EXPECT_EQ(tokenAsks, 7);
}

// A stream whose connection the peer drops just after the handshake is let go without a close
// frame: Qt wrote one to the socket that was gone and said "QSocketNotifier: Invalid socket
// specified" for each drop.
TEST_F(PlatformTerminalCommandTest, ADroppedStreamIsLetGoWithoutWritingToIt)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    int drops = 0;
    serveRaw(peer, *agents.agent(kTermAgent), [&drops](QTcpSocket *socket, const QByteArray &head) {
        // Requests without this header are left unanswered and not counted as drops.
        const qsizetype at = head.indexOf("Sec-WebSocket-Key: ");
        if (at < 0)
            return;
        const qsizetype from = at + qsizetype(std::strlen("Sec-WebSocket-Key: "));
        const QByteArray key = head.mid(from, head.indexOf("\r\n", from) - from);
        // The WebSocket handshake wants the base64 of the SHA-1 of the key followed by this fixed
        // string. With any other value the client would reject the handshake, and the test would
        // cover a refused upgrade instead of a stream that opened and was lost.
        const QByteArray accept = QCryptographicHash::hash(
            QByteArray(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"), QCryptographicHash::Sha1)
                                      .toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: "
            + accept + "\r\n\r\n");
        ++drops;
        // Sends what is still buffered before it closes, so the client gets the full 101 answer
        // and then the end of the connection, with no close frame between.
        socket->disconnectFromHost();
    });
    const CloudHTTPClient dropping(QUrl(u"http://127.0.0.1:"_s + QString::number(peer.serverPort())),
        []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());

    // Has to exist before the command starts, or messages from the first drops would be missed.
    const LogCapture log;
    // This run talks to a client of its own, so it can't go through start(). The outcome stands
    // above the runner because the task writes its result there.
    detail::Outcome<int> outcome;
    auto runner = detail::capture(
        PlatformTerminalCommand::run(dropping, request(), io(terminal.terminal()), {}, services()), &outcome);
    detail::spinUntil(outcome.done);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(*outcome.value, 4);
    EXPECT_EQ(drops, 6);
    EXPECT_TRUE(log.messages().isEmpty()) << log.text().toStdString();
}

TEST_F(PlatformTerminalCommandTest, TheAgentsNameIsPrintedWithoutItsControlCharacters)
{
    // A name that would retitle the window and clear the screen.
    QJsonObject agent = *agents.agent(kTermAgent);
    agent.insert(u"name"_s, u"Scout\u001b]0;owned\u0007\u001b[2J"_s);
    agents.putAgent(agent);
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    answers = { false };
    // The name is printed in two places, the reconnect line and the question. A drop and then a
    // refusal for a running turn reach both in one run.
    agents.planTerminals({ Plan::drop(), Plan::refuse(u"turn_running"_s) });
    EXPECT_EQ(attach(request(kTermAgent), io(terminal.terminal())), 0);

    // Escape, bell and escape give three replacement characters. What followed them stays as plain
    // text, since without its escape it does nothing.
    const QString shown = u"Scout\ufffd]0;owned\ufffd\ufffd[2J"_s;
    EXPECT_EQ(errors.text(), u"\r\nReconnecting to "_s + shown + u"\u2026\n"_s);
    EXPECT_EQ(questions, QStringList { shown + u" is working. Switch anyway? The turn stops."_s });
}

TEST_F(PlatformTerminalCommandTest, AConnectionThatLastedOverAMinuteStartsTheCountAgain)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    // Traced through: the first drop waits 1s, the drop after exactly 60s counts on with 2s, the
    // third stream drops at once for 3s, and the drop after 61s starts over with 1s.
    agents.planTerminals({ Plan::drop(), Plan::hold(), Plan::drop(), Plan::hold(), Plan::exit() });
    start(request(), io(terminal.terminal()));

    // A minute exactly is not long enough.
    until([this] { return connected(2); });
    // The clock may move only once the stream is open, or the time would not count towards that
    // connection.
    clock->advance(60s);
    agents.endTerminal(Plan::drop());
    until([this] { return connected(4); });
    clock->advance(61s);
    agents.endTerminal(Plan::drop());
    EXPECT_EQ(finish(), 0);

    EXPECT_EQ(waits, (QList<std::chrono::milliseconds> { 1s, 2s, 3s, 1s }));
}

TEST_F(PlatformTerminalCommandTest, ARefusedUpgradeIsADrop)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    // The platform lists an agent whose stream answers 404.
    const QJsonObject ghost { { u"id"_s, u"agt-00000000beef"_s }, { u"name"_s, u"Ghost"_s },
        { u"state"_s, u"running"_s }, { u"profile"_s, QJsonObject { { u"id"_s, u"builder"_s } } },
        { u"runtime"_s, QJsonObject { { u"type"_s, u"claude-code"_s }, { u"version"_s, u"1"_s } } },
        { u"placement"_s, QJsonObject { { u"target"_s, u"cloud"_s } } } };
    // The list names Ghost, but the fake was never given that agent, so the upgrade has nothing to
    // find.
    agents.force(FakeAgentsArea::Route::list,
        FakeResponse::ok(QJsonDocument(QJsonObject { { u"agents"_s, QJsonArray { ghost } } }).toJson()));
    // An HTTP 404 in place of the handshake is tried again until 4, unlike close code 4404 on an
    // open stream, which ends at once with 3.
    EXPECT_EQ(attach(request(u"Ghost"_s), io(terminal.terminal())), 4);
    EXPECT_EQ(waits.size(), 5);
}

TEST_F(PlatformTerminalCommandTest, AHandshakeThatNeverEndsIsADrop)
{
    // A peer that lists the agent and then never answers an upgrade.
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    int upgrades = 0;
    serveRaw(peer, *agents.agent(kTermAgent), [&upgrades](QTcpSocket *, const QByteArray &head) {
        if (head.contains("Upgrade: websocket"))
            ++upgrades;
    });
    const CloudHTTPClient silent(QUrl(u"http://127.0.0.1:"_s + QString::number(peer.serverPort())),
        []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    Services quick = services();
    // This limit runs in real time, once for each of the six attempts, so it is kept short.
    quick.handshakeLimit = 50ms;
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    const termios before = terminal.settings();

    detail::Outcome<int> outcome;
    auto runner = detail::capture(
        PlatformTerminalCommand::run(silent, request(), io(terminal.terminal()), {}, quick), &outcome);
    detail::spinUntil(outcome.done);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(*outcome.value, 4);
    EXPECT_EQ(upgrades, 6);
    EXPECT_EQ(waits.size(), 5);
    // Checked here because no stream ever opened in this run, and the terminal must still be left
    // as it was found.
    EXPECT_TRUE(sameSettings(terminal.settings(), before));
}

// ---- Bytes, raw mode and sizes ----------------------------------------------------------------

TEST_F(PlatformTerminalCommandTest, BytesPassBothWaysUnchangedInRawModeAndTheSettingsComeBack)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    const termios before = terminal.settings();
    // The comparison at the end would prove little if the terminal had been raw from the start.
    ASSERT_FALSE(isRaw(before));

    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    agents.planTerminals({ Plan::hold(everyByte) });
    start(request(), io(terminal.terminal()));
    // Waits for the size because the bytes include zero. With output processing on, the newline
    // would gain a carriage return and 256 bytes would arrive as 257.
    until([&] { return terminal.shown().size() >= everyByte.size(); });
    EXPECT_EQ(terminal.shown(), everyByte);
    EXPECT_TRUE(isRaw(terminal.settings()));

    // Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+D, a carriage return and bytes that are no text.
    const QByteArray keys("\x03\x1a\x1c\x04\r\n\xff\x00x", 9);
    // In its ordinary mode the terminal would act on the first four keys and turn the carriage
    // return into a newline. Nine bytes arriving as typed show that raw mode holds for input too.
    terminal.type(keys);
    until([&] { return connection(0).input.size() >= keys.size(); });
    EXPECT_EQ(connection(0).input, keys);

    // The output sent with the exit must reach the terminal before the command returns, so the
    // last words of a program aren't lost.
    agents.endTerminal(Plan::exit(0, "bye"));
    EXPECT_EQ(finish(), 0);
    EXPECT_TRUE(terminal.shown().endsWith("bye"));
    EXPECT_TRUE(sameSettings(terminal.settings(), before));
}

TEST_F(PlatformTerminalCommandTest, TheSettingsComeBackAfterRefusalsAndDrops)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    const termios before = terminal.settings();
    agents.planTerminals({ Plan::refuse(u"turn_running"_s) });
    // While the question is asked the terminal is in its own mode again.
    std::optional<termios> asked;
    TerminalIO streams = io(terminal.terminal());
    // Takes the settings at the moment of the question. A person answering needs echo and line
    // editing, which raw mode turns off.
    streams.ask = [&](const QString &) {
        asked = terminal.settings();
        return false;
    };
    EXPECT_EQ(attach(request(), streams), 0);
    // Also proves that the question was asked, and has to come before the value is used.
    ASSERT_TRUE(asked);
    EXPECT_TRUE(sameSettings(*asked, before));

    agents.planTerminals({ Plan::drop(), Plan::refuse(u"no_terminal"_s) });
    EXPECT_EQ(attach(request(), io(terminal.terminal())), 3);
    EXPECT_TRUE(sameSettings(terminal.settings(), before));
}

TEST_F(PlatformTerminalCommandTest, AWindowChangeSendsOneResizeFrame)
{
    TermPair terminal(100, 40);
    ASSERT_TRUE(terminal.isValid());
    agents.planTerminals({ Plan::hold() });
    start(request(), io(terminal.terminal()));
    until([this] { return connected(1); });
    // Nothing is sent for the size the address already carries.
    spinFor([] { return false; }, 50ms);
    // The 50ms above waited on a condition that can't come true, to give an unwanted frame time to
    // arrive.
    EXPECT_TRUE(connection(0).resizes.isEmpty());

    terminal.resize(132, 50);
    // The size has to change before the signal, since the signal carries no size and the command
    // reads it afterwards.
    ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
    // Waiting for the first frame keeps the two changes apart; two quick signals could be handled
    // as one, with only the later size sent.
    until([this] { return !connection(0).resizes.isEmpty(); });
    terminal.resize(0, 0);
    ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
    until([this] { return connection(0).resizes.size() >= 2; });
    agents.endTerminal(Plan::exit());
    EXPECT_EQ(finish(), 0);

    // The zero size is sent as 80 by 24, the same default as in the address.
    EXPECT_EQ(connection(0).resizes, (QList<std::pair<int, int>> { { 132, 50 }, { 80, 24 } }));
    EXPECT_TRUE(connection(0).texts.isEmpty());
}

TEST_F(PlatformTerminalCommandTest, InputThatIsNoTerminalIsForwardedAndItsEndLeavesTheStreamOpen)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    TerminalIO streams = io(pair[1]);
    // io() set both directions to the socket; output goes back to a terminal, so only the input is
    // not one.
    streams.output = terminal.terminal();

    agents.planTerminals({ Plan::hold() });
    start(request(), streams);
    // The shutdown that follows gives the reader an end of file after these five bytes, while both
    // descriptors stay open until the test closes them.
    ASSERT_EQ(::write(pair[0], "piped", 5), 5);
    ::shutdown(pair[0], SHUT_WR);
    until([this] { return connection(0).input == "piped"; });
    // Output still arrives after the end of input, and text frames that are no control frame
    // change nothing.
    agents.sendTerminalText(u"not json"_s);
    agents.sendTerminalText(u"{\"type\":\"ping\"}"_s);
    agents.sendTerminalText(u"[1]"_s);
    agents.sendTerminalOutput("still here");
    // An exact match: the text frames sent before left nothing on the screen.
    until([&] { return terminal.shown() == "still here"; });
    EXPECT_FALSE(connection(0).disconnected);

    agents.endTerminal(Plan::exit());
    EXPECT_EQ(finish(), 0);
    ::close(pair[0]);
    ::close(pair[1]);
}

// ---- Signals, stops and failures --------------------------------------------------------------

TEST_F(PlatformTerminalCommandTest, TheEarlierSignalHandlingIsBackWhenItReturns)
{
    const int numbers[] = { SIGHUP, SIGTERM, SIGWINCH };
    struct sigaction mine
    {
    };
    // Ignoring a signal is easy to recognise later, and neither the test nor the command installs
    // it for any other purpose here. The handlers found before are kept in `earlier`.
    mine.sa_handler = SIG_IGN;
    std::array<struct sigaction, 3> earlier {};
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_EQ(::sigaction(numbers[i], &mine, &earlier[i]), 0);

    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    agents.planTerminals({ Plan::hold() });
    start(request(), io(terminal.terminal()));
    until([this] { return connected(1); });
    // With no new action given, sigaction only reports the present one. While attached, the
    // command must have put its own handling in place for all three.
    for (const int number : numbers) {
        struct sigaction during
        {
        };
        ::sigaction(number, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN) << number;
    }
    agents.endTerminal(Plan::exit());
    EXPECT_EQ(finish(), 0);

    // One call does both jobs: it puts back what the test process had before and hands over what
    // the command left, which should be the ignoring set above.
    for (std::size_t i = 0; i < 3; ++i) {
        struct sigaction after
        {
        };
        ::sigaction(numbers[i], &earlier[i], &after);
        EXPECT_EQ(after.sa_handler, SIG_IGN) << numbers[i];
    }
}

TEST_F(PlatformTerminalCommandTest, AStopClosesNormallyRestoresTheTerminalAndIsThrown)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    const termios before = terminal.settings();
    agents.planTerminals({ Plan::hold() });
    start(request(), io(terminal.terminal()));
    until([this] { return connected(1); });
    ASSERT_TRUE(isRaw(terminal.settings()));

    m_stop.request_stop();
    // A stop gives no exit code; finish() throws what the command threw.
    EXPECT_THROW(finish(), CancelledError);
    EXPECT_TRUE(sameSettings(terminal.settings(), before));
    // The close frame travels to the platform after the command has ended, so its code may not be
    // there yet.
    until([this] { return connection(0).clientCloseCode.has_value(); });
    EXPECT_EQ(connection(0).clientCloseCode, 1000);
    EXPECT_EQ(errors.text(), QString());
}

TEST_F(PlatformTerminalCommandTest, AFailedTokenIsThrownUnchanged)
{
    TermPair terminal;
    ASSERT_TRUE(terminal.isValid());
    const termios before = terminal.settings();
    // The agent list takes the first token; the reconnect's token fails.
    failTokenAfter = 2;
    // The list and the first stream use up the two good tokens. The drop leads to a third request,
    // and that one throws.
    agents.planTerminals({ Plan::drop() });
    try {
        attach(request(), io(terminal.terminal()));
        // Reached only if attach() returns an exit code, which would mean the failure had been
        // swallowed or treated as another drop.
        ADD_FAILURE() << "expected the token's failure";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"sign_in_required"_s);
    }
    // The token is fetched before the socket is opened, so the failed attempt never shows up as a
    // connection.
    EXPECT_EQ(agents.terminalConnections().size(), 1);
    EXPECT_TRUE(sameSettings(terminal.settings(), before));
}

} // namespace
