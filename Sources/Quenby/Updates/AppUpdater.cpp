/*
 * Turns an update driver's reports into observable state: flags, a status sentence and the version
 * on offer, each signalling when it changes. start() makes the driver and ties its flags to
 * refresh(), which copies them here; check() hands a person's request to the driver, whose
 * delegate calls then move the state through offer, download, waiting and install. A restart or
 * quit asked for during work is held back, so workChanged() has to be called when the work ends.
 * willFinishUpdateSession() clears what the session left behind.
 */
#include "Updates/AppUpdater.h"

#include "Design/LarkwellBrand.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Updates/FeedUpdateDriver.h"
#include "Updates/UpdateDriver.h"
#include "Updates/UpdateFeedAddress.h"
#include "Updates/UpdateWords.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>
#include <utility>

namespace quenby {

namespace {

// The same five values refresh() reads. One read there but not listed here would stay stale until
// another flag changed.
constexpr std::array observedFlags {
    UpdateDriver::Flag::canCheck,
    UpdateDriver::Flag::sessionInProgress,
    UpdateDriver::Flag::automaticChecks,
    UpdateDriver::Flag::automaticDownloads,
    UpdateDriver::Flag::lastChecked,
};

// Stores `value` and signals, only when it differs from what is there.
template<typename T> void assignAndNotify(AppUpdater *updater, T &member, T value, void (AppUpdater::*changed)())
{
    if (member == value)
        return;
    // Stored before the signal, so a slot that reads the property back gets the new value.
    member = std::move(value);
    Q_EMIT(updater->*changed)();
}

} // namespace

// The factory is only stored: until start() has made a driver, refresh() and check() return
// without doing anything.
AppUpdater::AppUpdater(DriverFactory makeDriver, QObject *parent)
    : QObject(parent)
    , m_makeDriver(std::move(makeDriver))
    , m_status(UpdateWords::initial.toString())
{ }

AppUpdater::~AppUpdater() = default;

AppUpdater::DriverFactory AppUpdater::feedDriver(std::shared_ptr<DefaultsStore> defaults)
{
    return [defaults = std::move(defaults)](UpdateDriverDelegate &delegate) -> std::unique_ptr<UpdateDriver> {
        FeedUpdateDriver::Setup setup;
        setup.feed = UpdateFeedAddress::bundled();
        setup.currentVersion = LarkwellBrand::version();
        setup.executable = QCoreApplication::applicationFilePath();
        // Copied, not moved: the closure keeps its share, so the factory can be called again with
        // the same store.
        setup.defaults = defaults;
        setup.clock = Clock::system();
        setup.timer = ActionTimer::eventLoop();
        setup.handOff = UpdateHandOff::Tools::system();
        return std::make_unique<FeedUpdateDriver>(delegate, std::move(setup));
    };
}

void AppUpdater::start()
{
    // A driver that was made but failed to start counts too, so a second call tries again only
    // when the factory gave none.
    if (m_controller)
        return;
    m_controller = m_makeDriver ? m_makeDriver(*this) : nullptr;
    if (!m_controller) {
        setHasError(true);
        setStatus(UpdateWords::couldNotStart(LarkwellBrand::webHost));
        return;
    }
    // The driver may report from any thread; each report becomes a refresh on this object's
    // thread, and none once the object is gone.
    const QPointer<AppUpdater> self(this);
    // Observers are attached before the driver starts, so that a flag changing during the start
    // also leads to a refresh.
    for (const UpdateDriver::Flag flag : observedFlags) {
        m_controller->observe(flag, [self] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self] { self->refresh(); }, Qt::QueuedConnection);
        });
    }
    // A build given no feed cannot start its updater either: it says so as any other.
    if (m_controller->start()) {
        // A result that tests true means the start failed.
        setHasError(true);
        setStatus(UpdateWords::couldNotStart(LarkwellBrand::webHost));
    }
    // Takes the first values without waiting for a flag to change. After a failed start it still
    // copies the flags.
    refresh();
}

void AppUpdater::refresh()
{
    if (!m_controller)
        return;
    setCanCheck(m_controller->canCheckForUpdates());
    setSessionInProgress(m_controller->sessionInProgress());
    setAutomaticChecks(m_controller->automaticallyChecksForUpdates());
    setAutomaticDownloads(m_controller->automaticallyDownloadsUpdates());
    setLastChecked(m_controller->lastUpdateCheckDate());

    // One background check per launch, made as soon as one may be made: with automatic
    // checks off at launch, that is when the person turns them on.
    if (m_launchCheckPending && m_canCheck && m_automaticChecks && !m_sessionInProgress) {
        // Spent before the call, so a refresh that runs during it cannot ask for a second launch
        // check.
        m_launchCheckPending = false;
        m_controller->checkInBackground();
    }
}

void AppUpdater::check()
{
    // m_canCheck is the copy the last refresh() took; the driver itself is not asked again here.
    if (!m_canCheck || m_isInstalling || !m_controller)
        return;
    if (showUpdateWindow)
        showUpdateWindow();
    // An error left from an earlier check would keep willFinishUpdateSession() from settling the
    // status sentence.
    setHasError(false);
    // An offered version keeps the sentence that names it.
    if (!m_availableVersion)
        setStatus(UpdateWords::checking.toString());
    m_controller->checkByUser();
}

void AppUpdater::workChanged()
{
    // Asked once, so the gate and the waiting quit act on the same answer.
    const bool isBusy = busy();
    m_restartGate.workChanged(isBusy);
    if (m_terminationWaiting && !isBusy) {
        // Cleared before the signal: if the session ended while the quit is being handled,
        // willFinishUpdateSession() would otherwise refuse the quit just allowed.
        m_terminationWaiting = false;
        setIsInstalling(true);
        Q_EMIT deferredQuitAllowed();
    }
}

AppUpdater::QuitAnswer AppUpdater::quitRequested()
{
    // Only a quit that meets both a requested install and running work is put off. After the
    // answer "later", the caller waits for deferredQuitAllowed(), sent when the work ends, or
    // deferredQuitRefused(), sent when the session ends first.
    if (!m_installationRequested || !busy())
        return QuitAnswer::now;
    m_terminationWaiting = true;
    setWaitingToRestart(true);
    setStatus(UpdateWords::waitingForWork.toString());
    return QuitAnswer::later;
}

bool AppUpdater::busy() const
{
    // With no callback set the answer is false, so quits are not put off.
    return isWorkInProgress && isWorkInProgress();
}

void AppUpdater::report(const UpdateError &error)
{
    // Finding nothing and being canceled both arrive as errors but are not shown as failures.
    // Finding nothing withdraws the offered version; a cancel leaves it on offer.
    if (error.isDriver(UpdateError::noUpdateFound)) {
        setAvailableVersion(std::nullopt);
        setHasError(false);
        setStatus(UpdateWords::upToDate.toString());
    } else if (error.isDriver(UpdateError::installationCanceled)) {
        setHasError(false);
        setStatus(UpdateWords::canceled.toString());
    } else {
        setHasError(true);
        setStatus(UpdateWords::failed.toString());
    }
}

void AppUpdater::willHandleShowingUpdate(bool shownByDriver, const UpdateItem &item, bool userInitiated)
{
    setAvailableVersion(item.displayVersion);
    // An update found in the background asks for attention; one the person was checking for does
    // not.
    setNeedsAttention(!userInitiated);
    setStatus(UpdateWords::available(item.displayVersion));
    setHasError(false);
    if (shownByDriver && showUpdateWindow)
        showUpdateWindow();
}

void AppUpdater::didReceiveAttention(const UpdateItem &)
{
    setNeedsAttention(false);
}

void AppUpdater::willShowModalAlert()
{
    if (showUpdateWindow)
        showUpdateWindow();
}

void AppUpdater::willFinishUpdateSession()
{
    setNeedsAttention(false);
    // Withdrawn before the sentence is chosen below, so a skipped version is not named again.
    if (m_skipped)
        setAvailableVersion(std::nullopt);
    m_skipped = false;
    setWaitingToRestart(false);
    m_installationRequested = false;
    setIsInstalling(false);
    m_restartGate.cancel();
    // A quit still waiting here was answered "later" and has had no go-ahead, so whoever asked
    // must be told it will not happen.
    if (m_terminationWaiting) {
        m_terminationWaiting = false;
        Q_EMIT deferredQuitRefused();
    }
    // A failure keeps its sentence. Otherwise, if 2.1 was on offer and its download was canceled,
    // the sentence offers 2.1 again; had 2.1 been skipped, it becomes checkAgain. An upToDate
    // sentence stays when nothing is on offer.
    if (!m_hasError) {
        if (m_availableVersion)
            setStatus(UpdateWords::available(*m_availableVersion));
        else if (m_status != UpdateWords::upToDate)
            setStatus(UpdateWords::checkAgain.toString());
    }
    if (finishUpdateWindows)
        finishUpdateWindows();
}

void AppUpdater::didFindValidUpdate(const UpdateItem &item)
{
    // Changes the sentence only; the version on offer is recorded by willHandleShowingUpdate().
    setHasError(false);
    setStatus(UpdateWords::available(item.displayVersion));
}

void AppUpdater::userMadeChoice(Choice choice, const UpdateItem &)
{
    // Only noted here: the offer stays until willFinishUpdateSession() withdraws it.
    if (choice == Choice::skip)
        m_skipped = true;
}

void AppUpdater::didNotFindUpdate()
{
    setAvailableVersion(std::nullopt);
    setHasError(false);
    setStatus(UpdateWords::upToDate.toString());
}

void AppUpdater::willDownloadUpdate(const UpdateItem &item)
{
    setStatus(UpdateWords::downloading(item.displayVersion));
}

void AppUpdater::willExtractUpdate(const UpdateItem &)
{
    setStatus(UpdateWords::preparing.toString());
}

void AppUpdater::willInstallUpdate(const UpdateItem &)
{
    // From here until the session finishes, quitRequested() may put a quit off.
    m_installationRequested = true;
}

bool AppUpdater::shouldPostponeRelaunch(const UpdateItem &, std::function<void()> install)
{
    m_installationRequested = true;
    const bool isBusy = busy();
    // The install itself goes ahead even when this object is gone by then.
    const QPointer<AppUpdater> self(this);
    const bool postponed = m_restartGate.postpone(isBusy, [self, install = std::move(install)] {
        if (self) {
            // The state moves on before install() runs, so listeners have heard of it should the
            // install take the application down.
            self->setWaitingToRestart(false);
            self->setIsInstalling(true);
            self->setStatus(UpdateWords::installing.toString());
        }
        if (install)
            install();
    });
    setWaitingToRestart(postponed);
    if (postponed)
        setStatus(UpdateWords::waitingForWork.toString());
    else
        setIsInstalling(true);
    // True tells the driver that the relaunch waits and that the closure given to the gate carries
    // the install.
    return postponed;
}

void AppUpdater::didFinishUpdateCycle(const std::optional<UpdateError> &error)
{
    // Should the same error also come through didAbort(), the repeat sets equal values and signals
    // nothing.
    if (error)
        report(*error);
}

void AppUpdater::didAbort(const UpdateError &error)
{
    report(error);
}

// Empty means nothing is on offer, which check() and willFinishUpdateSession() go by when choosing
// the sentence.
void AppUpdater::setAvailableVersion(std::optional<QString> value)
{
    assignAndNotify(this, m_availableVersion, std::move(value), &AppUpdater::availableVersionChanged);
}

void AppUpdater::setNeedsAttention(bool value)
{
    assignAndNotify(this, m_needsAttention, value, &AppUpdater::needsAttentionChanged);
}

void AppUpdater::setCanCheck(bool value)
{
    assignAndNotify(this, m_canCheck, value, &AppUpdater::canCheckChanged);
}

void AppUpdater::setSessionInProgress(bool value)
{
    assignAndNotify(this, m_sessionInProgress, value, &AppUpdater::sessionInProgressChanged);
}

void AppUpdater::setAutomaticChecks(bool value)
{
    assignAndNotify(this, m_automaticChecks, value, &AppUpdater::automaticChecksChanged);
}

void AppUpdater::setAutomaticDownloads(bool value)
{
    assignAndNotify(this, m_automaticDownloads, value, &AppUpdater::automaticDownloadsChanged);
}

void AppUpdater::setLastChecked(std::optional<QDateTime> value)
{
    assignAndNotify(this, m_lastChecked, std::move(value), &AppUpdater::lastCheckedChanged);
}

void AppUpdater::setStatus(QString value)
{
    assignAndNotify(this, m_status, std::move(value), &AppUpdater::statusChanged);
}

void AppUpdater::setHasError(bool value)
{
    assignAndNotify(this, m_hasError, value, &AppUpdater::hasErrorChanged);
}

void AppUpdater::setWaitingToRestart(bool value)
{
    assignAndNotify(this, m_waitingToRestart, value, &AppUpdater::waitingToRestartChanged);
}

// While this is true check() does nothing; willFinishUpdateSession() is where it turns false
// again.
void AppUpdater::setIsInstalling(bool value)
{
    assignAndNotify(this, m_isInstalling, value, &AppUpdater::isInstallingChanged);
}

} // namespace quenby
