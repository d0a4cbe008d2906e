#include "Dictation/AppState.h"

#include "Agentd/LoginItems.h"
#include "Desktop/LoginRegistration.h"
#include "Dictation/ActivationMode.h"
#include "Dictation/AppError.h"
#include "Dictation/Capture/AudioCapture.h"
#include "Dictation/Capture/CaptureStatistics.h"
#include "Dictation/ChatLevel.h"
#include "Dictation/DictationHotKey.h"
#include "Dictation/HotKey.h"
#include "Dictation/ModifierShortcutEffect.h"
#include "Dictation/OverlayWords.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Dictation/SystemActivity.h"
#include "Dictation/DisplayAccess.h"
#include "Lifecycle/FirstLaunch.h"
#include "Menus/StatusMenu.h"
#include "Support/DefaultsStore.h"
#include "Updates/AppUpdater.h"

#include "DictationAudioStream.h"
#include "DictationClient.h"
#include "DictationClientError.h"
#include "DictationEvent.h"
#include "DictationLanguage.h"
#include "DictationLiveSession.h"
#include "DictationTranscript.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {
Q_LOGGING_CATEGORY(lcAppState, "dictation.state")

// The session's own sentences.
constexpr QStringView noSpeechSentence = u"No speech detected";
constexpr std::chrono::milliseconds recordingTick { 250 };
constexpr QStringView keepUpSentence
    = u"Dictation could not keep up with the connection. Confirmed text is kept in Copy Last Transcript.";

// The clipboard then holds only `text`, as plain text, even an empty one.
void copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    auto *data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data);
}
} // namespace

AppState::AppState(Options options, QObject *parent)
    : ChatDictation(parent)
    , m_options(std::move(options))
    , m_boxLevel(new ChatLevel(this))
    , m_clock(m_options.clock ? m_options.clock : Clock::system())
    , m_message(StatusMenu::restingMessage.toString())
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
    followSystem();
    // Without services the owner reads nothing of the system until asked (renders, checks).
    if (m_options.activateServices)
        refreshSystemStatus();
}

AppState::~AppState()
{
    // The running session's work finds a stale generation and the owner gone.
    m_gate.reset();
    dropSessionWork();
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

std::optional<QString> AppState::keepingFailure() const
{
    return m_options.defaults ? m_options.defaults->keepingFailure() : std::nullopt;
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
    self->refreshDictationReadiness();
    co_await self->refreshLaunchAtLogin();
    // An item that waits for the person's approval would now send them to the desktop's
    // startup-applications settings; no Linux desktop holds an item back for approval, so
    // there is no such page to open and nothing more happens.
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
    // The callbacks carry the registration they belong to: a press of a shortcut replaced or
    // dropped since, still on its way, starts nothing.
    QPointer<AppState> self(this);
    const quint64 registration = m_shortcutGeneration;
    const auto currentRegistration
        = [self, registration] { return self && self->m_shortcutGeneration == registration; };
    if (!m_preferences->shortcut().modifierKey) {
        m_options.hotKey->setOnPress([self, currentRegistration] {
            if (currentRegistration())
                self->shortcutPressed();
        });
        m_options.hotKey->setOnRelease([self, currentRegistration] {
            if (currentRegistration() && self->m_preferences->activation() == ActivationMode::hold)
                self->shortcutReleased();
        });
        m_options.hotKey->setOnCancel({});
    } else {
        // A lone modifier is also part of every chord typed with it: in toggle activation
        // only a clean tap counts (on its way up), so Ctrl+C never starts a dictation.
        const auto effect = [self, currentRegistration](ModifierShortcutGate::Action action) {
            if (currentRegistration())
                self->modifierShortcut(modifierShortcutEffect(action, self->m_preferences->activation()));
        };
        using Action = ModifierShortcutGate::Action;
        m_options.hotKey->setOnPress([effect] { effect(Action::press); });
        m_options.hotKey->setOnRelease([effect] { effect(Action::release); });
        m_options.hotKey->setOnCancel([effect] { effect(Action::cancel); });
    }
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

void AppState::modifierShortcut(ModifierShortcutEffect effect)
{
    switch (effect) {
    case ModifierShortcutEffect::none:
        return;
    case ModifierShortcutEffect::toggle:
    case ModifierShortcutEffect::start:
        shortcutPressed();
        return;
    case ModifierShortcutEffect::stop:
        shortcutReleased();
        return;
    case ModifierShortcutEffect::cancel:
        // A chord ends what the press began; it has nothing to end while finishing.
        if (dictationEnabled() && !m_shortcutRecording && m_phase == CaptureGate::Phase::recording)
            cancel();
        return;
    }
}

void AppState::registerShortcutIfEnabled()
{
    if (m_shutDown || !m_shortcutsActive || !m_shortcutsPermitted || !m_preferences->dictationEnabled()
        || m_shortcutRecording)
        return;
    tryRegister();
}

void AppState::setShortcut(const Shortcut &shortcut)
{
    if (!shortcut.isValid()) {
        // The registration in force stays; the page says why the keys were not taken.
        setError(HotKey::sentence(HotKey::ShortcutError::invalid));
        return;
    }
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

void AppState::settleFirstRunBySwitch(bool enabled)
{
    // The first switch of dictation while the first-run sheet's answer is still open is the
    // answer: it settles the record and permits the shortcut from then on.
    if (!m_shortcutsPermitted && m_options.defaults
        && FirstLaunch::recorded(*m_options.defaults) == OnboardingOutcome::presented) {
        FirstLaunch::record(enabled ? OnboardingOutcome::accepted : OnboardingOutcome::declined, *m_options.defaults);
        m_shortcutsPermitted = true;
    }
}

void AppState::dictationSwitched(bool enabled)
{
    settleFirstRunBySwitch(enabled);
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
    if (m_shutDown)
        return;
    m_shutDown = true;
    // No notice may bring back the shortcut or the microphone once the application quits.
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    // Callbacks of the registration still in flight, and every piece of the running session,
    // find their generation gone; the published phase, texts and flags stay as they were.
    ++m_shortcutGeneration;
    m_gate.reset();
    dropSessionWork();
    if (m_options.audio)
        m_options.audio->shutdown();
    endRecordingClock();
    for (const std::unique_ptr<ActionTimer> *timer : { &m_warningTimer, &m_menuStartTimer, &m_rehearsalTimer }) {
        if (*timer)
            (*timer)->stop();
    }
    unregisterHotKey();
}

bool AppState::dictationEnabled() const
{
    return m_preferences->dictationEnabled();
}

bool AppState::busy() const
{
    return m_phase != CaptureGate::Phase::idle || (m_options.updates != nullptr && m_options.updates->isInstalling());
}

bool AppState::canDictate() const
{
    return !m_shutDown && m_options.audio && m_options.dictation;
}

void AppState::start(QUuid box)
{
    start(std::nullopt, box);
}

void AppState::startFromMenu()
{
    if (!dictationEnabled())
        return;
    if (m_dismissMenu)
        m_dismissMenu();
    const std::optional<TextInsertion::Target> target = m_menuTarget;
    // The menu took the focus from the application it was opened over; that application comes
    // back to the front first, and the start waits a moment for the desktop to hand it over.
    if (target && m_options.activateApplication && m_options.activateApplication(target->pid)) {
        if (!m_menuStartTimer)
            m_menuStartTimer = makeTimer();
        QPointer<AppState> self(this);
        m_menuStartTimer->start(menuStartDelay, [self, target] {
            if (self)
                self->start(target, std::nullopt);
        });
        return;
    }
    // Its process is gone: whatever is in front now receives the text.
    start(std::nullopt, std::nullopt);
}

void AppState::shortcutPressed()
{
    if (!dictationEnabled() || m_shortcutRecording)
        return;
    if (m_phase == CaptureGate::Phase::recording) {
        // In hold activation the release finishes.
        if (m_preferences->activation() == ActivationMode::toggle)
            stop();
        return;
    }
    if (busy())
        return;
    startPlain();
}

void AppState::shortcutReleased()
{
    if (!dictationEnabled() || m_shortcutRecording)
        return;
    if (m_phase == CaptureGate::Phase::recording)
        stop();
}

void AppState::toggleDictation()
{
    if (m_phase == CaptureGate::Phase::recording)
        stop();
    else if (m_phase != CaptureGate::Phase::idle)
        cancel();
    else
        startPlain();
}

void AppState::showLidWarning()
{
    // The warning floats where the open tray menu would cover it.
    if (m_dismissMenu)
        m_dismissMenu();
    const QString sentence = OverlayWords::lidClosedSentence.toString();
    setError(sentence);
    setMessage(sentence);
    if (!m_warningTimer)
        m_warningTimer = m_options.timers ? m_options.timers() : ActionTimer::eventLoop();
    setLidWarningShown(true);
    // Starting again replaces the running wait: a second warning stays its full time.
    QPointer<AppState> self(this);
    m_warningTimer->start(lidWarningTime, [self] {
        // The sentence stays in `error` and `message`: only the warning goes.
        if (self)
            self->setLidWarningShown(false);
    });
}

void AppState::dismissLidWarning()
{
    if (m_warningTimer)
        m_warningTimer->stop();
    setLidWarningShown(false);
}

void AppState::setLidWarningShown(bool shown)
{
    if (m_lidWarning == shown)
        return;
    m_lidWarning = shown;
    Q_EMIT lidWarningChanged(shown);
}

void AppState::start(std::optional<TextInsertion::Target> targetOverride, std::optional<QUuid> box)
{
    if (!dictationEnabled() || busy())
        return;
    if (m_rehearsing) {
        startRehearsal(box);
        return;
    }
    if (!canDictate())
        return;
    dismissLidWarning();
    if (m_microphoneQueries.current)
        setMicrophoneStatus(m_microphoneQueries.current(m_preferences->microphoneUID()));
    if (m_microphoneStatus.blockedByLid) {
        showLidWarning();
        return;
    }
    // Refusals before the gate moves leave the phase idle and point at the Dictation page.
    const auto refuse = [this](const QString &sentence) {
        setError(sentence);
        setSettingsTab(SettingsTab::dictation);
        showSettings();
    };
    if (!m_options.account.signedIn || !m_options.account.signedIn()) {
        refuse(DictationClientError(DictationClientError::Kind::credentials).userText());
        return;
    }
    try {
        (void)DictationClient::baseURL(m_options.account.address ? m_options.account.address() : QString());
    } catch (const std::exception &failure) {
        refuse(Failure::sentenceOf(failure));
        return;
    }
    const std::optional<quint64> generation = m_gate.begin();
    if (!generation)
        return;

    m_forBox = box.has_value();
    setBoxFailure(std::nullopt);
    m_boxLevel->reset();
    const bool bluetooth = m_microphoneStatus.isBluetooth;
    const bool soundNow = !m_forBox && !bluetooth;
    m_gate.prepared(*generation);
    setLiveText(QString());
    setError(std::nullopt);
    setStartupMilliseconds(std::nullopt);
    // The box learns of the dictation last, when everything it reads is already fresh.
    setPhase(CaptureGate::Phase::recording);
    setBox(box);
    if (soundNow && m_preferences->soundEffects() && m_startSound)
        m_startSound();
    beginRecordingClock();
    // Read now, while the application the person dictates into is still in front.
    QCoro::Task<std::optional<TextInsertion::Target>> target = targetFor(std::move(targetOverride), m_forBox);

    m_sessionStop = std::stop_source();
    m_audioStream = std::make_shared<DictationAudioStream>();
    Session session {
        .generation = *generation,
        .stream = m_audioStream,
        .forBox = m_forBox,
        .lateSound = !m_forBox && bluetooth,
        .startUptime = m_clock->monotonic(),
        .microphoneUID = m_preferences->microphoneUID(),
        .stop = m_sessionStop.get_token(),
    };
    if (m_dismissMenu)
        m_dismissMenu();
    // The vocabulary is only cut here; the live session trims and bounds the terms.
    const QStringList vocabulary = m_preferences->dictationVocabulary().isEmpty()
        ? QStringList()
        : m_preferences->dictationVocabulary().split(u',');
    auto task = runSession(std::move(session), m_preferences->dictationLanguage(), vocabulary, std::move(target));
    Q_UNUSED(task);
}

QCoro::Task<std::optional<TextInsertion::Target>> AppState::targetFor(
    std::optional<TextInsertion::Target> targetOverride, bool forBox)
{
    // A reply box takes its text from the owner: nothing is pasted anywhere.
    if (forBox || !m_options.insertion)
        co_return std::nullopt;
    if (targetOverride)
        co_return std::optional<TextInsertion::Target>(*targetOverride);
    // The frontmost application is read before the first wait, in the start's own turn.
    const std::shared_ptr<TextInsertion> insertion = m_options.insertion;
    const std::optional<TextInsertion::Target> captured = co_await insertion->captureTargetInBackground();
    co_return std::optional<TextInsertion::Target>(captured);
}

QCoro::Task<void> AppState::runSession(Session session, DictationLanguage language, QStringList vocabulary,
    QCoro::Task<std::optional<TextInsertion::Target>> target)
{
    QPointer<AppState> self(this);
    const quint64 generation = session.generation;
    const std::stop_token stop = session.stop;
    std::shared_ptr<DictationLiveSession> live;
    try {
        if (!m_microphoneAllowed)
            throw AppError::microphoneDenied();

        // The microphone starts before the service answers: the stream holds what is said
        // while the connection is made.
        auto capture = runCapture(session);

        const QString address = m_options.account.address ? m_options.account.address() : QString();
        const auto tokenSource = m_options.account.accessToken;
        if (!tokenSource)
            throw DictationClientError(DictationClientError::Kind::credentials);
        const QString token = co_await tokenSource();
        if (!self || stop.stop_requested() || !self->current(generation))
            co_return;

        live = std::shared_ptr<DictationLiveSession>(
            m_options.dictation->makeSession(address, token, language, vocabulary));
        m_liveSession = live;
        co_await live->start(stop);
        if (!self || !self->current(generation)) {
            live->cancel();
            co_return;
        }

        // Where the text goes is known before the first frame leaves.
        const std::optional<TextInsertion::Target> pasteTarget = co_await std::move(target);
        if (!self || !self->current(generation)) {
            live->cancel();
            co_return;
        }

        auto sending = sendFrames(session, live);
        Q_UNUSED(sending);

        co_await std::move(capture);
        if (!self || !self->current(generation))
            co_return;

        DictationTranscript transcript;
        for (;;) {
            const DictationEvent event = co_await live->next(stop);
            if (!self || stop.stop_requested() || !self->current(generation))
                co_return;
            if (event.kind == DictationEvent::Kind::finished) {
                co_await self->sessionFinished(session, pasteTarget, transcript.text());
                co_return;
            }
            self->setLiveText(transcript.append(event.sequence, event.text));
        }
    } catch (const std::exception &failure) {
        if (self && self->current(generation))
            self->fail(Failure::sentenceOf(failure));
    }
}

QCoro::Task<void> AppState::runCapture(Session session)
{
    QPointer<AppState> self(this);
    const quint64 generation = session.generation;
    if (!current(generation) || m_phase != CaptureGate::Phase::recording)
        co_return;
    // The callbacks run on the capture's delivery thread: only the stream is touched there,
    // the rest moves to the main thread, where the owner and the generation are checked.
    const auto onMain = [self, generation](std::function<void(AppState &)> work) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, work = std::move(work)] {
                if (self && self->current(generation))
                    work(*self);
            },
            Qt::QueuedConnection);
    };
    AudioCapture::Callbacks callbacks;
    const std::shared_ptr<DictationAudioStream> stream = session.stream;
    callbacks.samples = [stream, onMain](const QList<float> &samples) {
        if (!stream->append(std::span<const float>(samples.constData(), size_t(samples.size()))))
            onMain([](AppState &state) { state.fail(keepUpSentence.toString()); });
    };
    const bool forBox = session.forBox;
    callbacks.level = [onMain, forBox](float value) {
        onMain([forBox, value](AppState &state) {
            if (forBox)
                state.m_boxLevel->push(value);
            else
                state.setLevel(value);
        });
    };
    const bool lateSound = session.lateSound;
    const std::chrono::nanoseconds startUptime = session.startUptime;
    callbacks.ready = [onMain, lateSound, startUptime](double) {
        onMain([lateSound, startUptime](AppState &state) {
            const std::chrono::duration<double, std::milli> waited = state.m_clock->monotonic() - startUptime;
            state.setStartupMilliseconds(waited.count());
            // A Bluetooth input swallows a sound played while it switches profile.
            if (lateSound && state.m_phase == CaptureGate::Phase::recording && state.m_preferences->soundEffects()
                && state.m_startSound)
                state.m_startSound();
        });
    };
    callbacks.error
        = [onMain](const QString &sentence) { onMain([sentence](AppState &state) { state.fail(sentence); }); };
    const std::shared_ptr<AudioCapture> audio = m_options.audio;
    try {
        co_await audio->start(session.microphoneUID, std::move(callbacks));
    } catch (const std::exception &failure) {
        if (self && self->current(generation))
            self->fail(Failure::sentenceOf(failure));
    }
}

QCoro::Task<void> AppState::sendFrames(Session session, std::shared_ptr<DictationLiveSession> live)
{
    QPointer<AppState> self(this);
    const quint64 generation = session.generation;
    const std::stop_token stop = session.stop;
    const std::shared_ptr<DictationAudioStream> stream = session.stream;
    try {
        while (const std::optional<QByteArray> frame = co_await stream->frames(stop))
            co_await live->send(*frame, stop);
        if (stop.stop_requested())
            co_return;
        co_await live->finish(stop);
    } catch (const std::exception &failure) {
        if (self && self->current(generation))
            self->fail(Failure::sentenceOf(failure));
    }
}

void AppState::stop()
{
    // A rehearsal has no gate; a real session that began before rehearsal was switched on
    // still finishes as one.
    if (m_rehearsing && m_gate.phase() == CaptureGate::Phase::idle) {
        stopRehearsal();
        return;
    }
    if (m_phase != CaptureGate::Phase::recording || !m_gate.finish())
        return;
    setPhase(CaptureGate::Phase::finishing);
    endRecordingClock();
    setLevel(0);
    auto stopping = stopMicrophone(m_gate.generation(), m_audioStream);
    Q_UNUSED(stopping);
}

QCoro::Task<void> AppState::stopMicrophone(quint64 generation, std::shared_ptr<DictationAudioStream> stream)
{
    QPointer<AppState> self(this);
    const std::shared_ptr<AudioCapture> audio = m_options.audio;
    const std::stop_token stop = m_sessionStop.get_token();
    const CaptureStatistics statistics = co_await audio->stop(stop);
    if (!self || !self->current(generation))
        co_return;
    self->setCaptureSummary(statistics.summary());
    // The audio spoken before the stop is in, and the capture hands over no more: the last
    // frame and then the finish message go.
    if (stream)
        stream->finish();
}

QCoro::Task<void> AppState::sessionFinished(
    Session session, std::optional<TextInsertion::Target> target, QString transcript)
{
    const quint64 generation = session.generation;
    if (!current(generation))
        co_return;
    // The service ended a session nobody had stopped: what it confirmed is kept, and the
    // person learns that the rest is lost.
    if (m_phase != CaptureGate::Phase::finishing) {
        fail(DictationClientError(DictationClientError::Kind::response).userText());
        co_return;
    }
    if (m_liveSession)
        m_liveSession->cancel();
    // The whole transcript, also when it was cleared from view during the session.
    setLiveText(std::move(transcript));
    if (m_liveText.isEmpty()) {
        setMessage(noSpeechSentence.toString());
    } else {
        m_lastOriginalText = m_liveText;
        setLastText(m_liveText);
        if (!session.forBox && m_options.insertion) {
            QPointer<AppState> self(this);
            const std::shared_ptr<TextInsertion> insertion = m_options.insertion;
            const auto isCurrent = [self, generation] { return self && self->current(generation); };
            const QString sentence = co_await insertion->deliver(m_lastText, std::move(target),
                m_preferences->autoPaste(), m_preferences->restoreClipboard(), isCurrent, session.stop);
            // A cancel meanwhile has already reset everything; its own state stands.
            if (!self || !self->current(generation))
                co_return;
            self->setMessage(sentence);
        }
    }
    endSession(generation);
}

void AppState::endSession(quint64 generation)
{
    if (!current(generation))
        return;
    // The session's work is over: its connection and stream are let go rather than cancelled.
    m_liveSession.reset();
    m_audioStream.reset();
    m_gate.reset();
    endRecordingClock();
    m_boxLevel->reset();
    setLevel(0);
    setPhase(CaptureGate::Phase::idle);
    setBox(std::nullopt);
    refreshSystemStatus();
}

void AppState::dropSessionWork()
{
    m_sessionStop.request_stop();
    if (m_liveSession)
        m_liveSession->cancel();
    m_liveSession.reset();
    if (m_audioStream)
        m_audioStream->cancel();
    m_audioStream.reset();
}

void AppState::cancel()
{
    if (m_phase == CaptureGate::Phase::idle)
        return;
    m_boxLevel->reset();
    // From here on every piece of work of the abandoned session finds a stale generation.
    m_gate.reset();
    dropSessionWork();
    setPhase(CaptureGate::Phase::finishing);
    endRecordingClock();
    setLevel(0);
    setBox(std::nullopt);
    // The phase stays finishing, and a new start refused, until the microphone is free.
    auto release
        = [](QPointer<AppState> self, std::shared_ptr<AudioCapture> audio, quint64 generation) -> QCoro::Task<void> {
        if (audio)
            co_await audio->stop();
        if (self && self->current(generation))
            self->setPhase(CaptureGate::Phase::idle);
    }(QPointer<AppState>(this), m_options.audio, m_gate.generation());
    Q_UNUSED(release);
}

void AppState::fail(const QString &sentence)
{
    if (!m_liveText.isEmpty()) {
        setLastText(m_liveText);
        m_lastOriginalText = m_liveText;
    }
    if (m_box)
        setBoxFailure(sentence);
    else
        setError(sentence);
    setMessage(sentence);
    if (m_microphoneQueries.current && m_microphoneQueries.current(m_preferences->microphoneUID()).blockedByLid)
        showLidWarning();
    cancel();
}

void AppState::startRehearsal(std::optional<QUuid> box)
{
    // Only a reply box rehearses; nothing else has a self-check to play.
    if (!box)
        return;
    m_forBox = true;
    setBoxFailure(std::nullopt);
    m_boxLevel->reset();
    setLiveText(QString());
    setPhase(CaptureGate::Phase::recording);
    setBox(box);
}

void AppState::stopRehearsal()
{
    if (m_phase != CaptureGate::Phase::recording)
        return;
    setPhase(CaptureGate::Phase::finishing);
    if (!m_rehearsalTimer)
        m_rehearsalTimer = makeTimer();
    QPointer<AppState> self(this);
    m_rehearsalTimer->start(rehearsalStopDelay, [self] {
        // Only the box's own rehearsal ends here; anything else that finishes meanwhile
        // ends by its own way.
        if (!self || self->m_phase != CaptureGate::Phase::finishing || !self->m_box)
            return;
        self->setPhase(CaptureGate::Phase::idle);
        self->setBox(std::nullopt);
    });
}

void AppState::rehearseHeard(const QString &text)
{
    if (!m_rehearsing || !m_box || m_phase != CaptureGate::Phase::recording)
        return;
    setLiveText(text);
    m_boxLevel->push(0.8f);
}

void AppState::rehearseFailure(const QString &sentence)
{
    if (!m_rehearsing || !m_box)
        return;
    fail(sentence);
}

void AppState::setCaptureSummary(QString summary)
{
    if (m_captureSummary == summary)
        return;
    m_captureSummary = std::move(summary);
    Q_EMIT captureSummaryChanged(m_captureSummary);
}

std::unique_ptr<ActionTimer> AppState::makeTimer() const
{
    return m_options.timers ? m_options.timers() : ActionTimer::eventLoop();
}

QCoro::Task<void> AppState::prepareMicrophone()
{
    if (!m_shortcutsActive || !canDictate() || !dictationEnabled() || busy())
        co_return;
    QPointer<AppState> self(this);
    const QString uid = m_preferences->microphoneUID();
    const quint64 registration = m_shortcutGeneration;
    const auto stillWanted = [self, registration] {
        return self && self->dictationEnabled() && self->m_shortcutGeneration == registration;
    };
    const std::shared_ptr<AudioCapture> audio = m_options.audio;
    std::optional<QString> failure;
    try {
        co_await audio->prepare(uid);
    } catch (const std::exception &error) {
        failure = Failure::sentenceOf(error);
    }
    if (failure && stillWanted())
        self->setError(failure);
}

void AppState::setPhase(CaptureGate::Phase phase)
{
    if (m_phase == phase)
        return;
    const bool wasBusy = busy();
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
    if (busy() != wasBusy)
        Q_EMIT availabilityChanged();
}

void AppState::setLevel(float level)
{
    if (m_level == level)
        return;
    m_level = level;
    Q_EMIT levelChanged(level);
}

void AppState::setMessage(QString message)
{
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged(m_message);
}

void AppState::setStartupMilliseconds(std::optional<double> milliseconds)
{
    if (m_startupMilliseconds == milliseconds)
        return;
    m_startupMilliseconds = milliseconds;
    Q_EMIT startupMillisecondsChanged();
}

void AppState::beginRecordingClock()
{
    // The monotonic clock: moving the wall clock neither ends a session nor lengthens it.
    m_recordingStart = m_clock->monotonic();
    setElapsed(0);
    if (!m_sessionTimer)
        m_sessionTimer = makeTimer();
    QPointer<AppState> self(this);
    m_sessionTimer->start(recordingTick, [self] {
        if (self)
            self->tickRecordingClock();
    });
}

void AppState::tickRecordingClock()
{
    if (m_phase != CaptureGate::Phase::recording)
        return;
    const std::chrono::duration<double> recorded = m_clock->monotonic() - m_recordingStart;
    setElapsed(recorded.count());
    if (m_elapsed >= recordingLimitSeconds) {
        stop();
        return;
    }
    QPointer<AppState> self(this);
    m_sessionTimer->start(recordingTick, [self] {
        if (self)
            self->tickRecordingClock();
    });
}

void AppState::endRecordingClock()
{
    if (m_sessionTimer)
        m_sessionTimer->stop();
}

void AppState::setElapsed(double seconds)
{
    if (m_elapsed == seconds)
        return;
    m_elapsed = seconds;
    Q_EMIT elapsedChanged(seconds);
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
    // The switch answers an open first-run sheet even when it does not change the value.
    settleFirstRunBySwitch(enabled);
    const bool changed = enabled != m_preferences->dictationEnabled();
    if (!changed) {
        if (m_options.hotKey == nullptr || !m_options.hotKey->isRegistered())
            registerShortcutIfEnabled();
        return;
    }
    // Presses of the registration in force now, still on their way, belong to the old switch.
    ++m_shortcutGeneration;
    // Cleared before the registration, whose refusal is then what shows.
    if (enabled)
        setError(std::nullopt);
    // The preference's own follower registers or drops the shortcut.
    m_preferences->setDictationEnabled(enabled);
    if (enabled || m_shutDown)
        return;
    // Off means off at once: no session goes on, the input is handed back and the warning
    // about it goes.
    cancel();
    if (m_options.audio)
        m_options.audio->shutdown();
    dismissLidWarning();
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

AppState::PermissionAnswers AppState::answersOf(const DisplayAccess &access)
{
    return { .accessibility = access.complete(), .microphone = true, .lacking = access.lacking() };
}

void AppState::refreshPermissions()
{
    // Renders and self-checks never ask the system.
    if (!m_options.readsPermissions)
        return;
    const PermissionAnswers answers = m_permissionReader ? m_permissionReader() : PermissionAnswers {};
    // Read by whoever follows the grant, so it is in place before the grant is announced.
    m_accessibilityLacking = answers.accessibility ? QStringList() : answers.lacking;
    setAccessibilityGranted(answers.accessibility);
    setMicrophoneAllowed(answers.microphone);
}

void AppState::refreshDictationReadiness()
{
    if (m_shutDown)
        return;
    refreshPermissions();
    // A shortcut the desktop dropped meanwhile (its X connection was lost) comes back.
    if (!m_registered || m_options.hotKey == nullptr || !m_options.hotKey->isRegistered())
        registerShortcutIfEnabled();
    if (m_microphoneQueries.current)
        setMicrophoneStatus(m_microphoneQueries.current(m_preferences->microphoneUID()));
    if (m_microphoneQueries.available)
        setMicrophones(m_microphoneQueries.available());
    auto preparing = prepareMicrophone();
    Q_UNUSED(preparing);
}

void AppState::refreshSystemStatus()
{
    if (m_shutDown)
        return;
    refreshDictationReadiness();
    // Without services the owner leaves the login item alone; only the person's own change
    // (setLaunchAtLogin) reads it.
    if (!m_options.activateServices)
        return;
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

void AppState::copyLast()
{
    copyToClipboard(m_lastText);
    setMessage(u"Copied to clipboard"_s);
}

void AppState::copyOriginal()
{
    copyToClipboard(m_lastOriginalText);
    setMessage(u"Original dictation copied"_s);
}

void AppState::clearLast()
{
    setLastText(QString());
    m_lastOriginalText.clear();
    setLiveText(QString());
    setMessage(StatusMenu::restingMessage.toString());
}

void AppState::previewStartSound()
{
    if (busy() || !m_startSound)
        return;
    m_startSound();
}

} // namespace quenby

// ---- Services: the desktop's notices, the launch's Open at Login look ---------------------

namespace quenby {

void AppState::followSystem()
{
    SystemActivity *activity = m_options.activity;
    if (activity == nullptr || !(m_options.activateServices || m_shortcutsActive))
        return;
    // Queued: each notice is handled on the next turn of the event loop, never inside the
    // desktop's delivery, and is dropped with the owner when it goes first.
    m_subscriptions = {
        connect(activity, &SystemActivity::willSleep, this, &AppState::systemWillSleep, Qt::QueuedConnection),
        connect(activity, &SystemActivity::didWake, this, &AppState::refreshSystemStatus, Qt::QueuedConnection),
        connect(activity, &SystemActivity::becameActive, this, &AppState::refreshSystemStatus, Qt::QueuedConnection),
        connect(activity, &SystemActivity::otherActivated, this, &AppState::refreshDictationReadiness,
            Qt::QueuedConnection),
    };
}

void AppState::systemWillSleep()
{
    if (m_shutDown)
        return;
    // A dictation does not survive the sleep, and the input is handed back before it.
    cancel();
    if (m_options.audio)
        m_options.audio->shutdown();
}

QCoro::Task<void> AppState::refreshLoginAtLaunch(Sleep pause)
{
    if (m_shutDown)
        co_return;
    QPointer<AppState> self(this);
    std::optional<QString> failure;
    if (m_options.loginItem && m_options.defaults) {
        try {
            co_await LoginRegistration::refreshIfNeeded(
                m_options.loginItem, m_options.defaults, LoginRegistration::currentPath(), std::move(pause));
        } catch (const std::exception &error) {
            failure = u"Could not refresh Open at Login: "_s + Failure::sentenceOf(error);
        }
    }
    if (!self)
        co_return;
    if (failure) {
        qCWarning(lcAppState) << *failure;
        setError(failure);
    }
    refreshSystemStatus();
}

} // namespace quenby
