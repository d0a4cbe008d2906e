#include "ThisMacModel.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdError.h"
#include "Agentd/DeviceAPI.h"
#include "Agentd/FlowGuard.h"
#include "Agentd/ThisDeviceRecord.h"
#include "Cloud/CloudFailure.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/HostFacts.h"
#include "Support/LinuxHostFacts.h"
#include "Platform/Devices.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

// The shared model, when the composition root installed one.
QPointer<ThisMacModel> &installedModel()
{
    static QPointer<ThisMacModel> model;
    return model;
}

} // namespace

ThisMacModel::ThisMacModel(QObject *parent)
    : QObject(parent)
    , m_clock(Clock::system())
    , m_guard(std::make_shared<FlowGuard>())
    , m_macName(Devices::thisTitle.toString())
{ }

ThisMacModel::ThisMacModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_seeded(false)
    , m_clock(m_services.clock ? m_services.clock : Clock::system())
    , m_guard(std::make_shared<FlowGuard>())
{
    if (!m_services.host)
        m_services.host = LinuxHostFacts::system();
    const QString name = m_services.host->name().trimmed();
    m_macName = name.isEmpty() ? Devices::thisTitle.toString() : name;
    m_macOS = m_services.host->osVersion().value_or(QString());
    m_chip = m_services.host->chip();
    if (m_chip && m_chip->trimmed().isEmpty())
        m_chip.reset();
}

ThisMacModel::~ThisMacModel()
{
    m_lifetime.request_stop();
    if (m_nap)
        m_nap->request_stop();
}

ThisMacModel &ThisMacModel::shared()
{
    if (ThisMacModel *model = installedModel())
        return *model;
    // Parented to the application so it goes with it, never after it.
    static ThisMacModel *const seeded = new ThisMacModel(QCoreApplication::instance());
    return *seeded;
}

void ThisMacModel::install(ThisMacModel *model)
{
    installedModel() = model;
}

template<typename T>
bool ThisMacModel::update(T &field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    Q_EMIT changed();
    return true;
}

void ThisMacModel::setStatus(ThisMacStatus status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    Q_EMIT statusChanged();
    Q_EMIT changed();
}

void ThisMacModel::setDevice(std::optional<PlatformDevice> device) { update(m_device, std::move(device)); }
void ThisMacModel::setDevices(QList<PlatformDevice> devices) { update(m_devices, std::move(devices)); }
void ThisMacModel::setGrants(QList<FolderGrant> grants) { update(m_grants, std::move(grants)); }
void ThisMacModel::setAgentd(std::optional<AgentdStatus> agentd) { update(m_agentd, std::move(agentd)); }
void ThisMacModel::setMacName(QString name) { update(m_macName, std::move(name)); }
void ThisMacModel::setCheckedAt(std::optional<QDateTime> at) { update(m_checkedAt, std::move(at)); }
void ThisMacModel::setMacOS(QString version) { update(m_macOS, std::move(version)); }
void ThisMacModel::setChip(std::optional<QString> chip) { update(m_chip, std::move(chip)); }
void ThisMacModel::setRuntimeNames(std::optional<QStringList> names) { update(m_runtimeNames, std::move(names)); }
void ThisMacModel::setLocalItems(QList<AgentdCredentialItem> items) { update(m_localItems, std::move(items)); }
void ThisMacModel::setAdoptOffered(bool offered) { update(m_adoptOffered, offered); }
void ThisMacModel::setAskingToReplace(bool asking) { update(m_askingToReplace, asking); }
void ThisMacModel::setFailure(std::optional<QString> failure) { update(m_failure, std::move(failure)); }
void ThisMacModel::setFolderFailure(std::optional<FolderFailure> failure)
{
    update(m_folderFailure, std::move(failure));
}
void ThisMacModel::setWorking(std::optional<Working> working) { update(m_working, working); }
void ThisMacModel::setAskingMacOS(bool asking) { update(m_askingMacOS, asking); }
void ThisMacModel::setConfirmingDisconnect(bool confirming) { update(m_confirmingDisconnect, confirming); }
void ThisMacModel::setHostAccess(QList<HostAccess> access) { update(m_hostAccess, std::move(access)); }

bool ThisMacModel::hasLoginItem() const
{
    return m_services.loginItem != nullptr;
}

std::optional<QString> ThisMacModel::storedDevice() const
{
    if (m_services.defaults) {
        const std::optional<QString> machine = m_services.host ? m_services.host->machineID() : std::nullopt;
        if (std::optional<QString> stored = ThisDeviceRecord::read(*m_services.defaults, machine))
            return stored;
    }
    if (m_device)
        return m_device->id;
    return std::nullopt;
}

void ThisMacModel::storeDevice(const std::optional<QString> &device)
{
    if (!m_services.defaults)
        return;
    if (!device) {
        ThisDeviceRecord::clear(*m_services.defaults);
        return;
    }
    const std::optional<QString> machine = m_services.host ? m_services.host->machineID() : std::nullopt;
    ThisDeviceRecord::write(*m_services.defaults, *device, machine);
}

QDateTime ThisMacModel::now() const
{
    return m_clock->now();
}

Sleep ThisMacModel::sleeper() const
{
    return m_services.sleep ? m_services.sleep : Sleep(pauseFor);
}

std::shared_ptr<DeviceAPI> ThisMacModel::deviceAPI() const
{
    return m_services.deviceAPI ? m_services.deviceAPI() : nullptr;
}

QString ThisMacModel::words(const std::exception &failure)
{
    if (const auto *agentd = dynamic_cast<const AgentdError *>(&failure)) {
        const QString sentence = CloudFailure(agentd->code(), std::nullopt).userText();
        if (!sentence.isEmpty())
            return sentence;
    } else if (const auto *cloud = dynamic_cast<const CloudFailure *>(&failure)) {
        const QString sentence = cloud->userText();
        if (!sentence.isEmpty())
            return sentence;
    } else if (const auto *credential = dynamic_cast<const AgentdCredentialFailure *>(&failure)) {
        const QString sentence = credential->errorDescription();
        if (!sentence.isEmpty())
            return sentence;
    }
    return Failure::sentenceOf(failure);
}

std::optional<QString> ThisMacModel::code(const std::exception &failure)
{
    if (const auto *agentd = dynamic_cast<const AgentdError *>(&failure))
        return agentd->code();
    if (const auto *cloud = dynamic_cast<const CloudFailure *>(&failure))
        return cloud->code();
    if (const auto *credential = dynamic_cast<const AgentdCredentialFailure *>(&failure))
        return credential->code();
    return std::nullopt;
}

} // namespace quenby
