#include "DictationAvailabilityCheck.h"

#include "Dictation/AppState.h"
#include "Dictation/Capture/AudioCapture.h"
#include "Dictation/CaptureGate.h"
#include "Dictation/DictationHotKey.h"
#include "Dictation/HotKey.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "EntryChecks.h"
#include "Support/Failure.h"
#include "Support/JsonFileDefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::DictationAvailabilityCheck {

namespace {

// A hot key that binds nothing and remembers what it was asked: every accepted registration
// in order (unregistering never forgets one), and one shortcut it refuses.
class FixtureHotKey final : public DictationHotKey
{
public:
    [[nodiscard]] bool isRegistered() const override { return m_registered; }

    std::optional<QString> registerShortcut(const Shortcut &shortcut) override
    {
        if (rejectedShortcut && *rejectedShortcut == shortcut)
            return HotKey::sentence(HotKey::ShortcutError::unavailable);
        registrations.append(shortcut);
        m_registered = true;
        return std::nullopt;
    }

    void unregister() override { m_registered = false; }

    QList<Shortcut> registrations;
    std::optional<Shortcut> rejectedShortcut;

private:
    bool m_registered = false;
};

// The private store: a fresh 0700 folder with the preferences file inside, removed whole when
// the pass ends, so the person's settings are never read or changed.
class AvailabilitySuite
{
public:
    explicit AvailabilitySuite(const QString &scratch)
    {
        const QString root = scratch.isEmpty() ? QDir::tempPath() : scratch;
        m_folder
            = root + u"/larkwell.check.dictation-availability."_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (QDir().mkpath(m_folder))
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        store = std::make_shared<JsonFileDefaultsStore>(m_folder + u"/defaults.json"_s);
    }

    ~AvailabilitySuite() { remove(); }

    void remove()
    {
        if (m_folder.isEmpty())
            return;
        // The store's last write lands before its folder goes, not after.
        if (store)
            store->flush();
        store.reset();
        QDir(m_folder).removeRecursively();
        m_folder.clear();
    }

    std::shared_ptr<JsonFileDefaultsStore> store;

private:
    QString m_folder;
};

bool availabilityIdle(const AppState &state)
{
    return state.phase() == CaptureGate::Phase::idle;
}

bool availabilityFreshlyEnabled(const std::shared_ptr<JsonFileDefaultsStore> &store)
{
    return Preferences(store).dictationEnabled();
}

QCoro::Task<void> availabilitySettle(Sleep pause)
{
    try {
        co_await pause(std::chrono::milliseconds(20), {});
    } catch (const std::exception &) {
        // A cancelled wait only shortens the pause; the readings go on.
    }
}

void availabilityCallKept(const DictationHotKey::Callback &press, const DictationHotKey::Callback &release)
{
    if (press)
        press();
    if (release)
        release();
}

// The audio thread busy with a block that waits for the main thread: the capture's shutdown
// must come back at once rather than wait for its own thread.
bool availabilityShutdownReturnsAtOnce()
{
    QThread slowHardware;
    slowHardware.setObjectName(u"larkwell.check.slow-hardware"_s);
    slowHardware.start();
    bool returnedAtOnce = false;
    {
        AudioCapture::Dependencies dependencies;
        dependencies.captureThread = &slowHardware;
        AudioCapture capture(std::move(dependencies));
        QSemaphore entered;
        QSemaphore release;
        QSemaphore left;
        // Lives on the audio thread and goes when that thread ends.
        auto *context = new QObject;
        context->moveToThread(&slowHardware);
        QMetaObject::invokeMethod(
            context,
            [&] {
                entered.release();
                (void)release.tryAcquire(1, 1000);
                left.release();
            },
            Qt::QueuedConnection);
        const bool busy = entered.tryAcquire(1, 1000);
        capture.shutdown();
        returnedAtOnce = busy && !left.tryAcquire(1, 0);
        release.release();
        // The block has ended (or gives up within its second) before its semaphores go.
        (void)left.tryAcquire(1, 1000);
        // The capture's own last work on the thread runs before the thread stops.
        QMetaObject::invokeMethod(
            context, [] {}, Qt::BlockingQueuedConnection);
        context->deleteLater();
    }
    slowHardware.quit();
    slowHardware.wait();
    return returnedAtOnce;
}

} // namespace

const QStringList &caseNames()
{
    static const QStringList names {
        u"enabled_by_default"_s,
        u"disabled_startup_releases_shortcut"_s,
        u"enable_registers_without_recording"_s,
        u"enabled_preference_persists"_s,
        u"disable_unregisters"_s,
        u"disabled_preference_persists"_s,
        u"disabled_recording_routes_are_inert"_s,
        u"editing_and_activation_do_not_reenable"_s,
        u"disabled_shortcut_change_persists"_s,
        u"reenable_uses_updated_shortcut"_s,
        u"old_callbacks_cannot_start_after_reenable"_s,
        u"shortcut_editing_releases_binding"_s,
        u"cancel_editing_restores_enabled_binding"_s,
        u"conflicting_edit_restores_previous_binding"_s,
        u"registration_failure_is_not_shown_as_enabled"_s,
        u"retry_recovers_without_recording"_s,
        u"renderers_do_not_register_shortcuts"_s,
        u"shutdown_does_not_wait_for_audio_hardware"_s,
    };
    return names;
}

QCoro::Task<JSONValue::Object> run(Options options)
{
    if (!options.pause)
        options.pause = pauseFor;
    if (!options.standard)
        options.standard = std::make_shared<JsonFileDefaultsStore>(JsonFileDefaultsStore::standardPath());
    JSONValue::Object checks;
    qsizetype row = 0;
    // Each row's case holds when every fact it reads holds.
    const auto record = [&checks, &row](std::initializer_list<bool> facts) {
        const bool holds = std::all_of(facts.begin(), facts.end(), [](bool fact) { return fact; });
        checks.insert(caseNames().at(row++), JSONValue(holds));
    };
    const Shortcut middle = Shortcut::mouse(2, 0);

    AvailabilitySuite suite(options.scratch);
    auto preferences = std::make_unique<Preferences>(suite.store);
    record({ preferences->dictationEnabled() });

    preferences->setDictationEnabled(false);
    FixtureHotKey fixture;
    AppState::Options made;
    made.activateServices = false;
    made.activateShortcuts = true;
    made.preferences = preferences.get();
    made.hotKey = &fixture;
    made.defaults = options.standard;
    made.readsPermissions = false;
    auto state = std::make_unique<AppState>(std::move(made));
    AppState &a = *state;
    record({ !a.dictationEnabled(), fixture.registrations.isEmpty() });

    a.setDictationEnabled(!a.dictationEnabled());
    record({ a.dictationEnabled(), fixture.isRegistered(), availabilityIdle(a), !a.error() });
    record({ availabilityFreshlyEnabled(suite.store) });

    const DictationHotKey::Callback oldPress = fixture.onPress();
    const DictationHotKey::Callback oldRelease = fixture.onRelease();
    a.setDictationEnabled(!a.dictationEnabled());
    record({ !a.dictationEnabled(), !fixture.isRegistered() });
    record({ !availabilityFreshlyEnabled(suite.store) });

    a.shortcutPressed();
    a.startFromMenu();
    a.start(std::nullopt, std::nullopt);
    a.toggleDictation();
    availabilityCallKept(oldPress, oldRelease);
    co_await availabilitySettle(options.pause);
    record({ availabilityIdle(a), !a.error() });

    a.beginShortcutRecording();
    a.setShortcut(middle);
    a.beginShortcutRecording();
    a.endShortcutRecording();
    a.refreshSystemStatus();
    co_await a.prepareMicrophone();
    record({ !a.dictationEnabled(), !fixture.isRegistered(), fixture.registrations.size() == 1 });
    record({ Preferences(suite.store).shortcut() == middle });

    a.setDictationEnabled(true);
    record({ !fixture.registrations.isEmpty() && fixture.registrations.last() == middle, availabilityIdle(a) });

    availabilityCallKept(oldPress, oldRelease);
    co_await availabilitySettle(options.pause);
    record({ availabilityIdle(a), !a.error() });

    a.beginShortcutRecording();
    record({ !fixture.isRegistered() });
    a.endShortcutRecording();
    record({ a.dictationEnabled(), fixture.isRegistered() });

    fixture.rejectedShortcut = Shortcut::fallback();
    a.setShortcut(Shortcut::fallback());
    record({ a.dictationEnabled(), fixture.isRegistered(), preferences->shortcut() == middle, a.error().has_value() });

    a.setDictationEnabled(false);
    fixture.rejectedShortcut = middle;
    a.setDictationEnabled(true);
    record({ !a.dictationEnabled(), !fixture.isRegistered(), a.error().has_value() });

    fixture.rejectedShortcut.reset();
    a.setDictationEnabled(true);
    record({ a.dictationEnabled(), fixture.isRegistered(), availabilityIdle(a), !a.error() });

    {
        FixtureHotKey rendererFixture;
        Preferences inMemory;
        AppState::Options renderer;
        renderer.activateServices = false;
        renderer.preferences = &inMemory;
        renderer.hotKey = &rendererFixture;
        renderer.defaults = options.standard;
        renderer.readsPermissions = false;
        AppState second(std::move(renderer));
        second.setDictationEnabled(false);
        second.setDictationEnabled(true);
        second.refreshSystemStatus();
        co_await second.prepareMicrophone();
        second.shutdown();
        record({ rendererFixture.registrations.isEmpty() });
    }

    record({ availabilityShutdownReturnsAtOnce() });

    bool passed = true;
    for (const JSONValue &value : std::as_const(checks))
        passed = passed && value.boolean().value_or(false);
    const JSONValue::Object report {
        { u"passed"_s, JSONValue(passed) },
        { u"checks"_s, JSONValue(checks) },
        { u"count"_s, JSONValue(int(checks.size())) },
    };
    a.shutdown();
    state.reset();
    preferences.reset();
    suite.remove();
    co_return JSONValue::Object(report);
}

QCoro::Task<int> runToReport(QString reportPath, Options options, std::FILE *err)
{
    const JSONValue::Object report = co_await run(std::move(options));
    if (const std::optional<QString> failure = EntryChecks::writeReport(report, reportPath)) {
        std::fprintf(err, "Dictation availability check failed: %s\n", failure->toUtf8().constData());
        co_return 1;
    }
    co_return report.value(u"passed"_s).boolean().value_or(false) ? 0 : 1;
}

} // namespace quenby::DictationAvailabilityCheck
