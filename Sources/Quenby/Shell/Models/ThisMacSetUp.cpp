/*
 * Registers the login item, pairs this computer with the account, answers an agent's request and
 * restarts the daemon, all as coroutines working on one model. They hold the model through a
 * QPointer and check it again after awaiting, since it may be destroyed while they are suspended.
 * Progress and failures go back through the model's setters. The login item must be registered
 * first: that sets m_continuing, which a pairing attempt takes and puts back if the guard turns
 * out to be held.
 */
#include "ThisMacSetUp.h"

#include "Agentd/AgentdError.h"
#include "Agentd/DeviceAPI.h"
#include "Agentd/FlowGuard.h"
#include "Agentd/LoginItems.h"
#include "Agentd/PairingFlow.h"
#include "Agentd/ThisDeviceRecord.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/HostFacts.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

// The sentence of a failure caught as anything at all.
QString setUpWords(const std::exception_ptr &failure)
{
    // Rethrowing is the way to get back at the type of a stored exception. The pointer must not be
    // null, so callers pass only what they have caught.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &known) {
        return ThisMacModel::words(known);
    } catch (...) {
        return AgentdError::generalSentence();
    }
}

} // namespace

void ThisMacSetUp::setUp(ThisMacModel &model)
{
    if (model.m_seeded || !model.m_services.loginItem)
        return;
    model.setWorking(ThisMacModel::Working::settingUp);
    model.setFailure(std::nullopt);
    // The coroutine starts running at once and goes on after its task object is dropped, so
    // nothing here waits for it.
    auto task = registerAndContinue(&model);
    Q_UNUSED(task);
}

QCoro::Task<void> ThisMacSetUp::registerAndContinue(QPointer<ThisMacModel> model)
{
    // No check is needed yet: the body runs straight from setUp, with a living model, up to its
    // first co_await. The shared pointer keeps the login item alive through that wait, even if the
    // model goes.
    const std::shared_ptr<LoginItems> loginItem = model->m_services.loginItem;
    std::exception_ptr refused;
    try {
        co_await loginItem->registerItem();
    } catch (...) {
        // Kept for later, so that success and refusal both pass the check that the model still
        // exists.
        refused = std::current_exception();
    }
    if (!model)
        co_return;
    if (refused) {
        // A set-up still to be continued from before stays so.
        model->setFailure(setUpWords(refused));
    } else {
        model->m_continuing = true;
    }
    // Cleared before the refresh, because continueSetUp shows connecting only when it finds no
    // other work shown.
    model->setWorking(std::nullopt);
    co_await model->refresh();
}

QCoro::Task<void> ThisMacSetUp::continueSetUp(QPointer<ThisMacModel> model, bool connect)
{
    if (!model || model->m_seeded || !model->m_services.client || !model->m_services.ledger)
        co_return;
    if (model->m_guard->busy()) {
        // Another pairing or a disconnect is changing the link right now; whatever it ends
        // with, the next refresh sees it. A confirmation to replace was given for the
        // picture the person saw, which that run is changing.
        model->m_replaceConfirmed = false;
        co_return;
    }
    // Taken only after the guard check above, so an attempt turned away there leaves the set-up to
    // be continued. The old value is kept for the busy outcome below.
    const bool wasContinuing = std::exchange(model->m_continuing, false);
    const std::shared_ptr<DeviceAPI> api = model->deviceAPI();
    if (!api) {
        model->m_replaceConfirmed = false;
        model->setFailure(CloudFailure(u"sign_in_required"_s, std::nullopt).userText());
        co_return;
    }
    // If other work is already shown, this attempt neither replaces that state nor clears it at
    // the end.
    const bool connecting = !model->m_working;
    if (connecting)
        model->setWorking(ThisMacModel::Working::connecting);

    PairingFlow::Request request;
    request.replace = model->m_replaceConfirmed;
    request.connect = connect;
    // Only a record tied to this machine names the device a new pairing may delete.
    if (model->m_services.defaults)
        request.previous = ThisDeviceRecord::read(*model->m_services.defaults, model->m_services.host->machineID());
    request.name = PairingFlow::macName(*model->m_services.host);
    request.osVersion = PairingFlow::osVersion(*model->m_services.host);
    // The run and the image install after it share this copy of the client, which does not depend
    // on the model staying alive.
    const auto agentd = std::make_shared<AgentdClient>(*model->m_services.client);
    const PairingOutcome outcome
        = co_await PairingFlow::run(api, agentd, model->m_services.ledger, model->m_guard, std::move(request));
    if (!model)
        co_return;
    // One confirmation covers one attempt, whatever its outcome; another replacement has to be
    // confirmed again.
    model->m_replaceConfirmed = false;

    using Case = PairingOutcome::Case;
    switch (outcome.kind) {
    case Case::failed:
        if (outcome.payload == FlowGuard::busyCode) {
            // Taken between our look and the run's own: as if the guard had been held.
            model->m_continuing = model->m_continuing || wasContinuing;
            break;
        }
        model->setFailure(CloudFailure(outcome.payload, std::nullopt).userText());
        break;
    case Case::askToConnect:
        break;
    case Case::askToReplace:
        model->setAskingToReplace(true);
        break;
    case Case::offerAdopt:
        model->setAdoptOffered(true);
        [[fallthrough]];
    case Case::paired: {
        std::exception_ptr imageFailure;
        try {
            // An offer to adopt comes through here as well. A failed install is shown but does not
            // stop the devices from being loaded.
            co_await agentd->imageInstall();
        } catch (...) {
            imageFailure = std::current_exception();
        }
        if (!model)
            co_return;
        if (imageFailure)
            model->setFailure(setUpWords(imageFailure));
        co_await model->loadDevices();
        if (!model)
            co_return;
        break;
    }
    }
    // Clears only its own state: if a restart began during the run, restarting stays shown until
    // that ends.
    if (connecting && model->m_working == ThisMacModel::Working::connecting)
        model->setWorking(std::nullopt);
}

void ThisMacSetUp::connectHere(ThisMacModel &model)
{
    if (model.m_seeded)
        return;
    model.setFailure(std::nullopt);
    auto task = continueSetUp(&model, true);
    Q_UNUSED(task);
}

void ThisMacSetUp::replaceOtherAccount(ThisMacModel &model)
{
    if (model.m_seeded)
        return;
    model.setAskingToReplace(false);
    // Must be set before the call below, which copies it into the request before it first waits.
    model.m_replaceConfirmed = true;
    auto task = continueSetUp(&model, false);
    Q_UNUSED(task);
}

QCoro::Task<void> ThisMacSetUp::answerHost(QPointer<ThisMacModel> model, QString agent, bool allowed)
{
    if (!model)
        co_return;
    // With no daemon to ask, the answer is written into the model's own list. An agent not in the
    // list adds no entry.
    if (model->m_seeded || !model->m_services.client) {
        const HostAccess::State state(allowed ? u"allowed"_s : u"denied"_s);
        const QDateTime now = model->now();
        QList<HostAccess> access = model->m_hostAccess;
        for (HostAccess &entry : access) {
            if (entry.agent == agent)
                entry = HostAccess { agent, state, now };
        }
        model->setHostAccess(std::move(access));
        co_return;
    }
    AgentdClient client = *model->m_services.client;
    std::optional<QList<HostAccess>> answered;
    std::exception_ptr failure;
    try {
        answered = co_await client.hostAccessSet(agent, allowed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!model)
        co_return;
    if (answered)
        model->setHostAccess(std::move(*answered));
    else
        model->setFailure(setUpWords(failure));
}

QCoro::Task<void> ThisMacSetUp::restartService(QPointer<ThisMacModel> model)
{
    if (!model || model->m_seeded || !model->m_services.loginItem || !model->m_services.client)
        co_return;
    model->setWorking(ThisMacModel::Working::restarting);
    model->setFailure(std::nullopt);
    // These copies let the loop wait without touching the model, which may be destroyed in any
    // pause.
    const std::shared_ptr<LoginItems> loginItem = model->m_services.loginItem;
    AgentdClient client = *model->m_services.client;
    const std::shared_ptr<Clock> clock = model->m_clock;
    const Sleep sleep = model->sleeper();
    const std::stop_token stop = model->m_lifetime.get_token();
    // Looked at only after a full round of reads. A round pauses 10 times 2 s, so if the calls
    // themselves take no time, the ninth round ends at 180 s and is the last.
    const QDateTime deadline = clock->now().addSecs(restartLimit.count());

    bool answered = false;
    while (!answered) {
        std::exception_ptr refused;
        try {
            co_await loginItem->reregister();
        } catch (...) {
            refused = std::current_exception();
        }
        if (!model)
            co_return;
        // Shown now and kept: the daemon may still come back by itself meanwhile.
        if (refused)
            model->setFailure(setUpWords(refused));
        // The reads follow even a refused registration. The pause comes first, giving the daemon 2
        // s before it is asked.
        for (int read = 0; read < restartReads && !answered; ++read) {
            co_await ThisMacModel::pause(clock, sleep, restartReadEvery, stop);
            if (!model)
                co_return;
            // An exception just means no answer yet, and the next read tries again.
            try {
                co_await client.status();
                answered = true;
            } catch (...) { }
            if (!model)
                co_return;
        }
        if (!answered && clock->now() >= deadline)
            break;
    }
    model->setWorking(std::nullopt);
    co_await model->refresh();
}

// ---- The model's operations -----------------------------------------------------------------

void ThisMacModel::setUp()
{
    ThisMacSetUp::setUp(*this);
}

QCoro::Task<void> ThisMacModel::continueSetUp(bool connect)
{
    // The pointer to this becomes a QPointer here, which is how the running operation notices that
    // the model is gone.
    return ThisMacSetUp::continueSetUp(this, connect);
}

void ThisMacModel::connectHere()
{
    ThisMacSetUp::connectHere(*this);
}

void ThisMacModel::replaceOtherAccount()
{
    ThisMacSetUp::replaceOtherAccount(*this);
}

QCoro::Task<void> ThisMacModel::answerHost(QString agent, bool allowed)
{
    return ThisMacSetUp::answerHost(this, std::move(agent), allowed);
}

QCoro::Task<void> ThisMacModel::restartService()
{
    return ThisMacSetUp::restartService(this);
}

} // namespace quenby
