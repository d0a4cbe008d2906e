// How the fake platform's agents come up after a start, on a timer the test holds: no waiting.

#include "Platform/AgentEndpoints.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Support/EndpointTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QWebSocket>

#include <chrono>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using std::chrono::milliseconds;

// SetUp adds this agent first, and the tests rely on that order when they read listed.at(0).
const QString kFirst = u"agt-00000000b001"_s;
const QString kSecond = u"agt-00000000b002"_s;

// Puts the test in charge of time: the area hands each start's timer to waits, and the agent comes
// up only when the test calls fire. A started agent can therefore be looked at while starting for
// as long as needed, and timers can be fired late or out of order.
class FakeAgentsAreaTest : public EndpointTest
{
protected:
    void SetUp() override
    {
        agents.addAgent(kFirst, u"idle"_s, u"First"_s);
        agents.addAgent(kSecond, u"terminated"_s, u"Second"_s);
        agents.setStartsEnded(true);
        // Needs to come before any start, or that start would have no timer in waits.
        comeUpBy(90);
        agents.onRunning([this](const QString &id) { ran.append(id); });
    }

    // Sets the way up anew for a seed. The old timers are dropped as well, so the next start is
    // index 0 again.
    void comeUpBy(quint32 seed)
    {
        waits.clear();
        agents.setComingUp({ .schedule =
                                 [this](milliseconds after, std::function<void()> then) {
                                     // The callback is kept, not run, so nothing changes state
                                     // behind the test's back.
                                     waits.append({ after, std::move(then) });
                                 },
            .shortest = milliseconds(2000),
            .longest = milliseconds(5000),
            .seed = seed });
    }

    // An id the area does not know gives an empty string, which fails a comparison instead of
    // reading a missing value.
    [[nodiscard]] QString stateOf(const QString &id) const
    {
        return agents.agent(id).value_or(QJsonObject()).value(u"state"_s).toString();
    }

    // Fires the timer of the `index`-th start, as its while ends.
    void fire(qsizetype index) { waits.at(index).second(); }

    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    // One entry per accepted start or restart, in order. Fired entries stay, so an index keeps
    // naming the same start.
    QList<std::pair<milliseconds, std::function<void()>>> waits;
    // The ids reported as up, in order and with repeats, so a report made twice shows.
    QStringList ran;
};

TEST_F(FakeAgentsAreaTest, AStartedAgentTurnsRunningOnceItsSeededWhileHasPassed)
{
    EXPECT_EQ(runTask(AgentEndpoints::startAgent(client(), kFirst)).state.raw(), u"starting"_s);
    ASSERT_EQ(waits.size(), 1);
    // Both ends of the range are allowed, as the while is drawn from 2000 to 5000 milliseconds.
    EXPECT_GE(waits.at(0).first, milliseconds(2000));
    EXPECT_LE(waits.at(0).first, milliseconds(5000));
    EXPECT_EQ(stateOf(kFirst), u"starting"_s);
    EXPECT_TRUE(ran.isEmpty());

    fire(0);
    EXPECT_EQ(stateOf(kFirst), u"running"_s);
    EXPECT_EQ(ran, QStringList { kFirst });
    // The platform's list says so too.
    const QList<PlatformAgent> listed = runTask(AgentEndpoints::platformAgents(client()));
    // Both agents are listed, the terminated one included.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).state.raw(), u"running"_s);

    // A restart brings it down and up again the same way.
    runTask(AgentEndpoints::restartAgent(client(), kFirst));
    EXPECT_EQ(stateOf(kFirst), u"starting"_s);
    ASSERT_EQ(waits.size(), 2);
    // The restart has a timer of its own at index 1; entry 0 was spent on the first start.
    fire(1);
    EXPECT_EQ(stateOf(kFirst), u"running"_s);
    EXPECT_EQ(ran, (QStringList { kFirst, kFirst }));
}

TEST_F(FakeAgentsAreaTest, AnAgentComesUpInTheStateItsWayUpNames)
{
    // Up and between turns, as an agent that has said its first words.
    agents.setComingUp({ .schedule =
                             [this](milliseconds after, std::function<void()> then) {
                                 waits.append({ after, std::move(then) });
                             },
        .state = u"idle"_s });
    runTask(AgentEndpoints::startAgent(client(), kFirst));
    ASSERT_EQ(waits.size(), 1);
    fire(0);
    EXPECT_EQ(stateOf(kFirst), u"idle"_s);
    // The report is made for idle too: it tells that the agent has come up, not that its state is
    // running.
    EXPECT_EQ(ran, QStringList { kFirst });
    const QList<PlatformAgent> listed = runTask(AgentEndpoints::platformAgents(client()));
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.at(0).state.raw(), u"idle"_s);
}

TEST_F(FakeAgentsAreaTest, AnEarlierStartsTimerLeavesAnAgentEndedOrStartedAgainAsItIs)
{
    runTask(AgentEndpoints::startAgent(client(), kFirst));
    // Ending the agent leaves its timer in waits, so firing it afterwards tests that a late timer
    // cannot revive it.
    runTask(AgentEndpoints::endAgent(client(), kFirst));
    fire(0);
    EXPECT_EQ(stateOf(kFirst), u"terminated"_s);

    // Started twice: only the second start's while brings it up.
    runTask(AgentEndpoints::startAgent(client(), kSecond));
    runTask(AgentEndpoints::restartAgent(client(), kSecond));
    // Entry 0 belongs to kFirst, entry 1 to kSecond's start and entry 2 to its restart.
    ASSERT_EQ(waits.size(), 3);
    // The restart has taken the place of this start, so its timer must do nothing.
    fire(1);
    EXPECT_EQ(stateOf(kSecond), u"starting"_s);
    fire(2);
    EXPECT_EQ(stateOf(kSecond), u"running"_s);
    // A single entry: neither of the two outdated timers reported an agent as up.
    EXPECT_EQ(ran, QStringList { kSecond });

    // A refused start waits for nothing.
    agents.refuse(FakeAgentsArea::Route::start, 402, u"credits_exhausted"_s);
    EXPECT_EQ(failureCode(AgentEndpoints::startAgent(client(), kFirst)), u"credits_exhausted"_s);
    EXPECT_EQ(waits.size(), 3);
}

TEST_F(FakeAgentsAreaTest, TheWhilesRepeatForASeedAndDifferForAnother)
{
    // Draws four whiles for a seed without firing one. Setting the way up again restarts the
    // draws, which is why calling it twice with 90 can give the same list.
    const auto whiles = [this](quint32 seed) {
        comeUpBy(seed);
        QList<milliseconds> drawn;
        for (int start = 0; start < 4; ++start) {
            runTask(AgentEndpoints::startAgent(client(), kFirst));
            drawn.append(waits.constLast().first);
        }
        return drawn;
    };
    const QList<milliseconds> first = whiles(90);
    EXPECT_EQ(whiles(90), first);
    // Whole lists are compared, so a single while that happens to be equal under both seeds does
    // no harm.
    EXPECT_NE(whiles(91), first);
}

TEST_F(FakeAgentsAreaTest, WithoutAWayUpAStartedAgentStaysStartingAndNewAgentsAreToldOfOnce)
{
    // The same area as agents, under another name; what is set here replaces what SetUp set.
    FakeAgentsArea &plain = fake.area<FakeAgentsArea>();
    // With no schedule there is nobody to hand a timer to, so waits stays empty and the agent
    // stays starting.
    plain.setComingUp({});
    QStringList added;
    plain.onAdded([&added](const QString &id) { added.append(id); });
    runTask(AgentEndpoints::startAgent(client(), kFirst));
    EXPECT_EQ(stateOf(kFirst), u"starting"_s);
    EXPECT_TRUE(waits.isEmpty());

    const PlatformAgent made
        = runTask(AgentEndpoints::createAgent(client(), u"builder"_s, u"Made"_s, std::nullopt, std::nullopt));
    // Adding an id that is already there replaces its record and is not told of, so only the
    // created agent is in added.
    plain.addAgent(kFirst, u"idle"_s, u"First again"_s);
    EXPECT_EQ(added, QStringList { made.id });
}

TEST_F(FakeAgentsAreaTest, ToldWhichProfilesTheAccountHoldsACreateOfAnyOtherIsNotFound)
{
    // Until the area is told which profiles exist, it accepts a create of any name.
    EXPECT_FALSE(runTask(AgentEndpoints::createAgent(client(), u"nosuch"_s, u"Taken"_s, std::nullopt, std::nullopt))
                     .id.isEmpty());
    agents.setProfileKnown([](const QString &id) { return id == u"builder"_s; });
    EXPECT_EQ(failureCode(AgentEndpoints::createAgent(client(), u"nosuch"_s, u"Refused"_s, std::nullopt, std::nullopt)),
        u"profile_not_found"_s);
    const PlatformAgent made
        = runTask(AgentEndpoints::createAgent(client(), u"builder"_s, u"Made"_s, std::nullopt, std::nullopt));
    EXPECT_EQ(agents.agent(made.id).value_or(QJsonObject()).value(u"name"_s).toString(), u"Made"_s);
    // First, Second, Taken and Made: the refused create left no record behind.
    EXPECT_EQ(agents.agents().size(), 4);
}

TEST_F(FakeAgentsAreaTest, ATerminalOfAnAgentNotUpIsRefusedWithItsStateOnceAskedTo)
{
    agents.setRefusesUnstarted(true);
    // Opens a new terminal connection for an agent and returns the first text frame it hears, as
    // an object.
    const auto firstFrame = [this](const QString &id) {
        QUrl address = fake.origin();
        address.setScheme(u"ws"_s);
        address.setPath(u"/v1/platform/agents/"_s + id + u"/terminal"_s);
        QWebSocket socket;
        QString frame;
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&frame](const QString &text) {
            // Later frames are dropped, so the answer does not depend on how many arrive before
            // the socket closes.
            if (frame.isEmpty())
                frame = text;
        });
        socket.open(address);
        EXPECT_TRUE(spinFor([&frame] { return !frame.isEmpty(); }));
        socket.close();
        return QJsonDocument::fromJson(frame.toUtf8()).object();
    };
    // Its timer is not fired yet, so the agent is still starting when its terminal is opened.
    runTask(AgentEndpoints::startAgent(client(), kFirst));
    EXPECT_EQ(firstFrame(kFirst), (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"starting"_s } }));
    EXPECT_EQ(firstFrame(kSecond), (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"terminated"_s } }));
    // Once up, the stream is what it would be without the refusals.
    fire(0);
    EXPECT_EQ(firstFrame(kFirst), (QJsonObject { { u"type"_s, u"hello"_s } }));
    // What it was given while up goes with its machine: ended, it is refused again.
    agents.planEveryTerminal(kFirst, FakeAgentsArea::TerminalPlan::exit(7));
    EXPECT_EQ(firstFrame(kFirst), (QJsonObject { { u"type"_s, u"exit"_s }, { u"code"_s, 7 } }));
    (void)runTask(AgentEndpoints::endAgent(client(), kFirst));
    // The exit plan was set for every terminal of this agent, yet after the end the refusal comes
    // instead.
    EXPECT_EQ(firstFrame(kFirst), (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"terminated"_s } }));
}

} // namespace

namespace {

// What the platform's ports call reads from the answer: each port with its process.
QList<std::pair<int, QString>> portsRead(const PlatformPorts &ports)
{
    // A port without a process reads as an empty string, so it can be compared with a plain pair.
    QList<std::pair<int, QString>> read;
    for (const PlatformPort &port : ports.ports)
        read.append({ port.port, port.process.value_or(QString()) });
    return read;
}

TEST_F(FakeAgentsAreaTest, TheServersOfAnAgentsMachineAreListedBesideItsSetPortsEachOnce)
{
    agents.setPorts(kFirst,
        QJsonObject { { u"ports"_s, QJsonArray { QJsonObject { { u"port"_s, 3000 }, { u"process"_s, u"node"_s } } } },
            { u"asleep"_s, false } });
    QList<std::pair<quint16, QString>> served;
    int asked = 0;
    // The callback reads served by reference, so a later change to the list shows in the next
    // read.
    agents.listPortsOf(kFirst, [&served, &asked] {
        ++asked;
        return served;
    });
    EXPECT_EQ(portsRead(runTask(AgentEndpoints::platformPorts(client(), kFirst))),
        (QList<std::pair<int, QString>> { { 3000, u"node"_s } }));

    // Asked again at each read: what the machine serves now, a port already set left as set.
    served = { { 3000, u"python3"_s }, { 5173, QString() }, { 8000, u"python3"_s } };
    // Port 3000 is both set and served: it appears once and keeps node, not python3. Ports 5173
    // and 8000 are only served and follow it.
    EXPECT_EQ(portsRead(runTask(AgentEndpoints::platformPorts(client(), kFirst))),
        (QList<std::pair<int, QString>> { { 3000, u"node"_s }, { 5173, QString() }, { 8000, u"python3"_s } }));
    EXPECT_EQ(asked, 2);
    // Another agent's answer is its own.
    EXPECT_TRUE(runTask(AgentEndpoints::platformPorts(client(), kSecond)).ports.isEmpty());
    // Still two, so reading the second agent's ports did not ask the first agent's machine.
    EXPECT_EQ(asked, 2);
}

} // namespace
