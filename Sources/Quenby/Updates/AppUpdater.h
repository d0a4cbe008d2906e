#pragma once

#include "Lifecycle/UpdateRestartGate.h"
#include "Updates/UpdateDriverDelegate.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class DefaultsStore;
class UpdateDriver;

// The one software-update controller of the process. It starts the update driver once,
// mirrors its state into properties for the status menu, the sidebar pill and the Updates
// settings page, puts every stage of an update session into one status sentence, turns a
// discovery nobody asked for into a quiet needs-attention mark, and holds back the install
// (and a quit that would install) while the person is dictating or recording a shortcut.
//
// Main thread only. Every property signals only when its value really changes.
class AppUpdater final : public QObject, public UpdateDriverDelegate
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> availableVersion READ availableVersion NOTIFY availableVersionChanged)
    Q_PROPERTY(bool needsAttention READ needsAttention NOTIFY needsAttentionChanged)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool sessionInProgress READ sessionInProgress NOTIFY sessionInProgressChanged)
    Q_PROPERTY(bool automaticChecks READ automaticChecks NOTIFY automaticChecksChanged)
    Q_PROPERTY(bool automaticDownloads READ automaticDownloads NOTIFY automaticDownloadsChanged)
    Q_PROPERTY(std::optional<QDateTime> lastChecked READ lastChecked NOTIFY lastCheckedChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(bool waitingToRestart READ waitingToRestart NOTIFY waitingToRestartChanged)
    Q_PROPERTY(bool isInstalling READ isInstalling NOTIFY isInstallingChanged)

public:
    // Makes the driver, with the updater as its delegate; called once, by `start()`.
    using DriverFactory = std::function<std::unique_ptr<UpdateDriver>(UpdateDriverDelegate &delegate)>;

    // How the application's quit is answered.
    enum class QuitAnswer {
        now, // quit at once
        later, // wait: `deferredQuitAllowed` or `deferredQuitRefused` follows
    };

    explicit AppUpdater(DriverFactory makeDriver, QObject *parent = nullptr);

    // This system's driver: the build's update feed, the running program's release and
    // package, the person's settings in `defaults`, a daily check on the event loop.
    [[nodiscard]] static DriverFactory feedDriver(std::shared_ptr<DefaultsStore> defaults);
    ~AppUpdater() override;

    // Hook: whether the person is busy (dictation is not idle, or a shortcut is being
    // recorded). Unset means never busy.
    std::function<bool()> isWorkInProgress;
    // Hook: the person asked for a check, or the driver is about to show a window of its own.
    std::function<void()> showUpdateWindow;
    // Hook: the update session is ending.
    std::function<void()> finishUpdateWindows;

    [[nodiscard]] std::optional<QString> availableVersion() const { return m_availableVersion; }
    [[nodiscard]] bool needsAttention() const { return m_needsAttention; }
    [[nodiscard]] bool canCheck() const { return m_canCheck; }
    [[nodiscard]] bool sessionInProgress() const { return m_sessionInProgress; }
    [[nodiscard]] bool automaticChecks() const { return m_automaticChecks; }
    [[nodiscard]] bool automaticDownloads() const { return m_automaticDownloads; }
    [[nodiscard]] std::optional<QDateTime> lastChecked() const { return m_lastChecked; }
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] bool hasError() const { return m_hasError; }
    [[nodiscard]] bool waitingToRestart() const { return m_waitingToRestart; }
    [[nodiscard]] bool isInstalling() const { return m_isInstalling; }

    // The driver once started, for the Updates page's two switches; none before `start()`.
    [[nodiscard]] UpdateDriver *controller() const { return m_controller.get(); }
    [[nodiscard]] bool installationRequested() const { return m_installationRequested; }
    [[nodiscard]] bool terminationWaiting() const { return m_terminationWaiting; }
    [[nodiscard]] bool launchCheckPending() const { return m_launchCheckPending; }

    // Makes and starts the driver once; later calls do nothing. Nothing talks to the driver
    // before this.
    void start();
    // The person's check-now request (status menu, pill, Updates page).
    void check();
    // To be called whenever the person's work may have started or ended.
    void workChanged();
    // Asked as the application is about to quit.
    [[nodiscard]] QuitAnswer quitRequested();

    // The driver's events.
    void willHandleShowingUpdate(bool shownByDriver, const UpdateItem &item, bool userInitiated) override;
    void didReceiveAttention(const UpdateItem &item) override;
    void willShowModalAlert() override;
    void willFinishUpdateSession() override;
    void didFindValidUpdate(const UpdateItem &item) override;
    void userMadeChoice(Choice choice, const UpdateItem &item) override;
    void didNotFindUpdate() override;
    void willDownloadUpdate(const UpdateItem &item) override;
    void willExtractUpdate(const UpdateItem &item) override;
    void willInstallUpdate(const UpdateItem &item) override;
    bool shouldPostponeRelaunch(const UpdateItem &item, std::function<void()> install) override;
    void didFinishUpdateCycle(const std::optional<UpdateError> &error) override;
    void didAbort(const UpdateError &error) override;

Q_SIGNALS:
    void availableVersionChanged();
    void needsAttentionChanged();
    void canCheckChanged();
    void sessionInProgressChanged();
    void automaticChecksChanged();
    void automaticDownloadsChanged();
    void lastCheckedChanged();
    void statusChanged();
    void hasErrorChanged();
    void waitingToRestartChanged();
    void isInstallingChanged();

    // A quit answered `later` may now go ahead (the work ended).
    void deferredQuitAllowed();
    // A quit answered `later` is called off (the update session ended first).
    void deferredQuitRefused();

private:
    void refresh();
    void report(const UpdateError &error);
    [[nodiscard]] bool busy() const;

    void setAvailableVersion(std::optional<QString> value);
    void setNeedsAttention(bool value);
    void setCanCheck(bool value);
    void setSessionInProgress(bool value);
    void setAutomaticChecks(bool value);
    void setAutomaticDownloads(bool value);
    void setLastChecked(std::optional<QDateTime> value);
    void setStatus(QString value);
    void setHasError(bool value);
    void setWaitingToRestart(bool value);
    void setIsInstalling(bool value);

    DriverFactory m_makeDriver;
    std::unique_ptr<UpdateDriver> m_controller;
    UpdateRestartGate m_restartGate;

    std::optional<QString> m_availableVersion;
    bool m_needsAttention = false;
    bool m_canCheck = false;
    bool m_sessionInProgress = false;
    bool m_automaticChecks = true;
    bool m_automaticDownloads = false;
    std::optional<QDateTime> m_lastChecked;
    QString m_status;
    bool m_hasError = false;
    bool m_waitingToRestart = false;
    bool m_isInstalling = false;

    bool m_installationRequested = false;
    bool m_terminationWaiting = false;
    bool m_skipped = false;
    bool m_launchCheckPending = true;
};

} // namespace quenby
