#pragma once

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdCredentialItem.h"
#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/FolderGrant.h"
#include "Agentd/GrantedFolder.h"
#include "Agentd/HostAccess.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacStatus.h"
#include "Support/Pause.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;
class DefaultsStore;
class DeviceAPI;
class DeviceLedger;
class FileReveal;
class FlowGuard;
class FolderPicker;
class HostFacts;
class LoginItems;
class PlatformModel;

// This computer as a host of agents: the one model every page reads it from. It keeps the
// page state of the local agent daemon and the platform (`status`), this computer's device
// record and the account's devices, the folders shared with local agents, host command
// access, the credentials the daemon found here, the long operation under way and the last
// failure, and it owns the clients everything is read through.
//
// The live model (made by the composition root and installed as shared()) polls while the
// application runs: every 2 s while a page watches, an operation runs, a set-up is to be
// continued or the state is in a busy phase, otherwise after up to six 5 s naps. A seeded
// model (the plain constructor: samples, renders, tests of views) never polls and never
// reaches the daemon or the platform; its builder sets the published state directly.
//
// Main thread only. Every published change is announced by changed(); statusChanged()
// fires only when the status itself changed.
class ThisMacModel final : public QObject
{
    Q_OBJECT

public:
    // The long operation under way; none means idle.
    enum class Working { settingUp, restarting, connecting, disconnecting, adopting };

    // A folder that could not be shared. `privacy` is never set on Linux (no privacy pane
    // guards folders here), so the page never offers to open one.
    struct FolderFailure
    {
        QString sentence;
        bool privacy = false;

        friend bool operator==(const FolderFailure &, const FolderFailure &) = default;
    };

    // What the live model talks through. Anything left empty is simply not there: without a
    // login item the model never polls; without a client it never reaches the daemon.
    struct Services
    {
        // The daemon's login item (on Linux a systemd user unit).
        std::shared_ptr<LoginItems> loginItem;
        // The daemon: ordinary exchanges at 15 s, the ones that wait for the person at 300 s.
        std::optional<AgentdClient> client;
        std::optional<AgentdCredentialsClient> credentials;
        // A fresh platform device client for one use; none while nobody is signed in or no
        // service address is configured.
        std::function<std::shared_ptr<DeviceAPI>()> deviceAPI;
        // The device ids registered from here that are not confirmed yet.
        std::shared_ptr<DeviceLedger> ledger;
        // Where the stored device id lives ("PlatformThisDevice", ThisDeviceRecord).
        std::shared_ptr<DefaultsStore> defaults;
        // The computer's name, system and processor; none reads the running system's.
        std::shared_ptr<HostFacts> host;
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        // Empty means pauseFor.
        Sleep sleep;
        // Asks the person for a folder to share; none shares no folder.
        std::shared_ptr<FolderPicker> folders;
        // Shows a file or folder in the file manager; none reveals nothing.
        std::shared_ptr<FileReveal> reveal;
        // The signed-in account's e-mail address; none while nobody is signed in or the account
        // has none.
        std::function<std::optional<QString>()> account;
        // What identifies the daemon executable installed now (its size and modification
        // time), so the daemon is re-registered once per installed copy after an update; none
        // when it cannot be read, and then it is never re-registered by itself.
        std::function<std::optional<QString>()> installedDaemon;
        // The daemon's home folder, where its guest image lives ("See what uses it").
        QString daemonHome;
    };

    // The seeded model: no services; poll(), watch() and refresh() do nothing on it.
    explicit ThisMacModel(QObject *parent = nullptr);
    // The live model over `services`.
    explicit ThisMacModel(Services services, QObject *parent = nullptr);
    ~ThisMacModel() override;

    // The process-wide model: the live one the composition root installed, else a seeded
    // one made on first use.
    [[nodiscard]] static ThisMacModel &shared();
    // Makes `model` the shared one (the composition root, once, before any window).
    static void install(ThisMacModel *model);

    // ---- Published state ------------------------------------------------------------------

    [[nodiscard]] const ThisMacStatus &status() const { return m_status; }
    [[nodiscard]] const std::optional<PlatformDevice> &device() const { return m_device; }
    [[nodiscard]] const QList<PlatformDevice> &devices() const { return m_devices; }
    [[nodiscard]] const QList<FolderGrant> &grants() const { return m_grants; }
    // The place of the first grant with `id` (the daemon's list may repeat one); none when no
    // grant has it. Kept with the list, so looking one up costs nothing of its length.
    [[nodiscard]] std::optional<qsizetype> grantPlace(const QString &id) const;
    // Counts the changes of which folders are granted or of their order. While it stays, the
    // places and the index hold, and every grant that changed was announced by grantChanged().
    [[nodiscard]] quint64 grantsShape() const { return m_grantsShape; }
    // Counts every change of the grants: a view that follows them compares this rather than
    // keeping a copy of the list, which would make the next change in place copy it whole.
    [[nodiscard]] quint64 grantsRevision() const { return m_grantsRevision; }
    [[nodiscard]] const std::optional<AgentdStatus> &agentd() const { return m_agentd; }
    [[nodiscard]] const QString &macName() const { return m_macName; }
    [[nodiscard]] const std::optional<QDateTime> &checkedAt() const { return m_checkedAt; }
    [[nodiscard]] const QString &macOS() const { return m_macOS; }
    [[nodiscard]] const std::optional<QString> &chip() const { return m_chip; }
    [[nodiscard]] const std::optional<QStringList> &runtimeNames() const { return m_runtimeNames; }
    [[nodiscard]] const QList<AgentdCredentialItem> &localItems() const { return m_localItems; }
    [[nodiscard]] bool adoptOffered() const { return m_adoptOffered; }
    [[nodiscard]] bool askingToReplace() const { return m_askingToReplace; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] const std::optional<FolderFailure> &folderFailure() const { return m_folderFailure; }
    [[nodiscard]] const std::optional<Working> &working() const { return m_working; }
    [[nodiscard]] bool askingMacOS() const { return m_askingMacOS; }
    [[nodiscard]] bool confirmingDisconnect() const { return m_confirmingDisconnect; }
    [[nodiscard]] const QList<HostAccess> &hostAccess() const { return m_hostAccess; }

    // Views write runtimeNames and, for their dialogs, askingToReplace, confirmingDisconnect,
    // askingMacOS and folderFailure; builders of seeded models write everything. Each setter
    // announces only a real change.
    void setStatus(ThisMacStatus status);
    void setDevice(std::optional<PlatformDevice> device);
    void setDevices(QList<PlatformDevice> devices);
    // The whole list, as a refresh reads it. When it holds the same folders in the same order,
    // only the grants that differ are taken, each announced by grantChanged().
    void setGrants(QList<FolderGrant> grants);
    // How many of the account's agents live here, by the agent groups, as the shell counts
    // them from the platform's list (none while it is not known): the status's summary and
    // headline count these, worked out again at once from the last inputs.
    void setAgentsHere(std::optional<qint64> count);
    [[nodiscard]] const std::optional<qint64> &agentsHere() const { return m_agentsHere; }
    // One grant, as the daemon answered it for one folder: it takes `place`'s grant's place
    // (nothing when there is no such place). Costs nothing of the list's length while the list
    // is held nowhere else; a grant of another id changes the shape.
    void setGrant(qsizetype place, FolderGrant grant);
    void setAgentd(std::optional<AgentdStatus> agentd);
    void setMacName(QString name);
    void setCheckedAt(std::optional<QDateTime> at);
    void setMacOS(QString version);
    void setChip(std::optional<QString> chip);
    void setRuntimeNames(std::optional<QStringList> names);
    void setLocalItems(QList<AgentdCredentialItem> items);
    void setAdoptOffered(bool offered);
    void setAskingToReplace(bool asking);
    void setFailure(std::optional<QString> failure);
    void setFolderFailure(std::optional<FolderFailure> failure);
    void setWorking(std::optional<Working> working);
    void setAskingMacOS(bool asking);
    void setConfirmingDisconnect(bool confirming);
    void setHostAccess(QList<HostAccess> access);

    // Whether this is a seeded model.
    [[nodiscard]] bool seeded() const { return m_seeded; }
    // Whether the daemon has a login item; without one the model never polls.
    [[nodiscard]] bool hasLoginItem() const;
    // How many pages watch now.
    [[nodiscard]] int watchers() const { return m_watchers; }
    // This computer's device id as the daemon's pairing last reported it, else the current
    // device's id; none when neither is there.
    [[nodiscard]] std::optional<QString> storedDevice() const;
    // The services (the page reveals folders and reads the daemon's home through them).
    [[nodiscard]] const Services &services() const { return m_services; }

    // ---- Polling and refresh --------------------------------------------------------------

    // Starts the polling loop unless one runs; nothing on a seeded model or without a login
    // item. The launch task calls it for the live model.
    void poll();
    // A page shows: counts it and refreshes now (ending a nap of the loop).
    void watch();
    // A page no longer shows; never below 0.
    void unwatch();
    // The account changed (signed in or out): the loop passes again now rather than after
    // its naps, which would leave This Computer unseen for half a minute after a sign-in.
    void wake();
    // One full refresh: devices, the daemon's status, the page state, folders, host access,
    // credentials and the follow-ups (re-registration after an update, device preparation,
    // continuing a set-up, repairing a refused pairing, the guest image).
    [[nodiscard]] QCoro::Task<void> refresh();
    // Re-registers the daemon once per installed copy when it is too old for us.
    [[nodiscard]] QCoro::Task<void> reregisterAfterUpdate();
    // Makes the daemon adopt the given keychain credentials, then lists them again.
    [[nodiscard]] QCoro::Task<void> adoptSavedCredentials(QList<AgentdCredentialItem> items);

    // ---- Set-up, pairing and restart (ThisMacSetUp) ---------------------------------------

    // Registers the daemon's login item; the next refreshes in which it answers pair.
    void setUp();
    // Pairs this computer with the account; `connect` when the person asked to connect it
    // although the daemon is paired elsewhere. Returns at once while another pairing or a
    // disconnect runs, leaving the set-up to be continued as it was.
    [[nodiscard]] QCoro::Task<void> continueSetUp(bool connect);
    void connectHere();
    // The person confirmed replacing another account's pairing here.
    void replaceOtherAccount();
    [[nodiscard]] QCoro::Task<void> answerHost(QString agent, bool allowed);
    // Registers the daemon again and waits up to 180 s for it to answer.
    [[nodiscard]] QCoro::Task<void> restartService();

    // ---- Page actions (ThisMacActions) ----------------------------------------------------

    void perform(ThisMacStatus::Action action);
    // Retries the guest image and a failed device preparation.
    void tryAgain();
    // Moves the agents to the cloud, one after another.
    [[nodiscard]] QCoro::Task<void> moveToCloud(QStringList ids, PlatformModel &platform);
    [[nodiscard]] QCoro::Task<void> removeDevice(QString id);
    [[nodiscard]] QCoro::Task<void> disconnect(bool removeFiles);

    // ---- Shared folders (ThisMacFolders) --------------------------------------------------

    // Asks the person for a folder and shares it; none when cancelled or refused (then
    // folderFailure says why).
    [[nodiscard]] QCoro::Task<std::optional<GrantedFolder>> chooseFolder(bool readOnlyOnly);
    [[nodiscard]] QCoro::Task<void> confirmFolder(QString id);
    [[nodiscard]] QCoro::Task<void> removeFolder(QString id);

    // ---- Failures -------------------------------------------------------------------------

    // The sentence shown for a failure: the daemon's code as a platform sentence, a platform
    // failure's own sentence, a credential failure's, else the failure's own text.
    [[nodiscard]] static QString words(const std::exception &failure);
    // words() of the failure being handled (inside a catch block); the platform's general
    // sentence for anything thrown that is not an exception.
    [[nodiscard]] static QString caughtWords();
    // The code of a daemon, platform or credential failure; none for anything else.
    [[nodiscard]] static std::optional<QString> code(const std::exception &failure);

Q_SIGNALS:
    void statusChanged();
    // The grant at `place` changed while the folders and their order stayed; changed() follows.
    void grantChanged(qsizetype place);
    // Any published property changed (the status too).
    void changed();

private:
    friend class ThisMacSetUp;
    friend class ThisMacActions;
    friend class ThisMacFolders;

    template<typename T>
    bool update(T &field, T value);

    // The index of grantPlace() made again after the list's shape changed.
    void indexGrants();

    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] Sleep sleeper() const;
    [[nodiscard]] std::shared_ptr<DeviceAPI> deviceAPI() const;
    [[nodiscard]] QCoro::Task<void> loadDevices();
    // Lists the credentials the daemon found here again into localItems; a failure keeps them.
    [[nodiscard]] QCoro::Task<void> relistCredentials(AgentdCredentialsClient credentials);
    // The loop poll() starts: a refresh, then a pause, for as long as the model lives.
    [[nodiscard]] QCoro::Task<void> pollLoop();
    // Waits `span` by the clock's monotonic reading (which counts a suspended computer's
    // time), asking `sleep` again for the rest when it comes back early; a stop ends the
    // wait at once and is not a failure. The loop's passes and naps and the restart's waits.
    [[nodiscard]] static QCoro::Task<void> pause(
        std::shared_ptr<Clock> clock, Sleep sleep, std::chrono::milliseconds span, std::stop_token stop);
    // Whether the loop may nap after a pass: nothing watches, runs, waits to be continued or
    // is in a phase that changes by itself.
    [[nodiscard]] bool mayNap() const;
    // Writes or clears the stored device id.
    void storeDevice(const std::optional<QString> &device);

    Services m_services;
    bool m_seeded = true;
    std::shared_ptr<Clock> m_clock;
    // One change of this computer's link with the account at a time: pairing and
    // disconnecting both hold it.
    std::shared_ptr<FlowGuard> m_guard;
    // Stopped when the model goes: the loop and the tasks it started end at their next wait.
    std::stop_source m_lifetime;

    // Published.
    ThisMacStatus m_status;
    std::optional<PlatformDevice> m_device;
    QList<PlatformDevice> m_devices;
    QList<FolderGrant> m_grants;
    QHash<QString, qsizetype> m_grantPlaces;
    quint64 m_grantsShape = 0;
    quint64 m_grantsRevision = 0;
    std::optional<AgentdStatus> m_agentd;
    QString m_macName;
    std::optional<QDateTime> m_checkedAt;
    QString m_macOS;
    std::optional<QString> m_chip;
    std::optional<QStringList> m_runtimeNames;
    std::optional<qint64> m_agentsHere;
    // What the status was last worked out from, so a new count of agents here works it out
    // again without waiting for the next answer of the daemon.
    std::optional<ThisMac::Inputs> m_inputs;
    QList<AgentdCredentialItem> m_localItems;
    bool m_adoptOffered = false;
    bool m_askingToReplace = false;
    std::optional<QString> m_failure;
    std::optional<FolderFailure> m_folderFailure;
    std::optional<Working> m_working;
    bool m_askingMacOS = false;
    bool m_confirmingDisconnect = false;
    QList<HostAccess> m_hostAccess;

    // Kept for the flows, not published.
    // Since when the daemon has not answered while its login item is enabled.
    std::optional<QDateTime> m_silentSince;
    // The platform lists devices, so it offers agents on computers.
    bool m_serverHasLocal = false;
    bool m_devicesLoaded = false;
    bool m_foldersRead = false;
    // Set-up registered the login item; the next refresh in which the daemon answers pairs.
    bool m_continuing = false;
    // The person confirmed replacing another account's pairing, for one attempt.
    bool m_replaceConfirmed = false;
    // The installed daemon copy the service was re-registered for after an update.
    std::optional<QString> m_reregisteredFor;
    std::optional<QDateTime> m_repairedAt;
    std::optional<QDateTime> m_installAskedAt;
    std::optional<QDateTime> m_preparedAt;
    int m_watchers = 0;
    bool m_polling = false;
    // Wakes the loop's nap early (watch(), wake()).
    std::optional<std::stop_source> m_nap;
    // A pass is owed (wake()): the loop takes no further naps before it.
    bool m_woken = false;
};

} // namespace quenby
