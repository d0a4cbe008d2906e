/*
 * Keeps the published state of this computer and brings it up to date from the daemon and the
 * platform. A detached loop runs refresh(), then either pauses 2 s or naps; watch() and wake() cut
 * a nap short through the stop source in `m_nap`. A refresh reads devices, login item and daemon
 * in turn, works the status out from those inputs, and only then takes follow-up steps such as
 * pairing or restarting. Setters compare before they announce, so repeated passes with equal
 * answers stay silent. The model can be destroyed at any await, so the coroutines that touch it
 * afterwards check a QPointer first.
 */
#include "ThisMacModel.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdError.h"
#include "Agentd/DeviceAPI.h"
#include "Agentd/FlowGuard.h"
#include "Agentd/LoginItems.h"
#include "Agentd/ThisDeviceRecord.h"
#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacUpkeep.h"
#include "Cloud/CloudFailure.h"
#include "Support/Clock.h"
#include "Support/DefaultsStore.h"
#include "Support/Failure.h"
#include "Support/HostFacts.h"
#include "Support/LinuxHostFacts.h"
#include "Platform/Devices.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcThisMacModel, "thismac.model")

using namespace std::chrono_literals;

// The loop's pace while something is to be seen or under way, and its naps otherwise.
constexpr std::chrono::milliseconds thisMacPassEvery = 2s;
constexpr std::chrono::milliseconds thisMacNap = 5s;
// With 5 s naps this gives 6 × 5 s = 30 s between two passes when nothing ends the naps early.
constexpr int thisMacNapsInARow = 6;

// Phases that change without the person doing anything, so the loop keeps its quick pace.
constexpr std::array<ThisMacStatus::Phase, 6> thisMacBusyPhases { ThisMacStatus::Phase::requiresApproval,
    ThisMacStatus::Phase::starting, ThisMacStatus::Phase::notAnswering, ThisMacStatus::Phase::refused,
    ThisMacStatus::Phase::preparing, ThisMacStatus::Phase::offline };

// Codes with which the platform says it offers no devices on computers at all.
constexpr std::array<QStringView, 3> thisMacNoDevicesCodes { u"not_deployed", u"not_found", u"route_not_found" };

// The shared model, when the composition root installed one.
QPointer<ThisMacModel> &installedModel()
{
    // A QPointer goes null by itself when the installed model is destroyed, so shared() then falls
    // back to the seeded one instead of returning a dangling reference. Installing null has the
    // same effect.
    static QPointer<ThisMacModel> model;
    return model;
}

// Asks the platform to prepare this computer's device; nobody waits for it and nothing it
// answers matters, since the next ready refresh asks again within the hour anyway.
QCoro::Task<void> thisMacPrepare(std::shared_ptr<DeviceAPI> api, QString device)
{
    // The task runs detached, so an exception leaving it would reach nobody; it ends here, logged
    // when it has a text. The client and the id are taken by value because the caller's refresh
    // may finish before the platform answers.
    try {
        co_await api->prepare(std::move(device));
    } catch (const std::exception &failure) {
        qCInfo(lcThisMacModel) << "The platform did not prepare this computer:" << failure.what();
    } catch (...) { }
}

// The code of a failure caught as anything at all.
std::optional<QString> thisMacCodeOf(const std::exception_ptr &failure)
{
    // Rethrowing is the only standard way to look inside an exception_ptr. The pointer must not be
    // null: callers pass what their own catch block stored.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &known) {
        return ThisMacModel::code(known);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

ThisMacModel::ThisMacModel(QObject *parent)
    : QObject(parent)
    , m_clock(Clock::system())
    , m_guard(std::make_shared<FlowGuard>())
    , m_macName(Devices::thisTitle.toString())
{ }

// The clock is picked from `m_services`, not from the parameter, which has been moved from by
// then. This relies on `m_services` being declared before `m_clock`, since members are initialised
// in order of declaration.
ThisMacModel::ThisMacModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_seeded(false)
    , m_clock(m_services.clock ? m_services.clock : Clock::system())
    , m_guard(std::make_shared<FlowGuard>())
{
    // A live model gets host facts even when the caller gave none, and refresh() dereferences them
    // without a check. A seeded model has none, which is why storedDevice() and storeDevice() test
    // for them.
    if (!m_services.host)
        m_services.host = LinuxHostFacts::system();
    // A name of blanks only counts as no name: "  " trims to an empty string and the general title
    // is shown. The fields are set directly, without signals, because nobody can be connected yet.
    const QString name = m_services.host->name().trimmed();
    m_macName = name.isEmpty() ? Devices::thisTitle.toString() : name;
    m_macOS = m_services.host->osVersion().value_or(QString());
    m_chip = m_services.host->chip();
    if (m_chip && m_chip->trimmed().isEmpty())
        m_chip.reset();
}

ThisMacModel::~ThisMacModel()
{
    // The lifetime stops first. Ending the nap may resume the loop right inside request_stop(),
    // while the QPointer still holds this object; the loop then leaves because it finds the
    // lifetime stopped. The nap needs its own stop, as it waits on a separate token.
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

// The one path for plain published fields: equal values are dropped, and the field is assigned
// before changed() is emitted, so a directly connected slot reads the new value. Answers whether
// anything changed.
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
    // Without this test each pass would announce a status, even one equal to the last.
    if (m_status == status)
        return;
    m_status = std::move(status);
    Q_EMIT statusChanged();
    Q_EMIT changed();
}

void ThisMacModel::setDevice(std::optional<PlatformDevice> device) { update(m_device, std::move(device)); }

void ThisMacModel::setAgentsHere(std::optional<qint64> count)
{
    if (m_agentsHere == count)
        return;
    m_agentsHere = count;
    // Before the first refresh has produced inputs there is nothing to work out; the count waits
    // in `m_agentsHere`, from where refresh() takes it.
    if (!m_inputs)
        return;
    m_inputs->agents = count;
    setStatus(ThisMac::status(*m_inputs));
}
void ThisMacModel::setDevices(QList<PlatformDevice> devices) { update(m_devices, std::move(devices)); }
void ThisMacModel::setGrants(QList<FolderGrant> grants)
{
    // Two lists sharing one buffer are equal by construction, so the comparison of every grant is
    // skipped.
    if (grants.isSharedWith(m_grants))
        return;
    // Same ids at the same places, whatever else differs. Swapping two folders therefore counts as
    // another shape, just as adding or removing one does.
    const bool sameFolders = grants.size() == m_grants.size()
        && std::equal(grants.cbegin(), grants.cend(), m_grants.cbegin(),
            [](const FolderGrant &now, const FolderGrant &was) { return now.id == was.id; });
    if (!sameFolders) {
        m_grants = std::move(grants);
        ++m_grantsRevision;
        indexGrants();
        Q_EMIT changed();
        return;
    }
    // Differences are collected while the old list is still there, and announced only once the new
    // one is in place. With folders a, b, c of which only b differs, this holds 1: the revision
    // rises by one, the shape stays, and grantChanged(1) is followed by a single changed().
    QList<qsizetype> changedPlaces;
    for (qsizetype i = 0; i < grants.size(); ++i) {
        if (grants.at(i) != m_grants.at(i))
            changedPlaces.append(i);
    }
    if (changedPlaces.isEmpty())
        return;
    m_grants = std::move(grants);
    ++m_grantsRevision;
    for (const qsizetype place : std::as_const(changedPlaces))
        Q_EMIT grantChanged(place);
    Q_EMIT changed();
}

void ThisMacModel::setGrant(qsizetype place, FolderGrant grant)
{
    // A place outside the list and a grant equal to the one already there are both ignored,
    // without a signal or a new revision.
    if (place < 0 || place >= m_grants.size() || m_grants.at(place) == grant)
        return;
    // Compared before the assignment, which overwrites the old id. Only another id makes the index
    // of places wrong and calls for a new one.
    const bool sameFolder = m_grants.at(place).id == grant.id;
    m_grants[place] = std::move(grant);
    ++m_grantsRevision;
    if (!sameFolder) {
        indexGrants();
        Q_EMIT changed();
        return;
    }
    Q_EMIT grantChanged(place);
    Q_EMIT changed();
}

std::optional<qsizetype> ThisMacModel::grantPlace(const QString &id) const
{
    const auto found = m_grantPlaces.constFind(id);
    return found == m_grantPlaces.cend() ? std::nullopt : std::optional(*found);
}

// Must run after each change of ids or order, or grantPlace() answers from the former list. For
// ids a, b, a the inserts are a→2, b→1, a→0; the last one replaces the first, so a is found at 0.
void ThisMacModel::indexGrants()
{
    ++m_grantsShape;
    m_grantPlaces.clear();
    m_grantPlaces.reserve(m_grants.size());
    // From the end, so that a repeated id keeps its first place.
    for (qsizetype i = m_grants.size() - 1; i >= 0; --i)
        m_grantPlaces.insert(m_grants.at(i).id, i);
}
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
    // The record in the defaults wins over the device held in memory, which only serves when there
    // are no defaults or they yield nothing.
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
    // None erases the record rather than writing an empty id. A written id goes together with the
    // machine's id, which reading passes again.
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
    // Calls the factory anew each time, so a sign-in or sign-out is noticed at the next use.
    // Callers must expect null.
    return m_services.deviceAPI ? m_services.deviceAPI() : nullptr;
}

// ---- Polling and refresh --------------------------------------------------------------------

QCoro::Task<void> ThisMacModel::pause(
    std::shared_ptr<Clock> clock, Sleep sleep, std::chrono::milliseconds span, std::stop_token stop)
{
    // The deadline is fixed once, so early returns of `sleep` do not add up to a longer wait.
    // Everything needed comes in as a parameter, because the model may be gone before the wait is
    // over.
    const std::chrono::nanoseconds deadline = clock->monotonic() + span;
    while (!stop.stop_requested()) {
        const std::chrono::nanoseconds left = deadline - clock->monotonic();
        if (left <= std::chrono::nanoseconds::zero())
            co_return;
        try {
            // Rounded up, since a rest below a millisecond would otherwise become 0 and the loop
            // would spin. If a 5 s sleep comes back after 4.9996 s, the remaining 0.4 ms is asked
            // for as 1 ms.
            co_await sleep(std::chrono::ceil<std::chrono::milliseconds>(left), stop);
        } catch (const CancelledError &) {
            co_return;
        }
    }
}

void ThisMacModel::poll()
{
    if (m_seeded || !m_services.loginItem || m_polling)
        return;
    // Set before the loop is created: the coroutine starts running at once, up to its first
    // suspension, and a watch() called from there must find the loop already going.
    m_polling = true;
    // The loop runs detached; it holds the model only through a guarded pointer.
    auto loop = pollLoop();
    Q_UNUSED(loop);
}

bool ThisMacModel::mayNap() const
{
    return m_watchers < 1 && !m_working && !m_continuing
        && std::find(thisMacBusyPhases.cbegin(), thisMacBusyPhases.cend(), m_status.phase) == thisMacBusyPhases.cend();
}

QCoro::Task<void> ThisMacModel::pollLoop()
{
    QPointer<ThisMacModel> self(this);
    // Token, clock and sleep are copied out because they are used across waits during which the
    // model may be destroyed.
    const std::stop_token stop = m_lifetime.get_token();
    const std::shared_ptr<Clock> clock = m_clock;
    const Sleep sleep = sleeper();
    while (self && !stop.stop_requested()) {
        try {
            co_await refresh();
        } catch (const std::exception &failure) {
            // Nothing a refresh awaits fails by design; should something, the loop lives on.
            qCWarning(lcThisMacModel) << "A refresh of this computer failed:" << failure.what();
        }
        if (!self || stop.stop_requested())
            co_return;
        // Asked after each pass, since the refresh may have changed the phase or started an
        // operation.
        if (!mayNap()) {
            co_await pause(clock, sleep, thisMacPassEvery, stop);
            continue;
        }
        // A wake during the pass just made owes another pass at once.
        for (int nap = 0; nap < thisMacNapsInARow && !m_woken; ++nap) {
            // A fresh source per nap: watch() stops it to end this nap alone.
            const std::stop_source waking;
            // Copies of a stop source share one state, so a stop requested through `m_nap` reaches
            // the token the nap waits on.
            m_nap = waking;
            co_await pause(clock, sleep, thisMacNap, waking.get_token());
            if (!self || stop.stop_requested())
                co_return;
            // `m_nap` is set only during a nap; watch() relies on that to tell a napping loop from
            // one in the middle of a pass.
            m_nap.reset();
            if (m_watchers >= 1)
                break;
        }
        // Cleared before the next pass begins, not after it, so that a wake() arriving during that
        // pass is kept and skips the naps that would follow.
        m_woken = false;
    }
}

void ThisMacModel::watch()
{
    if (m_seeded)
        return;
    ++m_watchers;
    if (!m_polling) {
        poll();
        return;
    }
    // A napping loop refreshes as soon as it wakes; otherwise one refresh of its own now.
    if (m_nap) {
        m_nap->request_stop();
        return;
    }
    // Dropping the task does not cancel it; the coroutine runs on to its end. It can overlap a
    // pass of the loop, so refresh() must cope with state that changed during its awaits.
    auto once = refresh();
    Q_UNUSED(once);
}

void ThisMacModel::wake()
{
    if (m_seeded || !m_polling)
        return;
    // Set before the nap is ended, because the loop may resume at once and checks this flag before
    // taking another nap. Ending the nap alone would only start the next of the six.
    m_woken = true;
    if (m_nap)
        m_nap->request_stop();
}

void ThisMacModel::unwatch()
{
    if (m_watchers > 0)
        --m_watchers;
}

QCoro::Task<void> ThisMacModel::loadDevices()
{
    QPointer<ThisMacModel> self(this);
    const std::shared_ptr<DeviceAPI> api = deviceAPI();
    // Without a client, as when nobody is signed in, what the platform offers is unknown again.
    // The old list stays in `m_devices`, but the status no longer takes it into account.
    if (!api) {
        m_serverHasLocal = false;
        m_devicesLoaded = false;
        co_return;
    }
    std::optional<QList<PlatformDevice>> listed;
    std::exception_ptr failure;
    try {
        listed = co_await api->devices();
    } catch (...) {
        // A catch block cannot contain co_await, so the exception is kept and judged below, once
        // the model is known to be alive.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (listed) {
        setDevices(std::move(*listed));
        m_serverHasLocal = true;
        m_devicesLoaded = true;
        co_return;
    }
    const std::optional<QString> code = thisMacCodeOf(failure);
    // Only a code saying that devices are not offered withdraws them. After any other failure,
    // such as a lost connection, the flags and the last list stay as they were.
    if (code
        && std::find(thisMacNoDevicesCodes.cbegin(), thisMacNoDevicesCodes.cend(), *code)
            != thisMacNoDevicesCodes.cend()) {
        m_serverHasLocal = false;
        m_devicesLoaded = false;
    }
}

QCoro::Task<void> ThisMacModel::refresh()
{
    if (m_seeded || !m_services.loginItem || !m_services.client)
        co_return;
    QPointer<ThisMacModel> self(this);
    // Copies: the services stay put, but the model may go while the daemon answers.
    const std::shared_ptr<LoginItems> loginItem = m_services.loginItem;
    AgentdClient client = *m_services.client;

    co_await loadDevices();
    if (!self)
        co_return;
    // One reading of the time for the rest of the pass, so the silence, the status and the
    // intervals between retries are all measured against the same instant.
    const QDateTime now = this->now();
    const LoginItemStatus itemState = co_await loginItem->status();
    if (!self)
        co_return;

    std::optional<AgentdStatus> answered;
    std::exception_ptr silence;
    try {
        answered = co_await client.status();
    } catch (...) {
        silence = std::current_exception();
    }
    if (!self)
        co_return;

    ThisMac::AgentdAnswer answer;
    if (answered) {
        // Any answer ends the silence, even the refusal of an older daemon below; `checkedAt`
        // moves only on a proper status.
        m_silentSince.reset();
        setCheckedAt(now);
        answer = ThisMac::AgentdAnswer::answer(*answered);
    } else if (const std::optional<QString> code = thisMacCodeOf(silence);
               code && AgentdError::meansOlderDaemon(*code)) {
        // Older than this application, or still running the file an update replaced: a
        // restart is the cure, never "not answering".
        m_silentSince.reset();
        answer = ThisMac::AgentdAnswer::tooOld();
    } else {
        // The former start is handed in, so a silence is measured across passes and not from the
        // latest one.
        m_silentSince = ThisMac::silentSince(m_silentSince, itemState, false, now);
        answer = ThisMac::AgentdAnswer::noAnswer(m_silentSince.value_or(now));
    }

    ThisMac::Inputs inputs;
    inputs.hardware = ThisMac::hardware(*m_services.host);
    inputs.serverHasLocal = m_serverHasLocal;
    inputs.loginItem = itemState;
    inputs.translocated = loginItem->translocated();
    inputs.agentd = std::move(answer);
    // Left unset until a list was read, which keeps "not known" apart from "no devices". The
    // folders below are treated the same way.
    if (m_devicesLoaded)
        inputs.devices = m_devices;
    if (m_services.account)
        inputs.account = m_services.account();
    // No daemon version ships with the application on Linux; an update is caught by the
    // daemon's refusal or the peer check instead (reregisterAfterUpdate()).
    inputs.bundledVersion = std::nullopt;
    if (m_foldersRead)
        inputs.folders = m_grants.size();
    inputs.runtimes = m_runtimeNames;
    inputs.agents = m_agentsHere;
    inputs.now = now;

    const std::optional<AgentdStatus::Pairing> pairing = answered ? answered->pairing : std::nullopt;
    const std::optional<QString> paired = pairing ? pairing->device : std::nullopt;
    // Kept before the status is announced: a slot that calls setAgentsHere() then works from these
    // inputs and not from those of the pass before.
    m_inputs = inputs;
    setStatus(ThisMac::status(inputs));
    setAgentd(answered);
    setDevice(ThisMac::device(m_devices, paired, ThisMac::knownDevice(answered.has_value(), paired, storedDevice())));

    const bool stillUnpaired
        = pairing && pairing->state && pairing->state->value() == AgentdStatus::Pairing::State::Case::unpaired;
    // A device id that comes with the state unpaired is not stored, and a missing one does not
    // erase the record.
    if (pairing && !stillUnpaired && paired && m_services.defaults) {
        // Written only when it changed: the defaults go to disk on every write.
        const std::optional<QString> machine = m_services.host->machineID();
        if (ThisDeviceRecord::read(*m_services.defaults, machine) != paired)
            storeDevice(paired);
    }

    if (m_status.phase == ThisMacStatus::Phase::tooOld) {
        co_await reregisterAfterUpdate();
        co_return;
    }
    // Everything below asks the daemon or builds on its answer, so a silent one ends the pass
    // here, with the folders, host access and credentials last read still in place.
    if (!answered)
        co_return;

    if (m_device && ThisMac::preparesBaseDisk(m_status, m_preparedAt, now)) {
        if (std::shared_ptr<DeviceAPI> api = deviceAPI()) {
            // Noted before the request starts, so a refresh that overlaps this one sees the
            // attempt. A failed request counts as well.
            m_preparedAt = now;
            auto preparing = thisMacPrepare(std::move(api), m_device->id);
            Q_UNUSED(preparing);
        }
    }

    std::optional<QList<FolderGrant>> grants;
    try {
        grants = co_await client.folders();
    } catch (...) { }
    if (!self)
        co_return;
    // A failed read keeps the earlier grants. The status was worked out above, so a first list of
    // 3 folders is counted in it only from the next pass on.
    if (grants) {
        setGrants(std::move(*grants));
        m_foldersRead = true;
    }

    std::optional<QList<HostAccess>> access;
    try {
        access = co_await client.hostAccess();
    } catch (...) { }
    if (!self)
        co_return;
    if (access)
        setHostAccess(std::move(*access));

    if (m_services.credentials) {
        co_await relistCredentials(*m_services.credentials);
        if (!self)
            co_return;
    }

    // Reached only when the daemon answered, which is what a set-up waits for before it pairs.
    // Returning afterwards keeps the repair below from starting a second pairing in the same pass.
    if (m_continuing) {
        co_await continueSetUp(false);
        co_return;
    }
    // Not while a flow runs or holds the link with the account: it may be the cure already.
    if (ThisMac::repairsBySelf(m_status, m_working.has_value() || m_guard->busy(), m_repairedAt, now)) {
        m_repairedAt = now;
        co_await continueSetUp(false);
        co_return;
    }
    if (m_status.phase == ThisMacStatus::Phase::preparing && !m_working
        && ThisMac::installsImage(answered->image, false, m_installAskedAt, now)) {
        // The time is taken before the await, whatever the outcome, so that installsImage() can
        // space the attempts out.
        m_installAskedAt = now;
        std::optional<QString> failed;
        try {
            co_await client.imageInstall();
        } catch (const std::exception &failure) {
            failed = words(failure);
        } catch (...) {
            failed = AgentdError::generalSentence();
        }
        if (self && failed)
            setFailure(std::move(failed));
    }
}

QCoro::Task<void> ThisMacModel::reregisterAfterUpdate()
{
    if (!m_services.loginItem || !m_services.installedDaemon)
        co_return;
    // What is installed now stands in for the version shipped with the application: an
    // update changes the file, so the daemon is restarted once per installed copy.
    const std::optional<QString> installed = m_services.installedDaemon();
    if (!installed)
        co_return;
    QPointer<ThisMacModel> self(this);
    const ThisMacStatus seen = m_status;
    const std::shared_ptr<LoginItems> loginItem = m_services.loginItem;
    const LoginItemStatus itemState = co_await loginItem->status();
    // Judged by the status copied before the await, as `m_status` may have moved on since. Without
    // a readable installed copy this point is not reached.
    if (!self || !ThisMac::reregisters(seen, itemState, installed, m_reregisteredFor))
        co_return;
    // Recorded before the restart, so a restart that fails is not tried again at every pass for
    // the same copy.
    m_reregisteredFor = installed;
    co_await restartService();
}

QCoro::Task<void> ThisMacModel::adoptSavedCredentials(QList<AgentdCredentialItem> items)
{
    if (m_seeded || !m_services.credentials)
        co_return;
    QPointer<ThisMacModel> self(this);
    AgentdCredentialsClient credentials = *m_services.credentials;
    setWorking(Working::adopting);
    bool adoptedAll = true;
    // Stops at the first failure. If the second of three items fails, the first stays adopted, the
    // third is not tried and the offer remains; the list is read again either way, to show what
    // did change.
    for (const AgentdCredentialItem &item : std::as_const(items)) {
        std::optional<QString> failed;
        try {
            co_await credentials.adopt(item.item);
        } catch (const std::exception &failure) {
            failed = words(failure);
        } catch (...) {
            failed = AgentdError::generalSentence();
        }
        if (!self)
            co_return;
        if (failed) {
            setFailure(std::move(failed));
            adoptedAll = false;
            break;
        }
    }
    if (adoptedAll)
        setAdoptOffered(false);
    co_await relistCredentials(credentials);
    if (!self)
        co_return;
    setWorking(std::nullopt);
}

QCoro::Task<void> ThisMacModel::relistCredentials(AgentdCredentialsClient credentials)
{
    const QPointer<ThisMacModel> self(this);
    std::optional<AgentdCredentialsClient::Listing> listing;
    try {
        listing = co_await credentials.listing();
    } catch (...) { }
    // None means the listing failed, and the former items stay; an empty listing does replace
    // them.
    if (self && listing)
        setLocalItems(std::move(listing->items));
}

QString ThisMacModel::words(const std::exception &failure)
{
    // The daemon's error carries a code, which is turned into a sentence by way of CloudFailure.
    // In each branch an empty sentence falls through to the failure's own text at the end.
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

QString ThisMacModel::caughtWords()
{
    try {
        // Rethrows the exception being handled. Called outside a catch block there is none, and
        // the program would terminate.
        throw;
    } catch (const std::exception &failure) {
        return words(failure);
    } catch (...) {
        return CloudFailure(u"unavailable"_s, std::nullopt).userText();
    }
}

std::optional<QString> ThisMacModel::code(const std::exception &failure)
{
    if (const auto *agentd = dynamic_cast<const AgentdError *>(&failure))
        return agentd->code();
    if (const auto *cloud = dynamic_cast<const CloudFailure *>(&failure))
        return cloud->code();
    if (const auto *credential = dynamic_cast<const AgentdCredentialFailure *>(&failure))
        return credential->code();
    // No code means the failure is of none of the three kinds; loadDevices() and refresh() then
    // treat it as an ordinary outage.
    return std::nullopt;
}

} // namespace quenby
