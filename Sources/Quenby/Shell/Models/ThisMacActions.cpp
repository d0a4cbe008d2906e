/*
 * Carries out the page's actions as static functions working on the model's own members; the
 * ThisMacModel methods at the end only forward to them. Short actions finish within the call,
 * longer ones go on as coroutines. The model can be destroyed during any wait, so a coroutine
 * holds its own copy of the client, login item or device API it calls and checks its QPointer
 * before touching the model again. A caught failure becomes a sentence, set on the model after
 * that check.
 */
#include "Shell/Models/ThisMacActions.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/DeviceAPI.h"
#include "Agentd/DisconnectFlow.h"
#include "Agentd/FlowGuard.h"
#include "Agentd/LoginItems.h"
#include "Agentd/ThisMacUpkeep.h"
#include "Cloud/CloudFailure.h"
#include "Desktop/FileReveal.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include <QLoggingCategory>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcThisMacActions, "thismac.actions")

} // namespace

// ---- The state panel's actions --------------------------------------------------------------

void ThisMacActions::perform(ThisMacModel &model, ThisMacStatus::Action action)
{
    using Action = ThisMacStatus::Action;
    switch (action) {
    case Action::none:
    case Action::open:
    case Action::whatHappened:
    case Action::moveToCloud:
        // Open has nothing to open here; the panel explains what happened and offers the
        // agent chooser itself.
        return;
    case Action::setUp:
        model.setUp();
        return;
    case Action::openLoginItems:
        if (!model.seeded()) {
            // QCoro starts the task at the call and lets it run on after this handle is destroyed,
            // so dropping the handle neither waits for the work nor cancels it.
            QCoro::Task<void> opening = openLoginItems(QPointer<ThisMacModel>(&model));
        }
        return;
    case Action::restartService: {
        QCoro::Task<void> restarting = model.restartService();
        return;
    }
    case Action::connectHere:
        model.connectHere();
        return;
    case Action::tryAgain:
        tryAgain(model);
        return;
    case Action::seeStorage: {
        const ThisMacModel::Services &services = model.services();
        // The guest image fills the daemon's home: that folder is what uses the space.
        if (!model.seeded() && services.reveal && !services.daemonHome.isEmpty()) {
            // A folder that cannot be shown is only logged; the model's failure stays as it was.
            if (!services.reveal->reveal(services.daemonHome))
                qCInfo(lcThisMacActions) << "The daemon's folder could not be shown:" << services.daemonHome;
        }
        return;
    }
    }
}

QCoro::Task<void> ThisMacActions::openLoginItems(QPointer<ThisMacModel> model)
{
    if (!model)
        co_return;
    // This copy keeps the login item alive through both waits, even if the model goes.
    const std::shared_ptr<LoginItems> item = model->m_services.loginItem;
    if (!item)
        co_return;
    model->setFailure(std::nullopt);
    // Kept in a local because the model may be gone when the exception arrives; nothing is set on
    // it before the check below.
    std::optional<QString> failure;
    try {
        // A masked unit is the one ban the person can lift; registering then starts it.
        co_await item->unmask();
        co_await item->registerItem();
    } catch (...) {
        failure = ThisMacModel::caughtWords();
    }
    if (!model)
        co_return;
    if (failure)
        model->setFailure(std::move(failure));
    // Runs after a failure too: unmask() may have gone through before registerItem() failed.
    co_await model->refresh();
}

// ---- Trying again -----------------------------------------------------------------------------

void ThisMacActions::tryAgain(ThisMacModel &model)
{
    if (model.seeded() || !model.m_services.client)
        return;
    model.setFailure(std::nullopt);
    QCoro::Task<void> retrying = retry(QPointer<ThisMacModel>(&model), *model.m_services.client);
}

// Two independent steps, then one refresh. A failed image request does not keep the base disk from
// being prepared again, and if both fail, the disk's sentence is set last.
QCoro::Task<void> ThisMacActions::retry(QPointer<ThisMacModel> model, AgentdClient client)
{
    if (!model)
        co_return;
    const std::optional<AgentdStatus::Image> image = model->m_agentd ? model->m_agentd->image : std::nullopt;
    const QDateTime now = model->now();
    if (ThisMac::installsImage(image, true, model->m_installAskedAt, now)) {
        // Written before the wait, so another try made meanwhile hands the rule this time and not
        // the older one. It stays even when the request fails.
        model->m_installAskedAt = now;
        std::optional<QString> failure;
        try {
            QCoro::Task<AgentdStatus::Image> asking = client.imageInstall();
            co_await std::move(asking);
        } catch (...) {
            failure = ThisMacModel::caughtWords();
        }
        if (!model)
            co_return;
        if (failure)
            model->setFailure(std::move(failure));
    }

    // Read only now: a refresh may have brought a newer record while the image was asked for.
    const std::optional<PlatformDevice> device = model->m_device;
    // No device record, or a record without a base disk state, counts as not failed, and nothing
    // is prepared.
    const bool failedDisk
        = device && device->baseDisk && device->baseDisk->value == PlatformDevice::BaseDisk::Case::failed;
    if (failedDisk) {
        if (const std::shared_ptr<DeviceAPI> api = model->deviceAPI()) {
            std::optional<QString> failure;
            try {
                QCoro::Task<void> preparing = api->prepare(device->id, true);
                co_await std::move(preparing);
            } catch (...) {
                failure = ThisMacModel::caughtWords();
            }
            if (!model)
                co_return;
            if (failure)
                model->setFailure(std::move(failure));
        }
    }
    co_await model->refresh();
}

// ---- Moves, devices and disconnecting -----------------------------------------------------------

QCoro::Task<void> ThisMacActions::moveToCloud(
    QPointer<ThisMacModel> model, QStringList ids, QPointer<PlatformModel> platform)
{
    if (!model || model->seeded())
        co_return;
    for (const QString &id : ids) {
        // The list is read afresh each time: a move just made may have changed it.
        if (!platform)
            co_return;
        // Copied out of the list, which may change while the move is awaited. For ids a, b and c
        // with b gone, a is moved to its end, b is skipped, then c is looked up and moved.
        std::optional<PlatformAgent> agent;
        for (const PlatformAgent &listed : platform->agents()) {
            if (listed.id == id) {
                agent = listed;
                break;
            }
        }
        if (!agent)
            continue;
        QCoro::Task<void> moving = platform->move(std::move(*agent), PlatformPlacement::cloud(), false, false);
        co_await std::move(moving);
    }
}

QCoro::Task<void> ThisMacActions::removeDevice(QPointer<ThisMacModel> model, QString id)
{
    if (!model || model->seeded())
        co_return;
    const std::shared_ptr<DeviceAPI> api = model->deviceAPI();
    // Nobody signed in: there is no account to remove it from, and nothing to say.
    if (!api)
        co_return;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> deleting = api->deleteDevice(id);
        co_await std::move(deleting);
    } catch (...) {
        failure = ThisMacModel::caughtWords();
    }
    if (!model)
        co_return;
    if (failure) {
        // The list stays untouched on a refusal; a device leaves it only after deleteDevice() has
        // returned.
        model->setFailure(std::move(failure));
        co_return;
    }
    // Taken from the model after the wait, so changes made to the list meanwhile are kept and only
    // this id is dropped.
    QList<PlatformDevice> devices = model->m_devices;
    devices.removeIf([&id](const PlatformDevice &device) { return device.id == id; });
    model->setDevices(std::move(devices));
}

QString ThisMacActions::disconnectWords(const QString &code)
{
    const QString sentence = AgentdCredentialFailure(code).errorDescription();
    return sentence.isEmpty() ? code : sentence;
}

QCoro::Task<void> ThisMacActions::disconnect(QPointer<ThisMacModel> model, bool removeFiles)
{
    if (!model || model->seeded() || !model->m_services.loginItem || !model->m_services.client)
        co_return;
    // From here on, each way out with a live model has to clear this again, or `working` would
    // stay at disconnecting.
    model->setWorking(ThisMacModel::Working::disconnecting);
    model->setFailure(std::nullopt);

    // Stays empty when the daemon's status or its pairing is not known; the flow is run all the
    // same.
    std::optional<QString> paired;
    if (model->m_agentd && model->m_agentd->pairing)
        paired = model->m_agentd->pairing->device;
    // The flow holds what it runs with, so the model may go while it runs.
    const std::shared_ptr<LoginItems> item = model->m_services.loginItem;
    DisconnectFlow::Unregister unregister = [item] { return item->unregister(); };
    QCoro::Task<DisconnectOutcome> running
        = DisconnectFlow::run(model->deviceAPI(), std::make_shared<AgentdClient>(*model->m_services.client),
            std::move(paired), removeFiles, std::move(unregister), model->m_guard);
    const DisconnectOutcome outcome = co_await std::move(running);
    if (!model)
        co_return;

    if (outcome.kind == DisconnectOutcome::Case::stopped) {
        // The pairing, the grants and the stored device are as they were: only say why.
        model->setFailure(disconnectWords(outcome.code.value_or(QString())));
        model->setWorking(std::nullopt);
        co_return;
    }
    // A code here comes from a run that was not stopped: its sentence is shown, yet the local
    // records below are cleared all the same.
    if (outcome.code)
        model->setFailure(disconnectWords(*outcome.code));
    model->setAdoptOffered(false);
    model->setGrants({});
    model->storeDevice(std::nullopt);
    co_await model->refresh();
    // The refresh is one more wait, so the model is checked again before `working` is cleared.
    if (!model)
        co_return;
    model->setWorking(std::nullopt);
}

// ---- The model's members of this area ------------------------------------------------------------

void ThisMacModel::perform(ThisMacStatus::Action action)
{
    ThisMacActions::perform(*this, action);
}

void ThisMacModel::tryAgain()
{
    ThisMacActions::tryAgain(*this);
}

QCoro::Task<void> ThisMacModel::moveToCloud(QStringList ids, PlatformModel &platform)
{
    // The platform model arrives as a reference but is passed on as a weak pointer, because the
    // task can outlast this call and checks it before each id.
    return ThisMacActions::moveToCloud(
        QPointer<ThisMacModel>(this), std::move(ids), QPointer<PlatformModel>(&platform));
}

QCoro::Task<void> ThisMacModel::removeDevice(QString id)
{
    return ThisMacActions::removeDevice(QPointer<ThisMacModel>(this), std::move(id));
}

QCoro::Task<void> ThisMacModel::disconnect(bool removeFiles)
{
    return ThisMacActions::disconnect(QPointer<ThisMacModel>(this), removeFiles);
}

} // namespace quenby
