#pragma once

#include "Dictation/AppState.h"
#include "Dictation/Capture/AudioCapture.h"
#include "Fakes/Dictation/FakeCaptureBackend.h"
#include "Fakes/Platform/FakeDictationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/Failure.h"
#include "Support/RunTask.h"
#include "Support/ToneProbe.h"
#include "Support/VirtualTime.h"

#include "DictationClient.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <memory>

namespace quenby::test {

// What a dictation of the state owner talks to, faked: a sound system with a USB input (the
// default), a built-in one and a Bluetooth headset, captured on the test's own thread in
// virtual time; the dictation service on 127.0.0.1; and an account that is signed in with a
// valid token unless the test says otherwise.
class FakeDictationRig
{
public:
    FakeDictationRig()
    {
        backend->devices = {
            FakeCaptureBackend::input(QStringLiteral("usb"), 1),
            FakeCaptureBackend::input(QStringLiteral("internal"), 2, true),
            FakeCaptureBackend::input(QStringLiteral("headset"), 3, false, true),
        };
        backend->defaultUid = QStringLiteral("usb");
        AudioCapture::Dependencies dependencies;
        dependencies.backend = backend;
        dependencies.clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock());
        dependencies.timers = [this] { return time.timer(); };
        dependencies.sleep = [this](std::chrono::milliseconds step, std::stop_token stop) {
            return passTime(&time, step, std::move(stop));
        };
        dependencies.captureThread = QThread::currentThread();
        audio = std::make_shared<AudioCapture>(std::move(dependencies));
        client = std::make_shared<DictationClient>(DictationClient::Timeouts {}, [this] { return time.timer(); });
        address = platform.origin().toString();
    }

    // The capture's queued work reads this rig's clock and timers: it runs before they go.
    ~FakeDictationRig()
    {
        audio->shutdown();
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }
    FakeDictationRig(const FakeDictationRig &) = delete;
    FakeDictationRig &operator=(const FakeDictationRig &) = delete;

    // Hands the microphone, the client, the account and the clock to an owner being made.
    void apply(AppState::Options &options)
    {
        options.audio = audio;
        options.dictation = client;
        options.account.signedIn = [this] { return signedIn; };
        options.account.address = [this] { return address; };
        options.account.accessToken = [this]() -> QCoro::Task<QString> {
            ++tokenReads;
            co_return QString(token);
        };
        options.clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock());
    }

    // The owner reads the chosen input's status from this sound system.
    void attach(AppState &state)
    {
        state.setMicrophoneQueries(
            { [this] { return backend->devices; }, [this](const QString &uid) { return backend->current(uid); } });
    }

    // The record stream the capture has started, once it has.
    [[nodiscard]] std::shared_ptr<FakeCaptureBackend::Stream> recording() const
    {
        const auto stream = backend->live();
        return stream && stream->started ? stream : nullptr;
    }

    // `seconds` of a 440 Hz tone heard by the started stream, in one slice.
    void speak(double seconds)
    {
        const auto stream = recording();
        if (!stream)
            throw std::runtime_error("no stream records");
        CaptureInput::Slice slice;
        slice.format = { 48000, 1 };
        slice.start = spoken;
        const std::vector<float> samples = ToneProbe::sine(440, 48000, std::lround(seconds * 48000), 1);
        slice.samples = QList<float>(samples.cbegin(), samples.cend());
        spoken += seconds;
        stream->events.slice(std::move(slice));
    }

    // The service's record of the latest live session; none before the first.
    [[nodiscard]] std::optional<FakeDictationArea::Session> lastSession() const
    {
        const auto sessions = area.sessions();
        if (sessions.isEmpty())
            return std::nullopt;
        return sessions.last();
    }

    VirtualTime time;
    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    std::shared_ptr<AudioCapture> audio;
    FakePlatform platform;
    FakeDictationArea &area = platform.area<FakeDictationArea>();
    std::shared_ptr<DictationClient> client;
    bool signedIn = true;
    QString address;
    QString token = QString(48, QLatin1Char('t'));
    int tokenReads = 0;

private:
    static QCoro::Task<void> passTime(VirtualTime *time, std::chrono::milliseconds step, std::stop_token stop)
    {
        if (stop.stop_requested())
            throw CancelledError();
        time->advance(step);
        co_return;
    }

    double spoken = 0;
};

} // namespace quenby::test
