/*
 * Runs the pairing flow against scripted doubles and checks three things: the outcome, the calls
 * the daemon and the platform received, and the ids left in the device ledger. The flow asks the
 * daemon for its status, then the platform for the account's devices. From those it either stops,
 * keeps the present device, renews that device's token, or registers a new device and hands it to
 * the daemon. PairingRig holds the doubles, so runs of one rig share ledger, guard and call
 * records. The last test swaps the doubles for the real clients, talking to a fake daemon and a
 * fake platform.
 */
#include "Agentd/PairingFlow.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdPeer.h"
#include "Agentd/DefaultsDeviceLedger.h"
#include "Agentd/DeviceEndpoints.h"
#include "Agentd/DisconnectFlow.h"
#include "Agentd/FlowGuard.h"
#include "Agentd/MemoryDeviceLedger.h"
#include "Agentd/ThisDeviceRecord.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Support/DecodingError.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/FixedHostFacts.h"
#include "Support/FlowOutcomePrinting.h"
#include "Support/JsonText.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RunTask.h"
#include "Support/ScriptedAgentdOps.h"
#include "Support/ScriptedDeviceAPI.h"

#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(PairingFlowTest, FittedRemovesControlsTrimsAndKeepsWhatFitsInEightyUnits)
{
    // One unit short of the limit, so that a following character of two units is the first thing
    // that cannot fit.
    const QString letters79(79, u'a');
    const QString letters80(80, u'b');
    // U+1F600 takes two UTF-16 units; "e" with a combining acute is one character of two units.
    const QString wide = u"\U0001F600"_s;
    // Written as two code points on purpose: counted by code point, the "e" alone would fit into
    // the last free unit and lose its accent.
    const QString accented = u"e\u0301"_s;
    struct Case
    {
        const char *name;
        QString text;
        QString fitted;
    };
    // In the wide case 79 + 2 units would make 81, so the emoji is left out and the "x" after it
    // becomes the 80th unit: fitting goes on past a character that is too big. With 78 letters the
    // emoji fills units 79 and 80, and the "z" is dropped. Text that ends up empty becomes
    // "Computer", so a device is not registered without a name.
    const QList<Case> cases {
        { "plain", u"Ada’s Workstation"_s, u"Ada’s Workstation"_s },
        { "controls go before trimming", u"  My\tMac\n  "_s, u"MyMac"_s },
        { "controls anywhere", u"\u0001St\u007Fu\u009Fdio\r"_s, u"Studio"_s },
        { "inner blanks stay", u"  Ada  Lab "_s, u"Ada  Lab"_s },
        { "other white space trimmed", u"\u00A0\u2003Lab\u2028\u3000"_s, u"Lab"_s },
        { "empty", QString(), u"Computer"_s },
        { "blanks and controls only", u" \t\n\r \u0000 "_s, u"Computer"_s },
        { "exactly eighty", letters80, letters80 },
        { "longer than eighty", letters80 + u"cd"_s, letters80 },
        { "a wide character that no longer fits is skipped", letters79 + wide + u"x"_s, letters79 + u"x"_s },
        { "a character is never split", letters79 + accented + u"y"_s, letters79 + u"y"_s },
        { "a wide character that fits", u"a"_s.repeated(78) + wide + u"z"_s, u"a"_s.repeated(78) + wide },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = PairingFlow::fitted(c.text);
        EXPECT_EQ(fitted, c.fitted);
        // QString::size counts UTF-16 units, the same measure as the limit, not visible
        // characters.
        EXPECT_LE(fitted.size(), PairingFlow::fittedLimit);
    }
}

const QString kPairingDaemonDevice = u"dev-0000000000d0"_s;
// The id the scripted platform gives the first device registered in a rig; a second registration
// in the same rig gets dev-00000000f002.
const QString kPairingFresh = u"dev-00000000f001"_s;
const QString kPairingPrevious = u"dev-0000000000a0"_s;
const QString kPairingStale = u"dev-0000000000c0"_s;
// The call the scripted platform records for a registration. It contains the name and version that
// PairingRig::start fills in, so the two must change together.
const QString kPairingRegister = u"register Workstation 12"_s;

// The doubles of pairing runs, shared by the runs of one test.
struct PairingRig
{
    // Shared pointers let the running flow and the test hold the same doubles, so a test can read
    // calls and change answers between runs or while one is waiting.
    std::shared_ptr<ScriptedDeviceAPI> api = std::make_shared<ScriptedDeviceAPI>();
    std::shared_ptr<ScriptedAgentdOps> agentd = std::make_shared<ScriptedAgentdOps>();
    std::shared_ptr<MemoryDeviceLedger> ledger = std::make_shared<MemoryDeviceLedger>();
    std::shared_ptr<FlowGuard> guard = std::make_shared<FlowGuard>();

    // Starts a run and returns while it may still be waiting, which the test of two overlapping
    // runs depends on.
    [[nodiscard]] QCoro::Task<PairingOutcome> start(PairingFlow::Request request = {})
    {
        // Just the empty fields get defaults, so a test that takes its name and version from host
        // facts keeps its own.
        if (request.name.isEmpty())
            request.name = u"Workstation"_s;
        if (request.osVersion.isEmpty())
            request.osVersion = u"12"_s;
        return PairingFlow::run(api, agentd, ledger, guard, std::move(request));
    }

    // Drives the run to its end before returning. A run held up by a gate that the test itself
    // opens later must use start instead.
    PairingOutcome run(PairingFlow::Request request = {}) { return runTask(start(std::move(request))); }
};

// The line the scripted daemon records for a pairing.
QString pairingLine(const QString &device, const QString &token, bool replace = false)
{
    // For the daemon's device with a renewed token the line ends in "dev-0000000000d0
    // rotated-dev-0000000000d0 keep". The last word shows whether the daemon was told to replace
    // what it has.
    return u"pair https://platform.example.test %1 %2 %3"_s.arg(device, token, replace ? u"replace"_s : u"keep"_s);
}

// Leaves name and version empty, for PairingRig::start to fill in.
PairingFlow::Request pairingRequest(bool connect, bool replace, std::optional<QString> previous = {})
{
    PairingFlow::Request request;
    request.connect = connect;
    request.replace = replace;
    request.previous = std::move(previous);
    return request;
}

// The daemon's device is in the account here, so no new one is registered. Unless the state is
// "refused" the pairing is left alone, even for an unknown state. A refusal gets a new token for
// the same device and pairs again, except when the reason is "deleted": the account still lists
// the device, so that reason is not acted on.
TEST(PairingFlowTest, ADaemonPairedWithAnAccountDeviceStaysWithItAfterATokenWhenRefused)
{
    struct Case
    {
        const char *name;
        AgentdStatus::Pairing pairing;
        bool replace;
        // Platform calls to refuse with device_busy, written exactly as the double records them.
        QStringList apiFailures;
        // Daemon operations to fail with pairing_has_agents.
        QStringList agentdFailures;
        PairingOutcome outcome;
        QStringList apiCalls;
        QStringList agentdCalls;
    };
    // The token the scripted platform hands out when asked to rotate this device's.
    const QString rotated = u"rotated-"_s + kPairingDaemonDevice;
    const QString rotate = u"rotate "_s + kPairingDaemonDevice;
    // When the rotation is refused, the daemon gets no pair line and the platform's code becomes
    // the outcome. When the daemon answers that it has agents, the outcome is a question to the
    // user, and the device is not deleted, since this run did not make it.
    const QList<Case> cases {
        { "online", ScriptedAgentdOps::pairing(u"online"_s, kPairingDaemonDevice), false, {}, {},
            PairingOutcome::paired(kPairingDaemonDevice), { u"devices"_s }, { u"status"_s } },
        { "connecting", ScriptedAgentdOps::pairing(u"connecting"_s, kPairingDaemonDevice), false, {}, {},
            PairingOutcome::paired(kPairingDaemonDevice), { u"devices"_s }, { u"status"_s } },
        { "a state this copy does not know", ScriptedAgentdOps::pairing(u"sleeping"_s, kPairingDaemonDevice), false, {},
            {}, PairingOutcome::paired(kPairingDaemonDevice), { u"devices"_s }, { u"status"_s } },
        { "refused as deleted while still listed",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"deleted"_s), false, {}, {},
            PairingOutcome::paired(kPairingDaemonDevice), { u"devices"_s }, { u"status"_s } },
        { "refused as unauthorized", ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"unauthorized"_s),
            false, {}, {}, PairingOutcome::paired(kPairingDaemonDevice), { u"devices"_s, rotate },
            { u"status"_s, pairingLine(kPairingDaemonDevice, rotated) } },
        { "refused without a reason, replacing", ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice), true,
            {}, {}, PairingOutcome::paired(kPairingDaemonDevice), { u"devices"_s, rotate },
            { u"status"_s, pairingLine(kPairingDaemonDevice, rotated, true) } },
        { "refused for a reason this copy does not know",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"banned"_s), false, {}, {},
            PairingOutcome::paired(kPairingDaemonDevice), { u"devices"_s, rotate },
            { u"status"_s, pairingLine(kPairingDaemonDevice, rotated) } },
        { "the platform gives no new token",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"unauthorized"_s), false, { rotate }, {},
            PairingOutcome::failed(u"device_busy"_s), { u"devices"_s, rotate }, { u"status"_s } },
        { "the daemon keeps its agents",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"unauthorized"_s), false, {}, { u"pair"_s },
            PairingOutcome::askToReplace(), { u"devices"_s, rotate },
            { u"status"_s, pairingLine(kPairingDaemonDevice, rotated) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PairingRig rig;
        rig.agentd->answer = ScriptedAgentdOps::withPairing(c.pairing);
        // The stale device is listed, offline and never seen, and it is in the ledger too, so a
        // registering run would delete it. A clean-up on this path would show up as an extra
        // delete call and as a shorter ledger.
        rig.api->listed
            = { ScriptedDeviceAPI::device(kPairingDaemonDevice, true, true), ScriptedDeviceAPI::device(kPairingStale) };
        rig.ledger->add(kPairingStale);
        for (const QString &call : c.apiFailures)
            rig.api->refuse(call, u"device_busy"_s);
        for (const QString &op : c.agentdFailures)
            rig.agentd->fail(op, u"pairing_has_agents"_s);

        EXPECT_EQ(rig.run(pairingRequest(false, c.replace)), c.outcome);
        EXPECT_EQ(rig.api->calls, c.apiCalls);
        EXPECT_EQ(rig.agentd->calls, c.agentdCalls);
        // Nothing was registered, so the ledger waits for a run that registers.
        EXPECT_EQ(rig.ledger->pending(), QList<QString> { kPairingStale });
    }
}

// Each case stops before anything is registered, rotated, paired or deleted. Status comes first:
// when it fails or lacks a usable pairing, the platform is not even asked for its devices.
TEST(PairingFlowTest, RunsThatCannotGoOnChangeNothing)
{
    struct Case
    {
        const char *name;
        std::optional<AgentdStatus::Pairing> pairing;
        // A null pointer means that the call succeeds.
        std::exception_ptr statusFailure;
        std::exception_ptr devicesFailure;
        PairingOutcome outcome;
        QStringList apiCalls;
    };
    // Names a device but has no state. That is treated like a missing pairing section, so the
    // device id alone is not enough to go on.
    AgentdStatus::Pairing stateless;
    stateless.device = kPairingDaemonDevice;
    // Errors that carry a code of their own pass it on, as agentd_unreachable and sign_in_required
    // do; a plain exception or unreadable data becomes "unavailable". The last two cases are no
    // failures: the daemon's device is missing from the account and the request allows neither
    // connecting nor replacing, so the user is asked first.
    const QList<Case> cases {
        { "no pairing section", std::nullopt, {}, {}, PairingOutcome::failed(u"agentd_too_old"_s), {} },
        { "a pairing without a state", stateless, {}, {}, PairingOutcome::failed(u"agentd_too_old"_s), {} },
        { "the daemon does not answer", ScriptedAgentdOps::pairing(u"unpaired"_s),
            std::make_exception_ptr(AgentdError(u"agentd_unreachable"_s)), {},
            PairingOutcome::failed(u"agentd_unreachable"_s), {} },
        { "the status fails otherwise", ScriptedAgentdOps::pairing(u"unpaired"_s),
            std::make_exception_ptr(std::runtime_error("lost")), {}, PairingOutcome::failed(u"unavailable"_s), {} },
        { "the platform refuses the list", ScriptedAgentdOps::pairing(u"unpaired"_s), {},
            ScriptedDeviceAPI::refusal(u"sign_in_required"_s), PairingOutcome::failed(u"sign_in_required"_s),
            { u"devices"_s } },
        { "the list does not read", ScriptedAgentdOps::pairing(u"unpaired"_s), {},
            std::make_exception_ptr(DecodingError(u"devices"_s, u"not JSON"_s)),
            PairingOutcome::failed(u"unavailable"_s), { u"devices"_s } },
        { "paired with a device the account lacks", ScriptedAgentdOps::pairing(u"online"_s, kPairingDaemonDevice), {},
            {}, PairingOutcome::askToConnect(), { u"devices"_s } },
        { "refused as deleted from the account",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"deleted"_s), {}, {},
            PairingOutcome::askToConnect(), { u"devices"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PairingRig rig;
        rig.agentd->answer = ScriptedAgentdOps::withPairing(c.pairing);
        if (c.statusFailure)
            rig.agentd->failures.insert(u"status"_s, c.statusFailure);
        if (c.devicesFailure)
            rig.api->failures.insert(u"devices"_s, c.devicesFailure);
        rig.api->listed = { ScriptedDeviceAPI::device(kPairingStale) };
        // The same device is listed, in the ledger and named as the previous one, so either way of
        // deleting old devices would be noticed if it ran too early.
        rig.ledger->add(kPairingStale);

        EXPECT_EQ(rig.run(pairingRequest(false, false, kPairingStale)), c.outcome);
        EXPECT_EQ(rig.api->calls, c.apiCalls);
        EXPECT_EQ(rig.agentd->calls, QStringList { u"status"_s });
        EXPECT_EQ(rig.ledger->pending(), QList<QString> { kPairingStale });
        // The guard must be free again after an early stop and after an exception too, or later
        // runs would be refused as busy.
        EXPECT_FALSE(rig.guard->busy());
    }
}

TEST(PairingFlowTest, ANewDeviceIsRegisteredPairedAndDeletedAgainWhenTheDaemonRefusesIt)
{
    struct Case
    {
        const char *name;
        AgentdStatus::Pairing pairing;
        bool connect;
        bool replace;
        // The daemon's refusal of the new pairing, and the platform's of things asked of it.
        QString pairRefusal;
        // Keyed by the call as the platform double records it, with the refusal code as the value.
        QHash<QString, QString> apiRefusals;
        PairingOutcome outcome;
        QStringList apiCalls;
        // The new device stays in the ledger just when the pairing failed and its deletion was
        // refused as well.
        QList<QString> ledgerAfter;
    };
    const QString deleteFresh = u"delete "_s + kPairingFresh;
    const QStringList registered { u"devices"_s, kPairingRegister };
    // Connecting or replacing lets a run go on although the account deleted the daemon's device,
    // and the outcome then is offerAdopt instead of paired. An unauthorized refusal or a device
    // that is merely missing gives plain paired. The code pairing_has_agents leads to the replace
    // question when the daemon sends it; from the platform's registration it is an ordinary
    // failure.
    const QList<Case> cases {
        { "never paired", ScriptedAgentdOps::pairing(u"unpaired"_s), false, false, {}, {},
            PairingOutcome::paired(kPairingFresh), registered, {} },
        { "unpaired but still naming a device", ScriptedAgentdOps::pairing(u"unpaired"_s, kPairingDaemonDevice), false,
            false, {}, {}, PairingOutcome::paired(kPairingFresh), registered, {} },
        { "connecting in place of a device the account lacks",
            ScriptedAgentdOps::pairing(u"online"_s, kPairingDaemonDevice), true, false, {}, {},
            PairingOutcome::paired(kPairingFresh), registered, {} },
        { "connecting after the account deleted the device",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"deleted"_s), true, false, {}, {},
            PairingOutcome::offerAdopt(kPairingFresh), registered, {} },
        { "replacing after the account deleted the device",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"deleted"_s), false, true, {}, {},
            PairingOutcome::offerAdopt(kPairingFresh), registered, {} },
        { "connecting after an unauthorized refusal",
            ScriptedAgentdOps::pairing(u"refused"_s, kPairingDaemonDevice, u"unauthorized"_s), true, false, {}, {},
            PairingOutcome::paired(kPairingFresh), registered, {} },
        { "the daemon keeps its agents", ScriptedAgentdOps::pairing(u"unpaired"_s), false, false,
            u"pairing_has_agents"_s, {}, PairingOutcome::askToReplace(), registered + QStringList { deleteFresh }, {} },
        { "the daemon fails", ScriptedAgentdOps::pairing(u"unpaired"_s), false, false, u"agentd_timeout"_s, {},
            PairingOutcome::failed(u"agentd_timeout"_s), registered + QStringList { deleteFresh }, {} },
        { "the new device cannot be deleted again", ScriptedAgentdOps::pairing(u"unpaired"_s), false, false,
            u"pairing_has_agents"_s, { { deleteFresh, u"unavailable"_s } }, PairingOutcome::askToReplace(),
            registered + QStringList { deleteFresh }, { kPairingFresh } },
        { "the new device is gone already", ScriptedAgentdOps::pairing(u"unpaired"_s), false, false,
            u"agentd_timeout"_s, { { deleteFresh, u"device_not_found"_s } },
            PairingOutcome::failed(u"agentd_timeout"_s), registered + QStringList { deleteFresh }, { kPairingFresh } },
        { "registration refused", ScriptedAgentdOps::pairing(u"unpaired"_s), false, false, {},
            { { kPairingRegister, u"device_limit"_s } }, PairingOutcome::failed(u"device_limit"_s), registered, {} },
        { "registration refused for agents is no question here", ScriptedAgentdOps::pairing(u"unpaired"_s), false,
            false, {}, { { kPairingRegister, u"pairing_has_agents"_s } },
            PairingOutcome::failed(u"pairing_has_agents"_s), registered, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PairingRig rig;
        rig.agentd->answer = ScriptedAgentdOps::withPairing(c.pairing);
        // An empty refusal means that the daemon accepts the pairing.
        if (!c.pairRefusal.isEmpty())
            rig.agentd->fail(u"pair"_s, c.pairRefusal);
        for (auto it = c.apiRefusals.cbegin(); it != c.apiRefusals.cend(); ++it)
            rig.api->refuse(it.key(), it.value());

        EXPECT_EQ(rig.run(pairingRequest(c.connect, c.replace)), c.outcome);
        EXPECT_EQ(rig.api->calls, c.apiCalls);
        QStringList agentdCalls { u"status"_s };
        // A refused registration leaves no device and no token to hand over, so the daemon must
        // have seen nothing but the status request.
        if (!c.apiRefusals.contains(kPairingRegister))
            agentdCalls.append(pairingLine(kPairingFresh, u"token-"_s + kPairingFresh, c.replace));
        EXPECT_EQ(rig.agentd->calls, agentdCalls);
        EXPECT_EQ(rig.ledger->pending(), c.ledgerAfter);
    }
}

// Goes through what a registering run does with each kind of ledger entry. Entries that are
// online, were seen before or are no longer listed are dropped without a delete call; unused ones
// are deleted.
TEST(PairingFlowTest, TheLedgerLosesWhatCameIntoUseAndTheUnusedDevicesAreDeleted)
{
    const QString unused = u"dev-000000000001"_s;
    const QString seen = u"dev-000000000002"_s;
    const QString unlisted = u"dev-000000000003"_s;
    const QString online = u"dev-000000000004"_s;
    const QString goneMeanwhile = u"dev-000000000005"_s;
    const QString undeletable = u"dev-000000000006"_s;
    PairingRig rig;
    // Connecting in place of a device the account lacks: that device is being replaced, and
    // stays in the ledger for as long as it may still be the daemon's.
    rig.agentd->answer = ScriptedAgentdOps::withPairing(ScriptedAgentdOps::pairing(u"online"_s, kPairingDaemonDevice));
    // The first flag of a scripted device is online and the second is seen before. Both are off by
    // default, which makes a device count as unused.
    rig.api->listed = { ScriptedDeviceAPI::device(unused), ScriptedDeviceAPI::device(seen, false, true),
        ScriptedDeviceAPI::device(online, true), ScriptedDeviceAPI::device(goneMeanwhile),
        ScriptedDeviceAPI::device(undeletable) };
    for (const QString &id : { unused, seen, unlisted, online, goneMeanwhile, undeletable, kPairingDaemonDevice })
        rig.ledger->add(id);
    // A device that is already gone counts as deleted and leaves the ledger, while another refusal
    // keeps the entry for a later run.
    rig.api->refuse(u"delete "_s + goneMeanwhile, u"device_not_found"_s);
    rig.api->refuse(u"delete "_s + undeletable, u"unavailable"_s);

    EXPECT_EQ(rig.run(pairingRequest(true, false)), PairingOutcome::paired(kPairingFresh));

    // The clean-up comes before the registration, and a failed deletion does not stop the run.
    EXPECT_EQ(rig.api->calls,
        QStringList({ u"devices"_s, u"delete "_s + unused, u"delete "_s + goneMeanwhile, u"delete "_s + undeletable,
            kPairingRegister }));
    // Seven ids went in and two remain: the one that could not be deleted and the daemon's old
    // device. The latter is not listed either, but unlike the other unlisted id it is kept because
    // it is being replaced. The new device is absent since its pairing held.
    EXPECT_EQ(rig.ledger->pending(), QList<QString>({ undeletable, kPairingDaemonDevice }));
}

TEST(PairingFlowTest, APreviousDeviceIsDeletedOnlyOnceThePairingHoldsAndWhileItIsOffline)
{
    struct Case
    {
        const char *name;
        std::optional<QString> previous;
        bool previousOnline;
        bool previousListed;
        QString pairRefusal;
        bool deleteRefused;
        // Whether a delete call was made, not whether it worked: it is true for the refused
        // deletion too.
        bool deleted;
    };
    const QList<Case> cases {
        { "offline", kPairingPrevious, false, true, {}, false, true },
        { "online", kPairingPrevious, true, true, {}, false, false },
        { "not in the account", kPairingPrevious, false, false, {}, false, false },
        { "the deletion fails", kPairingPrevious, false, true, {}, true, true },
        { "the pairing failed", kPairingPrevious, false, true, u"pairing_has_agents"_s, false, false },
        { "none", std::nullopt, false, true, {}, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PairingRig rig;
        // Marked as seen before, which would spare a ledger entry but does not spare the previous
        // device; being online does.
        if (c.previousListed)
            rig.api->listed.append(ScriptedDeviceAPI::device(kPairingPrevious, c.previousOnline, true));
        if (!c.pairRefusal.isEmpty())
            rig.agentd->fail(u"pair"_s, c.pairRefusal);
        if (c.deleteRefused)
            rig.api->refuse(u"delete "_s + kPairingPrevious, u"device_in_use"_s);

        const PairingOutcome outcome = rig.run(pairingRequest(false, false, c.previous));

        // A refused deletion of the previous device leaves the outcome at paired, because the new
        // pairing already holds.
        EXPECT_EQ(
            outcome.kind, c.pairRefusal.isEmpty() ? PairingOutcome::Case::paired : PairingOutcome::Case::askToReplace);
        EXPECT_EQ(rig.api->calls.contains(u"delete "_s + kPairingPrevious), c.deleted);
        // Empty in each case: a previous device that could not be deleted is not noted for another
        // try, and a new device whose pairing failed was deleted successfully.
        EXPECT_TRUE(rig.ledger->pending().isEmpty());
    }

    // Neither the device just made nor the one being replaced is ever taken for the previous.
    {
        SCOPED_TRACE("the new device");
        PairingRig rig;
        // Makes the platform give the new device the same id as the previous one. Deleting by id
        // alone would then remove the pairing just made.
        rig.api->freshIDs = { kPairingPrevious };
        rig.api->listed.append(ScriptedDeviceAPI::device(kPairingPrevious));
        EXPECT_EQ(rig.run(pairingRequest(false, false, kPairingPrevious)), PairingOutcome::paired(kPairingPrevious));
        EXPECT_FALSE(rig.api->calls.contains(u"delete "_s + kPairingPrevious));
    }
    {
        SCOPED_TRACE("the replaced device");
        PairingRig rig;
        rig.agentd->answer
            = ScriptedAgentdOps::withPairing(ScriptedAgentdOps::pairing(u"online"_s, kPairingDaemonDevice));
        EXPECT_EQ(rig.run(pairingRequest(true, false, kPairingDaemonDevice)), PairingOutcome::paired(kPairingFresh));
        EXPECT_EQ(rig.api->calls, QStringList({ u"devices"_s, kPairingRegister }));
    }
}

TEST(PairingFlowTest, ADeviceLeftBehindByOneRunIsDeletedByTheNext)
{
    PairingRig rig;
    rig.agentd->fail(u"pair"_s, u"pairing_has_agents"_s);
    // With both the pairing and the deletion refused, the new device stays in the account and in
    // the ledger, which is the state the second run has to clear up.
    rig.api->refuse(u"delete "_s + kPairingFresh, u"unavailable"_s);
    EXPECT_EQ(rig.run(), PairingOutcome::askToReplace());
    EXPECT_EQ(rig.ledger->pending(), QList<QString> { kPairingFresh });
    ASSERT_EQ(rig.api->listed.size(), 1);

    // Failures stay set until cleared. Without this the second run would be refused the deletion
    // and the pairing again.
    rig.agentd->failures.clear();
    rig.api->failures.clear();
    rig.api->calls.clear();
    // The ledger still names the first device, which is listed, offline and unseen, so it is
    // deleted before the second is registered under the next id.
    EXPECT_EQ(rig.run(pairingRequest(false, true)), PairingOutcome::paired(u"dev-00000000f002"_s));
    EXPECT_EQ(rig.api->calls, QStringList({ u"devices"_s, u"delete "_s + kPairingFresh, kPairingRegister }));
    EXPECT_TRUE(rig.ledger->pending().isEmpty());
    ASSERT_EQ(rig.api->listed.size(), 1);
    EXPECT_EQ(rig.api->listed.at(0).id, u"dev-00000000f002"_s);
}

TEST(PairingFlowTest, OnlyOneRunChangesThePairingAtATime)
{
    PairingRig rig;
    QPromise<void> gate;
    gate.start();
    // The first run's status request waits on this future, which holds the run in the middle of
    // its work with the guard taken.
    rig.agentd->statusGate = gate.future();

    QCoro::Task<PairingOutcome> first = rig.start();
    // Holds right after start, so the run takes the guard before its first wait. Were it taken
    // later, two runs could both get past the check.
    ASSERT_TRUE(rig.guard->busy());
    // The first run already waits on its own copy of the gate. Without one for later requests, a
    // second run that wrongly got past the guard would fail the checks below and not hang the
    // test.
    rig.agentd->statusGate.reset();

    // A second pairing, or a disconnect, while the first waits: refused at once, untouched.
    EXPECT_EQ(rig.run(), PairingOutcome::failed(u"this_mac_busy"_s));
    // Pairing and disconnecting are given the same guard object, which is what makes them exclude
    // each other.
    const DisconnectOutcome disconnect = runTask(DisconnectFlow::run(
        rig.api, rig.agentd, kPairingDaemonDevice, true, []() -> QCoro::Task<void> { co_return; }, rig.guard));
    EXPECT_EQ(disconnect, DisconnectOutcome::stopped(u"this_mac_busy"_s));
    // The one status request is the first run's. It has not been answered, so the platform has not
    // been asked for anything yet.
    EXPECT_EQ(rig.agentd->calls, QStringList { u"status"_s });
    EXPECT_TRUE(rig.api->calls.isEmpty());
    EXPECT_EQ(CloudFailure(u"this_mac_busy"_s, std::nullopt).sentence(),
        u"Larkwell is already connecting or disconnecting this computer. Wait for that to finish, then try again."_s);

    gate.finish();
    EXPECT_EQ(runTask(std::move(first)), PairingOutcome::paired(kPairingFresh));
    EXPECT_FALSE(rig.guard->busy());
    EXPECT_EQ(rig.api->listed.size(), 1);

    // Once it is done the next run goes ahead.
    EXPECT_EQ(rig.run(), PairingOutcome::paired(kPairingFresh));
}

// The record of this computer's device is stored with a machine id. Reading it gives the previous
// device only when that id matches the machine it runs on, so a copied record cannot lead to
// deleting a device that belongs to the other computer.
TEST(PairingFlowTest, AHomeFolderCopiedFromAnotherComputerDeletesNoneOfItsDevices)
{
    const QString here = u"0123456789abcdef0123456789abcdef"_s;
    const QString elsewhere = u"fedcba9876543210fedcba9876543210"_s;
    struct Case
    {
        const char *name;
        std::optional<QString> storedOn;
        std::optional<QString> runningOn;
        bool deleted;
    };
    const QList<Case> cases {
        { "kept on this computer", here, here, true },
        { "copied from another computer", elsewhere, here, false },
        { "this computer has no machine id", here, std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaultsStore defaults;
        ThisDeviceRecord::write(defaults, kPairingPrevious, c.storedOn);
        FixedHostFacts facts;
        facts.machine = c.runningOn;

        PairingRig rig;
        // Offline and listed, so nothing but the stored record decides whether it is deleted. The
        // pairing succeeds in all three cases.
        rig.api->listed.append(ScriptedDeviceAPI::device(kPairingPrevious, false, true));
        PairingFlow::Request request;
        request.previous = ThisDeviceRecord::read(defaults, facts.machineID());
        request.name = PairingFlow::macName(facts);
        request.osVersion = PairingFlow::osVersion(facts);
        EXPECT_EQ(rig.run(request), PairingOutcome::paired(kPairingFresh));
        EXPECT_EQ(rig.api->calls.contains(u"delete "_s + kPairingPrevious), c.deleted);
    }
}

TEST(PairingFlowTest, ThisComputerRegistersUnderItsOwnNameAndVersion)
{
    FixedHostFacts facts;
    // The tab and the newline are removed, not turned into blanks, and the outer blanks are
    // trimmed, as in the fitting test; hence the two words run together.
    facts.hostName = u"  Ada’s\tWorkstation \n"_s;
    EXPECT_EQ(PairingFlow::macName(facts), u"Ada’sWorkstation"_s);
    EXPECT_EQ(PairingFlow::osVersion(facts), u"12"_s);
    facts.hostName.clear();
    // A missing version has its own fallback, "unknown", apart from the "Computer" used for a
    // missing name.
    facts.systemVersion = std::nullopt;
    EXPECT_EQ(PairingFlow::macName(facts), u"Computer"_s);
    EXPECT_EQ(PairingFlow::osVersion(facts), u"unknown"_s);
}

// The code of an AgentdError or of a platform refusal is passed on unchanged, and everything else
// here becomes "unavailable", cancellation included.
TEST(PairingFlowTest, AFailureCodeIsTheDaemonsOrThePlatformsOrUnavailable)
{
    EXPECT_EQ(PairingFlow::code(std::make_exception_ptr(AgentdError(u"agentd_timeout"_s, 12))), u"agentd_timeout"_s);
    EXPECT_EQ(PairingFlow::code(ScriptedDeviceAPI::refusal(u"device_limit"_s)), u"device_limit"_s);
    EXPECT_EQ(PairingFlow::code(std::make_exception_ptr(DecodingError(u"device"_s, u"not JSON"_s))), u"unavailable"_s);
    EXPECT_EQ(PairingFlow::code(std::make_exception_ptr(CancelledError())), u"unavailable"_s);
    // Any type can be thrown in C++, so catching std::exception alone would let this one through.
    EXPECT_EQ(PairingFlow::code(std::make_exception_ptr(42)), u"unavailable"_s);
    // A null pointer must be handled before rethrowing, because std::rethrow_exception requires a
    // non-null one.
    EXPECT_EQ(PairingFlow::code(std::exception_ptr()), u"unavailable"_s);
}

// The whole exchange through the real clients: the daemon program and the platform server.
TEST(PairingFlowTest, PairsThroughTheRealDaemonClientAndDeviceEndpoints)
{
    FakePlatform platform;
    FakeDevicesArea &devices = platform.area<FakeDevicesArea>();
    const QString stale = u"dev-0000000000b1"_s;
    devices.addDevice(stale, u"Half set up"_s);
    devices.addDevice(kPairingPrevious, u"Old Workstation"_s);
    // Having been seen, this device would survive the ledger clean-up; it is deleted for being the
    // previous one. The stale device goes because the ledger names it.
    devices.setMember(kPairingPrevious, u"lastSeen"_s, u"2024-05-01T10:00:00Z"_s);

    FakeAgentd daemon(jsonObject(R"({"mode":"stateful","state":{"now":1700000000000,
        "pairing":{"state":"unpaired"},"image":{"state":"absent"}}})"));
    ASSERT_TRUE(daemon.start());
    auto agentd = std::make_shared<AgentdClient>(
        daemon.socketPath(), 10, 10, false, AgentdPeer::Rule::requirement(FakeAgentd::program()));
    auto api = DeviceEndpoints::api(
        CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return u"tok"_s; }));

    auto defaults = std::make_shared<MemoryDefaultsStore>();
    auto ledger = std::make_shared<DefaultsDeviceLedger>(defaults);
    ledger->add(stale);
    FixedHostFacts facts;
    // Written and read with the same machine id, so the record counts as this computer's own.
    ThisDeviceRecord::write(*defaults, kPairingPrevious, facts.machineID());
    PairingFlow::Request request;
    request.previous = ThisDeviceRecord::read(*defaults, facts.machineID());
    request.name = PairingFlow::macName(facts);
    request.osVersion = PairingFlow::osVersion(facts);

    const PairingOutcome outcome
        = runTask(PairingFlow::run(api, agentd, ledger, std::make_shared<FlowGuard>(), request));

    // The platform holds the new device alone: the unused one and the previous one are gone.
    const QList<QJsonObject> held = devices.devices();
    ASSERT_EQ(held.size(), 1);
    // The platform picks the id, so it is read back from there and compared with what the flow
    // reported.
    const QString fresh = held.at(0).value(u"id"_s).toString();
    EXPECT_EQ(outcome, PairingOutcome::paired(fresh));
    EXPECT_EQ(held.at(0).value(u"name"_s).toString(), u"Workstation"_s);
    EXPECT_EQ(held.at(0).value(u"osVersion"_s).toString(), u"12"_s);
    EXPECT_TRUE(ledger->pending().isEmpty());
    // The emptied ledger is stored as an empty array; the key is not removed.
    EXPECT_EQ(defaults->value(DefaultsDeviceLedger::key.toString()), json("[]"));

    // The daemon holds the pairing and was handed the device, the origin and the token.
    const QJsonObject pairing = daemon.state().value(u"pairing"_s).toObject();
    // The flow reports paired as soon as the daemon has accepted the device, without waiting for
    // it to be online.
    EXPECT_EQ(pairing.value(u"state"_s).toString(), u"connecting"_s);
    EXPECT_EQ(pairing.value(u"device"_s).toString(), fresh);
    EXPECT_EQ(pairing.value(u"origin"_s).toString(), AgentdClient::originText(platform.origin()));
    // A connection is recorded when it ends, which may be after the flow has finished, so the test
    // waits for both before reading them.
    ASSERT_TRUE(daemon.waitForConnections(2));
    const QList<FakeAgentdConnection> connections = daemon.connections();
    ASSERT_EQ(connections.size(), 2);
    // Recorded as each connection ends, which on a busy machine need not be the order sent.
    const qsizetype pairAt = connections.at(0).op == u"pair"_s ? 0 : 1;
    EXPECT_EQ(connections.at(1 - pairAt).op, u"status"_s);
    EXPECT_EQ(connections.at(pairAt).op, u"pair"_s);
    const QJsonObject pairLine = QJsonDocument::fromJson(connections.at(pairAt).received).object();
    EXPECT_EQ(pairLine.value(u"device"_s).toString(), fresh);
    EXPECT_EQ(pairLine.value(u"origin"_s).toString(), AgentdClient::originText(platform.origin()));
    // Taken from the platform's own record of the device, so the comparison shows that the issued
    // token reached the daemon unchanged.
    const std::optional<QString> token = devices.token(fresh);
    ASSERT_TRUE(token);
    EXPECT_EQ(pairLine.value(u"token"_s).toString(), *token);
    // When nothing is to be replaced the key is left out altogether; it is not sent as false.
    EXPECT_FALSE(pairLine.contains(u"replace"_s));
}

} // namespace
