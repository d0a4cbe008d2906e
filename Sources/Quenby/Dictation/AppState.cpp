#include "Dictation/AppState.h"

#include "Agentd/LoginItems.h"
#include "Dictation/ChatLevel.h"
#include "Dictation/DictationCapture.h"
#include "Dictation/DictationHotKey.h"
#include "Dictation/HotKey.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Lifecycle/FirstLaunch.h"
#include "Desktop/LoginRegistration.h"
#include "Support/DefaultsStore.h"
#include "Updates/AppUpdater.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {
Q_LOGGING_CATEGORY(lcAppState, "dictation.state")
} // namespace

AppState::AppState(Options options, QObject *parent)
    : ChatDictation(parent)
    , m_options(std::move(options))
    , m_boxLevel(new ChatLevel(this))
{
    m_preferences
        = m_options.preferences != nullptr ? m_options.preferences : new Preferences(m_options.defaults, this);
    m_shortcutsActive = m_options.activateShortcuts.value_or(m_options.activateServices);
    if (m_options.hotKey == nullptr && m_shortcutsActive) {
        m_ownHotKey = std::make_unique<HotKey>();
        m_options.hotKey = m_ownHotKey.get();
    }
    m_shortcutsPermitted = m_options.shortcutsPermitted.value_or(
        m_options.defaults && FirstLaunch::status(*m_options.defaults).allowsDictationShortcut());
    connect(m_preferences, &Preferences::dictationEnabledChanged, this, &AppState::dictationSwitched);
    connect(m_preferences, &Preferences::dictationEnabledChanged, this, &ChatDictation::availabilityChanged);
    if (m_options.updates != nullptr)
        connect(m_options.updates, &AppUpdater::isInstallingChanged, this, &ChatDictation::availabilityChanged);
    if (m_preferences->dictationEnabled() && m_shortcutsPermitted)
        registerShortcutIfEnabled();
}

AppState::~AppState()
{
    if (m_boxPhase != BoxPhase::idle && m_options.capture)
        m_options.capture->abort();
    unregisterHotKey();
}

void AppState::setSettingsTab(SettingsTab tab)
{
    if (m_settingsTab == tab)
        return;
    m_settingsTab = tab;
    Q_EMIT settingsTabChanged(tab);
}

void AppState::showSettings() const
{
    if (m_showSettings)
        m_showSettings();
}

void AppState::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged(m_error);
}

void AppState::setAccessibilityGranted(bool granted)
{
    if (m_accessibilityGranted == granted)
        return;
    m_accessibilityGranted = granted;
    Q_EMIT accessibilityGrantedChanged(granted);
}

void AppState::setMicrophoneAllowed(bool allowed)
{
    if (m_microphoneAllowed == allowed)
        return;
    m_microphoneAllowed = allowed;
    Q_EMIT microphoneAllowedChanged(allowed);
}

QCoro::Task<void> AppState::setLaunchAtLogin(bool enabled)
{
    if (!m_options.loginItem)
        co_return;
    QPointer<AppState> self(this);
    std::shared_ptr<LoginItems> item = m_options.loginItem;
    std::shared_ptr<DefaultsStore> defaults = m_options.defaults;
    std::optional<QString> failure;
    try {
        if (enabled) {
            co_await item->registerItem();
            if (defaults)
                LoginRegistration::rememberCurrentPath(*defaults);
        } else {
            co_await item->unregister();
        }
    } catch (const std::exception &error) {
        failure = u"Could not change Open at Login: "_s + QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        qCWarning(lcAppState) << *failure;
        setError(failure);
    }
    co_await refreshLaunchAtLogin();
}

QCoro::Task<void> AppState::refreshLaunchAtLogin()
{
    if (!m_options.loginItem)
        co_return;
    QPointer<AppState> self(this);
    std::shared_ptr<LoginItems> item = m_options.loginItem;
    const LoginItemStatus status = co_await item->status();
    if (!self)
        co_return;
    m_loginNeedsApproval = status == LoginItemStatus::requiresApproval;
    const bool enabled = status == LoginItemStatus::enabled;
    if (m_launchAtLogin == enabled)
        co_return;
    m_launchAtLogin = enabled;
    Q_EMIT launchAtLoginChanged(enabled);
}

void AppState::setShortcutRecording(bool recording)
{
    if (m_shortcutRecording == recording)
        return;
    m_shortcutRecording = recording;
    Q_EMIT shortcutRecordingChanged(recording);
}

void AppState::unregisterHotKey()
{
    if (m_options.hotKey != nullptr)
        m_options.hotKey->unregister();
    m_registered = false;
}

bool AppState::tryRegister()
{
    if (m_options.hotKey == nullptr)
        return false;
    if (const std::optional<QString> failure = m_options.hotKey->registerShortcut(m_preferences->shortcut())) {
        m_registered = false;
        // A shortcut the desktop refused cannot start anything: dictation says so by being
        // off, rather than looking on while no key reaches it.
        m_preferences->setDictationEnabled(false);
        setError(failure);
        return false;
    }
    m_registered = true;
    return true;
}

void AppState::registerShortcutIfEnabled()
{
    if (!m_shortcutsActive || !m_shortcutsPermitted || !m_preferences->dictationEnabled() || m_shortcutRecording)
        return;
    tryRegister();
}

void AppState::setShortcut(const Shortcut &shortcut)
{
    if (!shortcut.isValid())
        return;
    ++m_shortcutGeneration;
    unregisterHotKey();
    setShortcutRecording(false);
    const Shortcut previous = m_preferences->shortcut();
    m_preferences->setShortcut(shortcut);
    setError(std::nullopt);
    if (!m_shortcutsActive || !m_shortcutsPermitted || !m_preferences->dictationEnabled())
        return;
    if (!tryRegister()) {
        // The desktop refused the new keys (which switched dictation off): the old ones come
        // back and keep working, and the refusal is what the page shows.
        const std::optional<QString> refusal = m_error;
        m_preferences->setShortcut(previous);
        m_preferences->setDictationEnabled(true);
        if (!m_options.hotKey->isRegistered())
            tryRegister();
        setError(refusal);
    }
}

void AppState::resolveFirstRun(bool dictation, const std::optional<Shortcut> &shortcut)
{
    if (shortcut && shortcut->isValid())
        m_preferences->setShortcut(*shortcut);
    m_shortcutsPermitted = true;
    ++m_shortcutGeneration;
    m_preferences->setDictationEnabled(dictation);
    if (!dictation) {
        unregisterHotKey();
        return;
    }
    setError(std::nullopt);
    registerShortcutIfEnabled();
}

void AppState::dictationSwitched(bool enabled)
{
    // The first switch of dictation while the first-run sheet's answer is still open is the
    // answer: it settles the record and permits the shortcut from then on.
    if (!m_shortcutsPermitted && m_options.defaults
        && FirstLaunch::recorded(*m_options.defaults) == OnboardingOutcome::presented) {
        FirstLaunch::record(enabled ? OnboardingOutcome::accepted : OnboardingOutcome::declined, *m_options.defaults);
        m_shortcutsPermitted = true;
    }
    if (enabled)
        registerShortcutIfEnabled();
    else
        unregisterHotKey();
}

QCoro::Task<void> AppState::requestMicrophoneAccess()
{
    co_return;
}

void AppState::shutdown()
{
    cancel();
    unregisterHotKey();
    setShortcutRecording(false);
}

bool AppState::dictationEnabled() const
{
    return m_preferences->dictationEnabled();
}

bool AppState::busy() const
{
    return m_boxPhase != BoxPhase::idle || (m_options.updates != nullptr && m_options.updates->isInstalling());
}

void AppState::start(QUuid box)
{
    if (!m_options.capture || !dictationEnabled() || busy())
        return;
    const quint64 session = ++m_boxSession;
    setBoxPhase(BoxPhase::recording);
    // The box learns of the dictation last, when everything it reads is already fresh.
    setBoxFailure(std::nullopt);
    setLiveText(QString());
    m_boxLevel->reset();
    setBox(box);
    QPointer<AppState> self(this);
    m_options.capture->begin({
        .heard =
            [self, session](const QString &text) {
                if (self && self->m_boxSession == session && self->m_boxPhase != BoxPhase::idle)
                    self->setLiveText(text);
            },
        .level =
            [self, session](float raw) {
                if (self && self->m_boxSession == session && self->m_boxPhase != BoxPhase::idle)
                    self->m_boxLevel->push(raw);
            },
        .ended =
            [self, session](const std::optional<QString> &failure) {
                if (self)
                    self->captureEnded(session, failure);
            },
    });
}

void AppState::stop()
{
    if (m_boxPhase != BoxPhase::recording)
        return;
    setBoxPhase(BoxPhase::finishing);
    m_options.capture->finish();
}

void AppState::cancel()
{
    if (m_boxPhase == BoxPhase::idle)
        return;
    // Reports of the aborted capture are dropped from here on.
    ++m_boxSession;
    m_options.capture->abort();
    setBoxPhase(BoxPhase::idle);
    m_boxLevel->reset();
    setBox(std::nullopt);
}

void AppState::captureEnded(quint64 session, const std::optional<QString> &failure)
{
    if (session != m_boxSession || m_boxPhase == BoxPhase::idle)
        return;
    ++m_boxSession;
    // The final text is already in liveText; the failure goes in before the box changes.
    setBoxFailure(failure);
    setBoxPhase(BoxPhase::idle);
    m_boxLevel->reset();
    setBox(std::nullopt);
}

void AppState::setBoxPhase(BoxPhase phase)
{
    if (m_boxPhase == phase)
        return;
    const bool wasBusy = busy();
    m_boxPhase = phase;
    if (busy() != wasBusy)
        Q_EMIT availabilityChanged();
}

void AppState::setBox(std::optional<QUuid> box)
{
    if (m_box == box)
        return;
    m_box = box;
    Q_EMIT boxChanged();
}

void AppState::setLiveText(QString text)
{
    if (m_liveText == text)
        return;
    m_liveText = std::move(text);
    Q_EMIT liveTextChanged();
}

void AppState::setBoxFailure(std::optional<QString> failure)
{
    if (m_boxFailure == failure)
        return;
    m_boxFailure = std::move(failure);
    Q_EMIT boxFailureChanged();
}

} // namespace quenby

// ---- What the settings pages show and change ----------------------------------------------

namespace quenby {

namespace {
constexpr QStringView connectingSentence = u"Connecting…";
constexpr QStringView connectedSentence = u"Connected";
} // namespace

void AppState::setDictationEnabled(bool enabled)
{
    m_preferences->setDictationEnabled(enabled);
}

void AppState::beginShortcutRecording()
{
    if (m_shortcutRecording)
        return;
    // The shortcut in force must not start a dictation while the person presses keys for a
    // new one, nor may a press of it already under way land later.
    bumpShortcutGeneration();
    unregisterHotKey();
    setShortcutRecording(true);
}

void AppState::endShortcutRecording()
{
    if (!m_shortcutRecording)
        return;
    setShortcutRecording(false);
    registerShortcutIfEnabled();
}

void AppState::refreshPermissions()
{
    // Renders and self-checks never ask the system.
    if (!m_options.readsPermissions)
        return;
    const PermissionAnswers answers = m_permissionReader ? m_permissionReader() : PermissionAnswers {};
    setAccessibilityGranted(answers.accessibility);
    setMicrophoneAllowed(answers.microphone);
}

void AppState::refreshSystemStatus()
{
    refreshPermissions();
    if (m_preferences->dictationEnabled() && !m_registered)
        registerShortcutIfEnabled();
    if (m_microphoneQueries.current)
        setMicrophoneStatus(m_microphoneQueries.current(m_preferences->microphoneUID()));
    if (m_microphoneQueries.available)
        setMicrophones(m_microphoneQueries.available());
    auto login = refreshLaunchAtLogin();
    Q_UNUSED(login);
}

void AppState::setMicrophones(QList<MicrophoneStatus> microphones)
{
    if (m_microphones == microphones)
        return;
    m_microphones = std::move(microphones);
    Q_EMIT microphonesChanged();
}

void AppState::setMicrophoneStatus(MicrophoneStatus status)
{
    if (m_microphoneStatus == status)
        return;
    m_microphoneStatus = std::move(status);
    Q_EMIT microphoneStatusChanged();
}

void AppState::setCheckingConnection(bool checking)
{
    if (m_checkingConnection == checking)
        return;
    m_checkingConnection = checking;
    Q_EMIT checkingConnectionChanged(checking);
}

void AppState::setConnectionStatus(QString status)
{
    if (m_connectionStatus == status)
        return;
    m_connectionStatus = std::move(status);
    Q_EMIT connectionStatusChanged(m_connectionStatus);
}

QCoro::Task<void> AppState::connectDictation()
{
    if (m_checkingConnection || busy() || !m_connectionCheck)
        co_return;
    QPointer<AppState> self(this);
    setCheckingConnection(true);
    setConnectionStatus(connectingSentence.toString());
    // A copy: the check may be replaced while this one waits.
    const ConnectionCheck check = m_connectionCheck;
    std::optional<QString> failure;
    try {
        failure = co_await check();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        setConnectionStatus(*failure);
    } else {
        setConnectionStatus(connectedSentence.toString());
        setError(std::nullopt);
    }
    setCheckingConnection(false);
}

void AppState::setLastText(QString text)
{
    if (m_lastText == text)
        return;
    m_lastText = std::move(text);
    Q_EMIT lastTextChanged(m_lastText);
}

void AppState::clearLast()
{
    setLastText(QString());
}

void AppState::previewStartSound()
{
    if (busy() || !m_startSound)
        return;
    m_startSound();
}

} // namespace quenby
