/*
 * Runs the disconnect flow through a table of situations, with a scripted platform and a scripted
 * daemon that record the calls made to them. The flow first deletes the device on the platform,
 * then has the daemon drop its pairing, and last does the clean-up: removing the image if asked,
 * and unregistering. A failure before or at the unpairing stops the run, so the later steps are
 * not reached; a failure in the clean-up leaves the outcome done and is only carried along with
 * it. Each row fixes the outcome and the exact calls.
 */
#include "Agentd/DisconnectFlow.h"

#include "Agentd/AgentdError.h"
#include "Agentd/FlowGuard.h"

#include "Support/FlowOutcomePrinting.h"
#include "Support/RunTask.h"
#include "Support/ScriptedAgentdOps.h"
#include "Support/ScriptedDeviceAPI.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kDisconnectPaired = u"dev-0000000000d1"_s;
// The deletion as the scripted platform records it. The same text serves as the key for refusing
// that call.
const QString kDisconnectDelete = u"delete dev-0000000000d1"_s;

TEST(DisconnectFlowTest, RemovesTheDeviceThenThePairingThenCleansUp)
{
    struct Case
    {
        const char *name;
        // What the flow is told about the pairing. The scripted daemon itself starts out paired in
        // each row, including those with no value here.
        std::optional<QString> paired;
        bool signedIn;
        bool listed;
        // Calls that shall fail, by the text they are recorded under, with the code they fail
        // with; agentdRefusals works alike for the daemon.
        QHash<QString, QString> apiRefusals;
        QHash<QString, QString> agentdRefusals;
        bool removeFiles;
        // The unregistering step's failure: a platform code, or "!" for one that is neither a
        // daemon error nor a platform failure.
        QString unregisterFailure;
        DisconnectOutcome outcome;
        QStringList apiCalls;
        QStringList agentdCalls;
        // Whether the unregistering step was started, not whether it worked: it is true in the
        // rows where that step throws.
        bool unregistered;
    };
    const QStringList listedAndDeleted { u"devices"_s, kDisconnectDelete };
    // A device already gone counts as removed, whether the list lacks it, the list call says
    // device_not_found or the deletion does. Being signed out stops the run only when there is a
    // paired device to delete. When both clean-ups fail, image_in_use is reported over device_busy
    // because the image comes first, and the unregistering is still tried after it.
    const QList<Case> cases {
        { "paired and listed", kDisconnectPaired, true, true, {}, {}, false, {}, DisconnectOutcome::done(),
            listedAndDeleted, { u"unpair"_s }, true },
        { "paired, no longer listed", kDisconnectPaired, true, false, {}, {}, false, {}, DisconnectOutcome::done(),
            { u"devices"_s }, { u"unpair"_s }, true },
        { "paired while signed out", kDisconnectPaired, false, true, {}, {}, true, {},
            DisconnectOutcome::stopped(u"sign_in_required"_s), {}, {}, false },
        { "not paired while signed out", std::nullopt, false, true, {}, {}, false, {}, DisconnectOutcome::done(), {},
            { u"unpair"_s }, true },
        { "not paired, signed in", std::nullopt, true, true, {}, {}, false, {}, DisconnectOutcome::done(), {},
            { u"unpair"_s }, true },
        { "the list says the device is gone", kDisconnectPaired, true, true,
            { { u"devices"_s, u"device_not_found"_s } }, {}, false, {}, DisconnectOutcome::done(), { u"devices"_s },
            { u"unpair"_s }, true },
        { "the list is refused", kDisconnectPaired, true, true, { { u"devices"_s, u"unavailable"_s } }, {}, true, {},
            DisconnectOutcome::stopped(u"unavailable"_s), { u"devices"_s }, {}, false },
        { "the deletion finds it gone", kDisconnectPaired, true, true, { { kDisconnectDelete, u"device_not_found"_s } },
            {}, false, {}, DisconnectOutcome::done(), listedAndDeleted, { u"unpair"_s }, true },
        { "the deletion is refused", kDisconnectPaired, true, true, { { kDisconnectDelete, u"device_in_use"_s } }, {},
            true, {}, DisconnectOutcome::stopped(u"device_in_use"_s), listedAndDeleted, {}, false },
        { "the daemon keeps its pairing", kDisconnectPaired, true, true, {},
            { { u"unpair"_s, u"agentd_unreachable"_s } }, true, {}, DisconnectOutcome::stopped(u"agentd_unreachable"_s),
            listedAndDeleted, { u"unpair"_s }, false },
        { "with the files", kDisconnectPaired, true, true, {}, {}, true, {}, DisconnectOutcome::done(),
            listedAndDeleted, { u"unpair"_s, u"imageRemove"_s }, true },
        { "both clean-ups fail: the first counts", kDisconnectPaired, true, true, {},
            { { u"imageRemove"_s, u"image_in_use"_s } }, true, u"device_busy"_s,
            DisconnectOutcome::done(u"image_in_use"_s), listedAndDeleted, { u"unpair"_s, u"imageRemove"_s }, true },
        { "unregistering fails", kDisconnectPaired, true, true, {}, {}, false, u"device_busy"_s,
            DisconnectOutcome::done(u"device_busy"_s), listedAndDeleted, { u"unpair"_s }, true },
        { "unregistering fails otherwise", std::nullopt, true, true, {}, {}, true, u"!"_s,
            DisconnectOutcome::done(u"unavailable"_s), {}, { u"unpair"_s, u"imageRemove"_s }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto api = std::make_shared<ScriptedDeviceAPI>();
        auto agentd = std::make_shared<ScriptedAgentdOps>();
        // Paired and online at the start, so the last check of the loop can see whether the
        // unpairing took effect.
        agentd->answer = ScriptedAgentdOps::withPairing(ScriptedAgentdOps::pairing(u"online"_s, kDisconnectPaired));
        // Another device stands first in the list, so a flow that took the first entry instead of
        // looking for its own id would delete the wrong one.
        if (c.listed)
            api->listed
                = { ScriptedDeviceAPI::device(u"dev-0000000000e0"_s), ScriptedDeviceAPI::device(kDisconnectPaired) };
        for (auto it = c.apiRefusals.cbegin(); it != c.apiRefusals.cend(); ++it)
            api->refuse(it.key(), it.value());
        for (auto it = c.agentdRefusals.cbegin(); it != c.agentdRefusals.cend(); ++it)
            agentd->fail(it.key(), it.value());
        bool unregistered = false;
        const QString unregisterFailure = c.unregisterFailure;
        // The captures of a coroutine lambda live in the lambda object and not in the coroutine,
        // so whoever receives it must keep it until the task has ended. The flag is captured by
        // reference and outlives the run, as runTask finishes within the same iteration.
        DisconnectFlow::Unregister unregister = [&unregistered, unregisterFailure]() -> QCoro::Task<void> {
            // Set before either throw, so that a failing step is still seen as started.
            unregistered = true;
            if (unregisterFailure == u"!")
                throw std::runtime_error("the service manager went away");
            if (!unregisterFailure.isEmpty())
                throw CloudFailure(unregisterFailure, std::nullopt);
            co_return;
        };

        // Being signed out is expressed by a null platform interface. Each run gets a guard of its
        // own, so no hold from an earlier row can affect it.
        const DisconnectOutcome outcome = runTask(DisconnectFlow::run(c.signedIn ? api : nullptr, agentd, c.paired,
            c.removeFiles, std::move(unregister), std::make_shared<FlowGuard>()));

        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(api->calls, c.apiCalls);
        EXPECT_EQ(agentd->calls, c.agentdCalls);
        EXPECT_EQ(unregistered, c.unregistered);
        // The daemon forgets its pairing exactly when the run got past it.
        EXPECT_EQ(agentd->answer.pairing->state->raw(),
            outcome.kind == DisconnectOutcome::Case::done ? u"unpaired"_s : u"online"_s);
    }
}

} // namespace
