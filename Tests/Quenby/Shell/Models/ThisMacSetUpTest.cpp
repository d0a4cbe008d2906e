/*
 * Drives the set-up, pairing, restart and host-access flows of the model against a scripted
 * daemon, a fake platform and virtual time, all held by one rig per scenario. Each test shapes the
 * rig first, builds the model from it, runs a flow, and then checks both the model's visible state
 * and the requests that reached the daemon and the platform. Flows that return a task are run to
 * their end, while those that only start work are awaited by spinning until their effect shows.
 * Request counts are cumulative over a rig's life, so an unchanged number proves that a later step
 * sent nothing more.
 */
#include "Shell/Models/ThisMacSetUp.h"

#include "Agentd/AgentdError.h"
#include "Agentd/LoginItemError.h"
#include "Agentd/ThisDeviceRecord.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Models/ThisMacModel.h"

#include "Quenby/Shell/Models/ThisMacRig.h"

#include <QJsonDocument>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

using SetUpPhase = ThisMacStatus::Phase;
using SetUpWorking = ThisMacModel::Working;

// Every value `failure` took, in order, while the recorder lived.
struct SetUpFailureLog
{
    // Records from the `changed` signal on, so the value held at construction enters the list only
    // once a first signal comes. Repeats in a row collapse: none, none, "x" is kept as none, "x".
    explicit SetUpFailureLog(ThisMacModel &model)
    {
        // `context` is the receiver, so the connection ends with the recorder and the captured
        // `this` is not used after it.
        QObject::connect(&model, &ThisMacModel::changed, &context, [this, &model] {
            // The empty check must come first, because `last()` needs at least one element.
            if (values.isEmpty() || values.last() != model.failure())
                values.append(model.failure());
        });
    }
    QObject context;
    QList<std::optional<QString>> values;
};

// The "replace" member of every pairing request the daemon got, in order.
QList<bool> setUpReplaceFlags(const ThisMacRig &rig)
{
    // A request without a "replace" member counts as false, since `toBool()` falls back to that.
    // Reading the log spins the event loop until no further connection is recorded within 150 ms.
    QList<bool> flags;
    for (const FakeAgentdConnection &connection : rig.daemonLog()) {
        if (connection.op == u"pair"_s)
            flags.append(QJsonDocument::fromJson(connection.received).object().value(u"replace"_s).toBool());
    }
    return flags;
}

TEST(ThisMacSetUpTest, SetUpRegistersFirstAndPairsAtTheFirstRefreshInWhichTheDaemonAnswers)
{
    // The daemon is built but not started, so its socket stays silent until the test starts it
    // below.
    ThisMacRig rig(ThisMacRig::stateful(ThisMacRig::unpaired()));
    // The rig's constructor leaves the item enabled; this makes registration a step the set-up has
    // to take.
    rig.loginItem->item.state = LoginItemStatus::notRegistered;
    ThisMacModel &model = rig.make();
    QList<std::optional<SetUpWorking>> working;
    QObject::connect(&model, &ThisMacModel::changed, &model, [&] {
        if (working.isEmpty() || working.last() != model.working())
            working.append(model.working());
    });

    model.setUp();
    // `setUp()` hands back no task to wait for, so the event loop is spun until the phase shows
    // that registration is through.
    ASSERT_TRUE(spinFor([&] { return model.status().phase == SetUpPhase::starting; }));
    EXPECT_EQ(rig.loginItem->count(u"register"_s), 1);
    // The mark is gone once registration is done, although pairing is still outstanding. Waiting
    // for the daemon is shown by the phase and not by `working`.
    EXPECT_EQ(working, (QList<std::optional<SetUpWorking>> { SetUpWorking::settingUp, std::nullopt }));
    EXPECT_FALSE(model.failure());
    // The daemon has not answered yet: nothing is registered on the platform.
    runTask(model.refresh());
    EXPECT_EQ(rig.platformCount("POST", u"/v1/platform/devices"_s), 0);

    ASSERT_TRUE(rig.daemon->start());
    // Earlier steps may have listed devices too, so only the difference from here belongs to the
    // next refresh.
    const qsizetype listsBefore = rig.deviceLists();
    runTask(model.refresh());
    EXPECT_EQ(rig.platformCount("POST", u"/v1/platform/devices"_s), 1);
    EXPECT_EQ(rig.daemonCount(u"pair"_s), 1);
    EXPECT_EQ(rig.daemonCount(u"imageInstall"_s), 1);
    // The refresh's own list, the pairing's and the reload after it.
    EXPECT_EQ(rig.deviceLists() - listsBefore, 3);
    // This has to stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(model.devices().size(), 1);
    const QString fresh = model.devices().at(0).id;
    EXPECT_FALSE(model.working());

    // The next refresh shows the new phase and remembers the device; it pairs no more.
    runTask(model.refresh());
    EXPECT_EQ(model.status().phase, SetUpPhase::preparing);
    ASSERT_TRUE(model.device());
    EXPECT_EQ(model.device()->id, fresh);
    // The record is looked up by the host's machine id, the same one the rig gives the model.
    EXPECT_EQ(ThisDeviceRecord::read(*rig.defaults, rig.host->machineID()), fresh);
    EXPECT_EQ(rig.daemonCount(u"pair"_s), 1);
}

TEST(ThisMacSetUpTest, EachPairingOutcomeLeavesItsOwnTrace)
{
    // These ops override the stateful daemon's own handling of "pair" with a fixed answer line.
    const QJsonObject pairAccepted { { u"pair"_s,
        ThisMacRig::replying(R"({"ok":true,"result":{"pairing":{"state":"connecting"}}})") } };
    const QJsonObject pairHasAgents { { u"pair"_s, ThisMacRig::refusing(u"pairing_has_agents"_s) } };
    struct Case
    {
        const char *name;
        QJsonObject script;
        // Left empty where the rig needs no change, hence the test before the call. It runs before
        // the model is made, so a platform refusal is in place for the first request.
        std::function<void(ThisMacRig &)> prepare;
        bool connect;
        std::optional<QString> failure;
        bool askingToReplace;
        bool adoptOffered;
        // `registered` can be 1 while `imageAsked` is 0: the device is registered before the
        // daemon is asked to pair, so a daemon that refuses has already cost one registration.
        qsizetype registered;
        qsizetype imageAsked;
    };
    // The fourth case registers nothing and sets no failure, because the daemon is already paired
    // with a device this platform account does not list. The last one turns the daemon's refusal
    // into the replace question and not into a failure sentence.
    const QList<Case> cases {
        { "paired", ThisMacRig::stateful(ThisMacRig::unpaired()), {}, false, std::nullopt, false, false, 1, 1 },
        { "paired after the old device was deleted: adoption offered",
            ThisMacRig::stateful(jsonObject(R"({"pairing":{"state":"refused","device":"dev-00000000dead",
                "refused":"deleted"},"image":{"state":"absent"}})"),
                pairAccepted),
            {}, true, std::nullopt, false, true, 1, 1 },
        { "the platform refuses the registration", ThisMacRig::stateful(ThisMacRig::unpaired()),
            [](ThisMacRig &rig) {
                rig.devices.refuse(FakeDevicesArea::Route::registerDevice, 402, u"plan_required"_s);
            },
            false, CloudFailure(u"plan_required"_s, std::nullopt).userText(), false, false, 1, 0 },
        { "paired with a device of another account: the person is asked",
            ThisMacRig::stateful(jsonObject(R"({"pairing":{"state":"online","device":"dev-00000000beef"},
                "image":{"state":"ready","ready":"img-1"}})")),
            {}, false, std::nullopt, false, false, 0, 0 },
        { "the daemon holds agents of the pairing it has", ThisMacRig::stateful(ThisMacRig::unpaired(), pairHasAgents),
            {}, false, std::nullopt, true, false, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case starts all counts at zero.
        ThisMacRig rig(c.script);
        ASSERT_TRUE(rig.daemon->start());
        if (c.prepare)
            c.prepare(rig);
        ThisMacModel &model = rig.make();
        runTask(model.continueSetUp(c.connect));
        EXPECT_EQ(model.failure(), c.failure);
        EXPECT_EQ(model.askingToReplace(), c.askingToReplace);
        EXPECT_EQ(model.adoptOffered(), c.adoptOffered);
        EXPECT_FALSE(model.working());
        EXPECT_EQ(rig.platformCount("POST", u"/v1/platform/devices"_s), c.registered);
        EXPECT_EQ(rig.daemonCount(u"imageInstall"_s), c.imageAsked);
        // A pairing that holds reloads the devices after its own list.
        EXPECT_EQ(rig.deviceLists(), c.imageAsked ? 2 : 1);
    }
}

// The daemon refuses every "pair", so each of the three attempts registers a device and then takes
// it back. Only the attempt started by the confirmation may carry the replace flag; the third must
// ask without it again.
TEST(ThisMacSetUpTest, AConfirmedReplacementGoesIntoExactlyOneAttempt)
{
    ThisMacRig rig(ThisMacRig::stateful(
        ThisMacRig::unpaired(), QJsonObject { { u"pair"_s, ThisMacRig::refusing(u"pairing_has_agents"_s) } }));
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();

    runTask(model.continueSetUp(false));
    ASSERT_TRUE(model.askingToReplace());
    model.replaceOtherAccount();
    EXPECT_FALSE(model.askingToReplace());
    // Both conditions matter: the second "pair" is recorded before its attempt has finished
    // cleaning up, and an attempt begun while another runs is left undone.
    ASSERT_TRUE(spinFor([&] { return rig.daemonCount(u"pair"_s) == 2 && !model.working(); }));
    runTask(model.continueSetUp(false));

    EXPECT_EQ(setUpReplaceFlags(rig), (QList<bool> { false, true, false }));
    // Every device registered for a refused pairing was deleted again.
    EXPECT_EQ(rig.platformCount("DELETE", u""_s), 3);
    EXPECT_TRUE(rig.devices.devices().isEmpty());
}

TEST(ThisMacSetUpTest, APairingAskedForWhileAnotherRunsChangesNothing)
{
    ThisMacRig rig(ThisMacRig::stateful(ThisMacRig::unpaired()));
    rig.loginItem->item.state = LoginItemStatus::notRegistered;
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    SetUpFailureLog failures(model);

    // The first run waits for the platform to answer its registration.
    const std::shared_ptr<FakePlatform::Hold> held = rig.platform.hold("POST", u"/v1/platform/devices"_s);
    model.connectHere();
    // From here the first pairing is parked inside its registration request, which the platform
    // has recorded but not answered.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_EQ(model.working(), SetUpWorking::connecting);

    // A set-up now: its refresh finds the pairing under way and leaves it alone.
    model.setUp();
    // The credential list serves as the sign that the set-up's refresh has reached the daemon, so
    // the checks below don't run too early.
    ASSERT_TRUE(spinFor([&] { return rig.daemonCount(u"credentialList"_s) == 1; }));
    runTask(model.continueSetUp(false));
    EXPECT_EQ(rig.platformCount("POST", u"/v1/platform/devices"_s), 1);
    EXPECT_EQ(rig.daemonCount(u"pair"_s), 0);
    EXPECT_EQ(rig.daemonCount(u"status"_s), 2) << "the first run's and the refresh's";

    held->release();
    ASSERT_TRUE(spinFor([&] { return rig.daemonCount(u"imageInstall"_s) == 1; }));
    ASSERT_TRUE(spinFor([&] { return !model.working(); }));
    EXPECT_EQ(rig.daemonCount(u"pair"_s), 1);

    // The set-up was still to be continued: the next refresh finds this computer paired.
    runTask(model.refresh());
    EXPECT_EQ(rig.daemonCount(u"pair"_s), 1);
    // The continued set-up asks for the image again even though it has no pairing to do.
    EXPECT_EQ(rig.daemonCount(u"imageInstall"_s), 2);
    EXPECT_EQ(rig.platformCount("POST", u"/v1/platform/devices"_s), 1);
    // Looking at the whole log also catches a failure that was shown briefly and then cleared.
    for (const std::optional<QString> &failure : std::as_const(failures.values))
        EXPECT_FALSE(failure) << failure->toStdString();
}

TEST(ThisMacSetUpTest, ARestartWaitsForTheDaemonUpToItsDeadline)
{
    struct Case
    {
        const char *name;
        bool running;
        bool refused;
        // Virtual time, which `drive` moves in steps of one second while the restart sleeps.
        std::chrono::milliseconds lasts;
        qsizetype registrations;
    };
    // An answering daemon ends the restart after 2 s even if registration failed. A silent one is
    // waited for until 180 s, with 9 registrations in that time, on average one per 20 s.
    const QList<Case> cases {
        { "answered at the first read", true, false, 2s, 1 },
        { "never answers", false, false, 180s, 9 },
        { "the registration fails, the daemon answers", true, true, 2s, 1 },
        { "the registration fails, nothing answers", false, true, 180s, 9 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacRig rig;
        rig.listDevice();
        if (c.running) {
            ASSERT_TRUE(rig.daemon->start());
        }
        const LoginItemError refusal(u"Unit file larkwell-agentd.service does not exist."_s);
        if (c.refused)
            rig.loginItem->item.refusal = std::make_exception_ptr(refusal);
        ThisMacModel &model = rig.make();
        // An old sentence is put in place so that the runs without refusal prove that a restart
        // clears it.
        model.setFailure(u"An earlier failure."_s);
        QList<std::optional<SetUpWorking>> working;
        std::optional<std::chrono::milliseconds> failedAt;
        // Declared after the locals the lambda captures, so it is destroyed first and the
        // connection is dropped while they still exist.
        QObject context;
        QObject::connect(&model, &ThisMacModel::changed, &context, [&] {
            if (working.isEmpty() || working.last() != model.working())
                working.append(model.working());
            // Keeps the time of the first new sentence only; the earlier one may still be showing
            // when a signal arrives.
            if (model.failure() && !failedAt && *model.failure() != u"An earlier failure."_s)
                failedAt = rig.sleep.now();
        });

        // The restart sleeps on the virtual clock, so it has to be driven; merely running the
        // event loop would not move that clock.
        rig.drive(model.restartService());
        EXPECT_EQ(rig.sleep.now(), c.lasts);
        EXPECT_EQ(rig.loginItem->count(u"reregister"_s), c.registrations);
        EXPECT_EQ(working, (QList<std::optional<SetUpWorking>> { SetUpWorking::restarting, std::nullopt }));
        if (c.refused) {
            EXPECT_EQ(failedAt, 0ms) << "shown as soon as the registration fails";
            EXPECT_EQ(model.failure(), ThisMacModel::words(refusal));
        } else {
            EXPECT_FALSE(model.failure());
        }
        // The refresh at the end has read the daemon, or found it silent for the first time.
        EXPECT_EQ(model.status().phase, c.running ? SetUpPhase::ready : SetUpPhase::starting);
    }
}

TEST(ThisMacSetUpTest, FlowsLeaveWhatTheyDoNotOwn)
{
    // Without a login item there is nothing to set up.
    {
        ThisMacRig rig;
        // Must be set before `make()`, which reads it once while building the services. `signedIn`
        // is read at each request for the device API instead.
        rig.withLoginItem = false;
        ThisMacModel &model = rig.make();
        model.setUp();
        EXPECT_FALSE(model.working());
        EXPECT_FALSE(model.failure());
        EXPECT_TRUE(rig.loginItem->item.calls().isEmpty());
    }
    // Signed out: the sentence says so and a restart under way keeps its mark.
    {
        ThisMacRig rig;
        ASSERT_TRUE(rig.daemon->start());
        rig.signedIn = false;
        ThisMacModel &model = rig.make();
        // Stands in for a restart under way, without running one.
        model.setWorking(SetUpWorking::restarting);
        runTask(model.continueSetUp(false));
        EXPECT_EQ(model.failure(), u"Sign in to Larkwell to use your agents."_s);
        EXPECT_EQ(model.working(), SetUpWorking::restarting);
        // The sign-in check comes before any request to the daemon, which is running and would
        // have recorded one.
        EXPECT_TRUE(rig.daemonLog().isEmpty());
    }
    // A pairing during a restart leaves the restart's mark in place at its end.
    {
        ThisMacRig rig;
        // With the daemon's device listed for this account, the flow finds the computer already
        // paired.
        rig.listDevice();
        ASSERT_TRUE(rig.daemon->start());
        ThisMacModel &model = rig.make();
        model.setWorking(SetUpWorking::restarting);
        runTask(model.continueSetUp(false));
        EXPECT_EQ(model.working(), SetUpWorking::restarting);
        EXPECT_FALSE(model.failure());
    }
    // A seeded model pairs nothing and restarts nothing.
    {
        // Built without services, so each of these calls has to return without a daemon, platform
        // or clock to use.
        ThisMacModel model;
        model.setUp();
        model.connectHere();
        model.replaceOtherAccount();
        runTask(model.restartService());
        EXPECT_FALSE(model.working());
        EXPECT_FALSE(model.askingToReplace());
    }
}

TEST(ThisMacSetUpTest, HostAnswersGoToTheDaemonOrRewriteASeededList)
{
    // Seeded: every entry of the agent is replaced in place.
    {
        ThisMacModel model;
        const QString agent = u"agt-000000000001"_s;
        const QString other = u"agt-000000000002"_s;
        // The fixed time, one second after the epoch, makes a newly stamped entry recognisable
        // below.
        const auto entry = [](const QString &id, const QString &state) {
            return HostAccess { id, HostAccess::State(state), QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC) };
        };
        // The agent appears twice, around another one, to show that both entries change and that
        // order and neighbour stay.
        model.setHostAccess({ entry(agent, u"asked"_s), entry(other, u"denied"_s), entry(agent, u"denied"_s) });
        runTask(model.answerHost(agent, true));
        const QList<HostAccess> access = model.hostAccess();
        ASSERT_EQ(access.size(), 3);
        EXPECT_EQ(access.at(0).agent, agent);
        EXPECT_TRUE(access.at(0).isAllowed());
        EXPECT_EQ(access.at(1), entry(other, u"denied"_s));
        EXPECT_EQ(access.at(2).agent, agent);
        EXPECT_TRUE(access.at(2).isAllowed());
        EXPECT_NE(access.at(2).since, entry(agent, u"denied"_s).since);
    }
    // Live: the daemon's whole list after the change, or its refusal's sentence.
    ThisMacRig rig;
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    // The rig's default state holds one entry for this agent, as "asked", so the answer changes it
    // and adds none.
    runTask(model.answerHost(u"agt-000000000001"_s, false));
    ASSERT_EQ(model.hostAccess().size(), 1);
    EXPECT_EQ(model.hostAccess().at(0).state, HostAccess::State(u"denied"_s));
    EXPECT_FALSE(model.failure());
    runTask(model.answerHost(u"not-an-agent"_s, true));
    EXPECT_EQ(model.failure(), ThisMacModel::words(AgentdError(u"bad_request"_s)));
    // A refused answer leaves the last known list standing.
    EXPECT_EQ(model.hostAccess().size(), 1);
    EXPECT_EQ(rig.daemonCount(u"hostAccessSet"_s), 1) << "a bad agent id is refused before sending";
}

} // namespace
