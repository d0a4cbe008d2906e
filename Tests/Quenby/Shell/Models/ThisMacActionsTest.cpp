#include "Shell/Models/ThisMacActions.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdError.h"
#include "Agentd/LoginItemError.h"
#include "Agentd/ThisDeviceRecord.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/ThisMacLiveFixture.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kActionsHere = u"dev-0000000000a1"_s;
const QString kActionsOther = u"dev-0000000000a2"_s;
const QString kActionsThird = u"dev-0000000000a3"_s;

AgentdStatus actionsStatus(const std::optional<QString> &paired, const QString &image = u"absent"_s)
{
    AgentdStatus status;
    AgentdStatus::Pairing pairing;
    pairing.state = AgentdStatus::Pairing::State(paired ? u"online"_s : u"unpaired"_s);
    pairing.device = paired;
    status.pairing = pairing;
    AgentdStatus::Image shown;
    shown.state = AgentdStatus::Image::State(image);
    status.image = shown;
    return status;
}

PlatformDevice actionsDevice(const QString &id, std::optional<PlatformDevice::BaseDisk> disk = std::nullopt)
{
    PlatformDevice device;
    device.id = id;
    device.name = u"Studio"_s;
    device.baseDisk = std::move(disk);
    return device;
}

QStringList actionsIDs(const QList<PlatformDevice> &devices)
{
    QStringList ids;
    for (const PlatformDevice &device : devices)
        ids.append(device.id);
    return ids;
}

class ThisMacActionsTest : public ThisMacLiveFixture
{
protected:
    // The requests to prepare a device so far, with their bodies.
    [[nodiscard]] QList<QJsonObject> prepares(const QString &device) const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.method == "POST" && request.path == u"/v1/platform/devices/"_s + device + u"/prepare"_s)
                bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }
};

// Every action of the state panel, on a live model and on a seeded one: what reaches the
// login item, the file manager and the daemon.
TEST_F(ThisMacActionsTest, PerformRunsEachActionOfThePanel)
{
    ASSERT_TRUE(startLive());
    ThisMacModel seeded;
    loginItem->state = LoginItemStatus::requiresApproval;
    thisMac->setAgentd(actionsStatus(std::nullopt, u"downloading"_s));
    thisMac->setFailure(u"Earlier."_s);
    struct Case
    {
        ThisMacStatus::Action action;
        bool live;
        QStringList loginCalls;
        QStringList revealed;
    };
    using Action = ThisMacStatus::Action;
    const QStringList home { QString::fromLatin1(daemonHome) };
    const QList<Case> cases {
        { Action::none, true, {}, {} },
        { Action::open, true, {}, {} },
        { Action::whatHappened, true, {}, {} },
        { Action::moveToCloud, true, {}, {} },
        { Action::seeStorage, false, {}, {} },
        { Action::openLoginItems, false, {}, {} },
        { Action::tryAgain, false, {}, {} },
        { Action::seeStorage, true, {}, home },
        // The ban goes first; registering then enables and starts the unit.
        { Action::openLoginItems, true, { u"unmask"_s, u"register"_s }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.action) << (c.live ? " live" : " seeded"));
        const qsizetype callsBefore = loginItem->calls().size();
        reveal->shown.clear();
        (c.live ? *thisMac : seeded).perform(c.action);
        EXPECT_EQ(itemChanges(callsBefore), c.loginCalls);
        EXPECT_EQ(reveal->shown, c.revealed);
        EXPECT_EQ(thisMac->working(), std::nullopt);
    }
    EXPECT_EQ(loginItem->state, LoginItemStatus::enabled);
    // Lifting the ban started afresh: the earlier failure is gone.
    EXPECT_EQ(thisMac->failure(), std::nullopt);
    // Nothing above asked the daemon for anything (the seeded model's retry least of all).
    EXPECT_TRUE(daemonOps({ u"imageInstall"_s, u"restart"_s }).isEmpty());
}

// The set-up and restart rows run the polling model's flows: run once they are there.
TEST_F(ThisMacActionsTest, PerformStartsTheSetUpAndRestartFlows)
{
    ASSERT_TRUE(startLive());
    thisMac->perform(ThisMacStatus::Action::setUp);
    EXPECT_TRUE(spinFor([&] { return loginItem->calls().contains(u"register"_s); }));
    thisMac->perform(ThisMacStatus::Action::restartService);
    EXPECT_TRUE(spinFor([&] { return loginItem->calls().contains(u"reregister"_s); }));
}

TEST_F(ThisMacActionsTest, StartupApplicationsTellWhyTheUnitCannotStart)
{
    ASSERT_TRUE(startLive());
    loginItem->state = LoginItemStatus::requiresApproval;
    loginItem->unmaskRefusal = std::make_exception_ptr(LoginItemError(u"Access denied"_s));
    thisMac->perform(ThisMacStatus::Action::openLoginItems);
    EXPECT_EQ(itemChanges(), QStringList { u"unmask"_s });
    EXPECT_EQ(thisMac->failure(), LoginItemError(u"Access denied"_s).userText());
    EXPECT_EQ(loginItem->state, LoginItemStatus::requiresApproval);

    // Without a ban to lift the unit is simply registered again.
    loginItem->unmaskRefusal = nullptr;
    loginItem->state = LoginItemStatus::notRegistered;
    thisMac->perform(ThisMacStatus::Action::openLoginItems);
    EXPECT_EQ(itemChanges().mid(1), (QStringList { u"unmask"_s, u"register"_s }));
    EXPECT_EQ(thisMac->failure(), std::nullopt);
}

// Asked by the person, the image is asked for whenever the image rule allows it, even twice
// within its 30 s; a failed request is shown and the base disk is still retried.
TEST_F(ThisMacActionsTest, TryingAgainAsksForTheImageAndAFailedBaseDisk)
{
    devices.addDevice(kActionsHere);
    ASSERT_TRUE(startLive(jsonObject(R"({"image":{"state":"absent"}})")));
    // Each try ends with the model's own refresh, which puts the fakes' state over what the
    // test set: wait for it, then set the state the next try starts from.
    const auto tryFrom = [&](const QString &image, PlatformDevice::BaseDisk disk) {
        thisMac->setAgentd(actionsStatus(kActionsHere, image));
        thisMac->setDevice(actionsDevice(kActionsHere, std::move(disk)));
        const qsizetype refreshes = daemonOps({ u"hostAccessList"_s }).size();
        thisMac->tryAgain();
        EXPECT_EQ(thisMac->failure(), std::nullopt);
        return spinFor([&] { return daemonOps({ u"hostAccessList"_s }).size() > refreshes; });
    };
    thisMac->setFailure(u"Earlier."_s);

    ASSERT_TRUE(tryFrom(u"absent"_s, PlatformDevice::BaseDisk::failed()));
    ASSERT_EQ(prepares(kActionsHere).size(), 1);
    EXPECT_EQ(prepares(kActionsHere).first(), jsonObject(R"({"retry":true})"));
    clock->advance(10s);
    ASSERT_TRUE(tryFrom(u"absent"_s, PlatformDevice::BaseDisk::failed()));
    EXPECT_EQ(prepares(kActionsHere).size(), 2);
    EXPECT_EQ(daemonOps({ u"imageInstall"_s }).size(), 2);
    EXPECT_EQ(thisMac->failure(), std::nullopt);

    // While the image downloads the rule refuses it, but the base disk is still retried.
    ASSERT_TRUE(tryFrom(u"downloading"_s, PlatformDevice::BaseDisk::failed()));
    EXPECT_EQ(prepares(kActionsHere).size(), 3);
    EXPECT_EQ(daemonOps({ u"imageInstall"_s }).size(), 2);

    // A device whose base disk is fine is not prepared again.
    ASSERT_TRUE(tryFrom(u"absent"_s, PlatformDevice::BaseDisk::ready()));
    EXPECT_EQ(daemonOps({ u"imageInstall"_s }).size(), 3);
    EXPECT_EQ(prepares(kActionsHere).size(), 3);
}

TEST_F(ThisMacActionsTest, AFailedImageRequestIsShownAndTheDeviceIsReadAfterIt)
{
    devices.addDevice(kActionsHere);
    // The daemon takes its time to refuse; meanwhile a refresh brings a failed base disk.
    ASSERT_TRUE(startLive({}, QJsonObject { { u"imageInstall"_s, refusing(u"disk_low"_s, 300) } }));
    thisMac->setAgentd(actionsStatus(kActionsHere));
    thisMac->setDevice(actionsDevice(kActionsHere, PlatformDevice::BaseDisk::ready()));

    thisMac->tryAgain();
    thisMac->setDevice(actionsDevice(kActionsHere, PlatformDevice::BaseDisk::failed()));
    ASSERT_TRUE(spinFor([&] { return prepares(kActionsHere).size() == 1; }));
    EXPECT_EQ(thisMac->failure(), ThisMacModel::words(AgentdError(u"disk_low"_s)));

    // The platform refusing the retry is the failure shown last.
    devices.refuse(FakeDevicesArea::Route::prepare, 409, u"device_busy"_s);
    thisMac->setAgentd(actionsStatus(kActionsHere, u"downloading"_s));
    thisMac->tryAgain();
    const QString busy = CloudFailure(u"device_busy"_s, std::nullopt).userText();
    EXPECT_TRUE(spinFor([&] { return thisMac->failure() == busy; }));
    EXPECT_EQ(prepares(kActionsHere).size(), 2);
}

TEST_F(ThisMacActionsTest, TryingAgainNeedsALiveModelWithADaemon)
{
    ThisMacModel seeded;
    seeded.setFailure(u"Kept."_s);
    seeded.tryAgain();
    EXPECT_EQ(seeded.failure(), u"Kept."_s);

    ThisMacModel::Services services;
    services.loginItem = loginItem;
    ThisMacModel withoutDaemon(std::move(services));
    withoutDaemon.setFailure(u"Kept."_s);
    withoutDaemon.tryAgain();
    EXPECT_EQ(withoutDaemon.failure(), u"Kept."_s);
}

// The refresh after trying again is the polling model's: run once it is there.
TEST_F(ThisMacActionsTest, TryingAgainEndsWithARefresh)
{
    ASSERT_TRUE(startLive(jsonObject(R"({"image":{"state":"absent"}})")));
    thisMac->setAgentd(actionsStatus(std::nullopt));
    thisMac->tryAgain();
    ASSERT_TRUE(spinFor([&] { return daemonOps().contains(u"status"_s); }));
    EXPECT_EQ(daemonOps().first(), u"imageInstall"_s);
    // The daemon's log has the status read before the model has taken in its answer: wait for
    // the refreshed state itself.
    const AgentdStatus::Image::State downloading(u"downloading"_s);
    EXPECT_TRUE(spinFor([&] {
        return thisMac->agentd() && thisMac->agentd()->image && thisMac->agentd()->image->state == downloading;
    }));
}

// Moves one after another, each asked only once the one before has been answered, with the
// list read afresh for each id.
TEST_F(ThisMacActionsTest, MovesToTheCloudOneAfterAnother)
{
    const QString first = agentID(0xa1);
    const QString gone = agentID(0xa2);
    const QString second = agentID(0xa3);
    const QJsonObject here { { u"target"_s, u"local"_s }, { u"device"_s, kActionsHere } };
    for (const QString &id : { first, second }) {
        QJsonObject agent = addAgent(id);
        agent.insert(u"placement"_s, here);
        agents.putAgent(agent);
        movesArea.addAgent(id, here);
    }
    ASSERT_TRUE(startLive());
    PlatformModel &platform = live();
    ASSERT_TRUE(spinFor([&] { return platform.agents().size() == 2; }));
    fake.clearRequests();

    // The first move is published before the second is asked for.
    QList<int> askedWhenPublished;
    QObject::connect(&platform, &PlatformModel::followingChanged, &platform,
        [&] { askedWhenPublished.append(int(requestsTo(u"/v1/platform/agents/"_s).size())); });
    const auto movesAsked = [&] {
        QStringList asked;
        for (const RecordedRequest &request : requestsTo(u"/v1/platform/agents/"_s)) {
            if (request.method == "POST" && request.path.endsWith(u"/move"_s)) {
                asked.append(request.path.section(u'/', 4, 4));
                EXPECT_EQ(bodyOf(request), jsonObject(R"({"to":{"target":"cloud"}})"));
            }
        }
        return asked;
    };
    runTask(thisMac->moveToCloud({ first, gone, second }, platform));
    EXPECT_EQ(movesAsked(), (QStringList { first, second }));
    ASSERT_GE(askedWhenPublished.size(), 1);
    EXPECT_EQ(askedWhenPublished.first(), 1);
    // Neither working nor failure is the model's to set here.
    EXPECT_EQ(thisMac->working(), std::nullopt);
    EXPECT_EQ(thisMac->failure(), std::nullopt);
}

TEST_F(ThisMacActionsTest, AMoveReadsTheAgentsAfreshAndASeededModelMovesNothing)
{
    const QString first = agentID(0xb1);
    const QString second = agentID(0xb2);
    for (const QString &id : { first, second })
        addAgent(id);
    ASSERT_TRUE(startLive());
    PlatformModel &platform = live();
    fake.clearRequests();
    // Once the first move is under way the second agent leaves the list: it is skipped.
    QObject::connect(&platform, &PlatformModel::followingChanged, &platform, [&] {
        QList<PlatformAgent> kept = platform.agents();
        kept.removeIf([&](const PlatformAgent &agent) { return agent.id == second; });
        PlatformModel::Context(platform).publishAgents(std::move(kept));
    });
    runTask(thisMac->moveToCloud({ first, second }, platform));
    const auto posts = [&] {
        int count = 0;
        for (const RecordedRequest &request : requestsTo(u"/v1/platform/agents/"_s))
            count += request.method == "POST" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(posts(), 1);

    ThisMacModel seeded;
    runTask(seeded.moveToCloud({ first }, platform));
    runTask(thisMac->moveToCloud({}, platform));
    EXPECT_EQ(posts(), 1);
}

TEST_F(ThisMacActionsTest, RemovingADeviceDropsItOnlyWhenThePlatformDid)
{
    for (const QString &id : { kActionsHere, kActionsOther, kActionsThird })
        devices.addDevice(id);
    ASSERT_TRUE(startLive());
    thisMac->setDevices({ actionsDevice(kActionsHere), actionsDevice(kActionsOther), actionsDevice(kActionsThird),
        actionsDevice(kActionsOther) });

    runTask(thisMac->removeDevice(kActionsOther));
    EXPECT_EQ(deviceCalls(), QStringList { u"DELETE /v1/platform/devices/"_s + kActionsOther });
    EXPECT_EQ(actionsIDs(thisMac->devices()), (QStringList { kActionsHere, kActionsThird }));
    EXPECT_EQ(thisMac->failure(), std::nullopt);

    // An id the model does not list is still asked for, and nothing else changes.
    thisMac->setDevices({ actionsDevice(kActionsHere) });
    runTask(thisMac->removeDevice(kActionsThird));
    EXPECT_EQ(deviceCalls().size(), 2);
    EXPECT_EQ(actionsIDs(thisMac->devices()), QStringList { kActionsHere });

    // A refusal keeps the device and says why.
    devices.refuse(FakeDevicesArea::Route::deleteDevice, 403, u"forbidden"_s);
    runTask(thisMac->removeDevice(kActionsHere));
    EXPECT_EQ(thisMac->failure(), CloudFailure(u"forbidden"_s, std::nullopt).userText());
    EXPECT_EQ(actionsIDs(thisMac->devices()), QStringList { kActionsHere });

    // Signed out, or seeded: nothing is asked and nothing said.
    thisMac->setFailure(std::nullopt);
    signedIn = false;
    runTask(thisMac->removeDevice(kActionsHere));
    ThisMacModel seeded;
    seeded.setDevices({ actionsDevice(kActionsHere) });
    runTask(seeded.removeDevice(kActionsHere));
    EXPECT_EQ(deviceCalls().size(), 3);
    EXPECT_EQ(thisMac->failure(), std::nullopt);
    EXPECT_EQ(seeded.devices().size(), 1);
}

class ThisMacDisconnectTest : public ThisMacActionsTest
{
protected:
    // A paired computer with a folder, credentials to adopt and its stored device id.
    void pairedState()
    {
        devices.addDevice(kActionsHere);
        thisMac->setAgentd(actionsStatus(kActionsHere, u"ready"_s));
        thisMac->setGrants({ grantOf(grantJSON(u"fld-0000000000c1"_s, u"/home/person/site"_s)) });
        thisMac->setAdoptOffered(true);
        ThisDeviceRecord::write(*store, kActionsHere, host->machineID());
        loginItem->state = LoginItemStatus::enabled;
        workingSeen.clear();
    }

    [[nodiscard]] QString pairing() const
    {
        return daemon->state().value(u"pairing"_s).toObject().value(u"state"_s).toString();
    }
};

// A run stopped before the daemon unpaired changes nothing but the failure and `working`.
TEST_F(ThisMacDisconnectTest, AStoppedDisconnectChangesNothingElse)
{
    ASSERT_TRUE(startLive(jsonObject(R"({"pairing":{"state":"online","device":"dev-0000000000a1"}})")));
    pairedState();
    devices.refuse(FakeDevicesArea::Route::list, 503, u"unavailable"_s);

    runTask(thisMac->disconnect(true));
    EXPECT_EQ(thisMac->failure(), AgentdCredentialFailure(u"unavailable"_s).errorDescription());
    EXPECT_EQ(workingSeen,
        (QList<std::optional<ThisMacModel::Working>> {
            ThisMacModel::Working::disconnecting, ThisMacModel::Working::disconnecting, std::nullopt }));
    EXPECT_EQ(thisMac->grants().size(), 1);
    EXPECT_TRUE(thisMac->adoptOffered());
    EXPECT_EQ(ThisDeviceRecord::read(*store, host->machineID()), kActionsHere);
    // The daemon was never asked to unpair, and the unit stays.
    EXPECT_TRUE(daemonOps().isEmpty());
    EXPECT_EQ(pairing(), u"online"_s);
    EXPECT_FALSE(loginItem->calls().contains(u"unregister"_s));
    EXPECT_TRUE(devices.device(kActionsHere).has_value());

    // Signed out while paired: stopped too, with the sign-in sentence.
    signedIn = false;
    runTask(thisMac->disconnect(false));
    EXPECT_EQ(thisMac->failure(), u"Sign in to Larkwell to use your agents."_s);
    EXPECT_TRUE(daemonOps().isEmpty());
}

// Done, though the image could not be removed: this computer is out of the account, its
// grants, offer and stored device are gone, and the failure says what was left behind.
TEST_F(ThisMacDisconnectTest, ADisconnectDoneWithAFailedImageRemovalForgetsThisComputer)
{
    ASSERT_TRUE(startLive(jsonObject(R"({"pairing":{"state":"online","device":"dev-0000000000a1"}})"),
        QJsonObject { { u"imageRemove"_s, refusing(u"image_busy"_s) } }));
    pairedState();

    runTask(thisMac->disconnect(true));
    EXPECT_EQ(thisMac->failure(), AgentdCredentialFailure(u"image_busy"_s).errorDescription());
    EXPECT_EQ(thisMac->working(), std::nullopt);
    EXPECT_EQ(workingSeen.first(), ThisMacModel::Working::disconnecting);
    EXPECT_TRUE(thisMac->grants().isEmpty());
    EXPECT_FALSE(thisMac->adoptOffered());
    EXPECT_EQ(ThisDeviceRecord::read(*store, host->machineID()), std::nullopt);
    ASSERT_TRUE(spinFor([&] { return daemonOps({ u"unpair"_s, u"imageRemove"_s }).size() == 2; }));
    EXPECT_EQ(daemonOps({ u"unpair"_s, u"imageRemove"_s }), (QStringList { u"unpair"_s, u"imageRemove"_s }));
    EXPECT_EQ(pairing(), u"unpaired"_s);
    EXPECT_EQ(itemChanges().last(), u"unregister"_s);
    EXPECT_EQ(loginItem->state, LoginItemStatus::notRegistered);
    EXPECT_FALSE(devices.device(kActionsHere).has_value());
}

TEST_F(ThisMacDisconnectTest, WithoutRemovingFilesTheImageStays)
{
    ASSERT_TRUE(startLive(jsonObject(R"({"pairing":{"state":"online","device":"dev-0000000000a1"}})")));
    pairedState();
    loginItem->unregisterRefusal = std::make_exception_ptr(LoginItemError(u"Unit busy"_s));

    runTask(thisMac->disconnect(false));
    ASSERT_TRUE(spinFor([&] { return daemonOps({ u"unpair"_s }).size() == 1; }));
    EXPECT_EQ(daemonOps({ u"unpair"_s, u"imageRemove"_s }), QStringList { u"unpair"_s });
    // An unregistering that failed is told after the fact; the disconnect still counts.
    EXPECT_EQ(thisMac->failure(), AgentdCredentialFailure(u"unavailable"_s).errorDescription());
    EXPECT_TRUE(thisMac->grants().isEmpty());
    EXPECT_EQ(thisMac->working(), std::nullopt);

    // Seeded, or without a login item: nothing at all.
    ThisMacModel seeded;
    seeded.setGrants({ grantOf(grantJSON(u"fld-0000000000c1"_s, u"/home/person/site"_s)) });
    runTask(seeded.disconnect(true));
    EXPECT_EQ(seeded.grants().size(), 1);
    EXPECT_EQ(seeded.working(), std::nullopt);
}

TEST(ThisMacDisconnectWordsTest, ACodeWithoutASentenceShowsTheCodeItself)
{
    EXPECT_EQ(ThisMacActions::disconnectWords(u"sign_in_required"_s), u"Sign in to Larkwell to use your agents."_s);
    EXPECT_EQ(ThisMacActions::disconnectWords(u"never_heard_of"_s),
        AgentdCredentialFailure(u"never_heard_of"_s).errorDescription());
    EXPECT_FALSE(ThisMacActions::disconnectWords(u"never_heard_of"_s).isEmpty());
}

} // namespace
