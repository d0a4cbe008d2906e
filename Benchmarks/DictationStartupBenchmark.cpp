// From the press to the first audio: the state owner's own figure (startupMilliseconds) for a
// plain dictation, measured from the moment the start is accepted until the microphone hands
// over its first samples. The microphone is the real PulseAudio capture, against a private
// PulseAudio server whose default source is a 440 Hz sine; the dictation service is the fake
// platform's on 127.0.0.1, for an account signed in with a 48-character token. Two cases: the
// input prepared beforehand (as the owner keeps it between sessions) and cold (a capture that
// has never opened it), each on the planted sine and on a line input that answers in small
// fragments. Each iteration is a new owner and capture, so nothing of one start stays warm for
// the next; the time is the owner's figure (manual time), with the median over the iterations
// as a counter.
#include "Dictation/AppState.h"
#include "Dictation/Capture/AudioCapture.h"
#include "Dictation/Capture/MicrophoneStatus.h"
#include "Dictation/Preferences.h"
#include "Fakes/Platform/FakeDictationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/PulseAudioServer.h"
#include "Support/RunTask.h"

#include "DictationClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int startupRounds = 15;

// One sound server and one fake platform for every round, made on the first use.
struct StartupBench
{
    // An input that hands over audio as soon as a client asks for it in small fragments, as
    // a sound card's microphone does: a copy of a null output's monitor (the planted sine
    // posts two-second blocks, so a start on it waits for the next block).
    static constexpr auto lineInput = "larkwell_bench_line";

    test::PulseAudioServer sound;
    test::FakePlatform platform;
    test::FakeDictationArea &area = platform.area<test::FakeDictationArea>();
    bool soundUp = false;
    bool lineUp = false;

    StartupBench()
    {
        if (!test::PulseAudioServer::unavailable().isEmpty())
            return;
        sound.start();
        soundUp = sound.running();
        if (soundUp) {
            lineUp = sound.loadModule(u"module-null-sink"_s, u"sink_name=larkwell_bench_out"_s).has_value()
                && sound
                       .loadModule(u"module-remap-source"_s,
                           u"source_name=%1 master=larkwell_bench_out.monitor "
                           u"source_properties=device.description=Bench"_s.arg(QLatin1StringView(lineInput)))
                       .has_value();
        }
    }

    // Made on the first use; ended with the application, before the statics go, so the sound
    // server stops with the program.
    static StartupBench &shared()
    {
        static StartupBench *bench = [] {
            qAddPostRoutine([] { delete bench; });
            return new StartupBench;
        }();
        return *bench;
    }
};

// The owner's figure for one start; none when no audio came.
std::optional<double> startupOnce(StartupBench &bench, bool prepared, const QString &uid)
{
    const MicrophoneStatus::Source source { bench.sound.address(), nullptr };
    AudioCapture::Dependencies dependencies;
    dependencies.source = source;
    auto audio = std::make_shared<AudioCapture>(std::move(dependencies));
    if (prepared)
        test::runTask(audio->prepare(uid));

    Preferences preferences;
    preferences.setDictationEnabled(true);
    preferences.setMicrophoneUID(uid);
    AppState::Options options;
    options.activateShortcuts = false;
    options.preferences = &preferences;
    options.shortcutsPermitted = true;
    options.readsPermissions = false;
    options.audio = audio;
    options.dictation = std::make_shared<DictationClient>();
    const QString address = bench.platform.origin().toString();
    options.account.signedIn = [] { return true; };
    options.account.address = [address] { return address; };
    options.account.accessToken = []() -> QCoro::Task<QString> { co_return QString(48, u't'); };
    AppState state(std::move(options));
    // As the application asks the sound server at each start.
    state.setMicrophoneQueries({ [source] { return MicrophoneStatus::available(source); },
        [source](const QString &uid) { return MicrophoneStatus::current(uid, source); } });

    state.startPlain();
    const bool heard = test::spinFor([&state] { return state.startupMilliseconds().has_value(); });
    const std::optional<double> figure = heard ? state.startupMilliseconds() : std::nullopt;
    state.cancel();
    test::spinFor([&state] { return state.phase() == CaptureGate::Phase::idle; });
    audio->shutdown();
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
    return figure;
}

void DictationPressToFirstAudio(benchmark::State &state)
{
    StartupBench &bench = StartupBench::shared();
    if (!bench.soundUp) {
        state.SkipWithError("no private PulseAudio server (pulseaudio and pactl are in scripts/install-deps)");
        return;
    }
    const bool prepared = state.range(0) != 0;
    const bool line = state.range(1) != 0;
    if (line && !bench.lineUp) {
        state.SkipWithError("the sound server refused the line input's modules");
        return;
    }
    // "" is the server's default source, the sine.
    const QString uid = line ? QString::fromLatin1(StartupBench::lineInput) : QString();
    // The sound server wakes an input the first time anyone records it (near two seconds
    // for the line): that is the server's, not the start's, so one start goes uncounted.
    (void)startupOnce(bench, prepared, uid);
    std::vector<double> figures;
    for (auto _ : state) {
        const std::optional<double> figure = startupOnce(bench, prepared, uid);
        if (!figure) {
            state.SkipWithError("the microphone gave no audio");
            return;
        }
        figures.push_back(*figure);
        state.SetIterationTime(*figure / 1000);
    }
    std::sort(figures.begin(), figures.end());
    state.counters["median_ms"] = figures[figures.size() / 2];
    state.counters["min_ms"] = figures.front();
    state.counters["max_ms"] = figures.back();
    state.SetLabel(std::string(prepared ? "prepared" : "cold") + (line ? ", line input" : ", sine source"));
}

} // namespace

// Arguments: prepared (1) or cold (0); the line input (1) or the planted sine (0).
BENCHMARK(DictationPressToFirstAudio)
    ->Args({ 1, 0 })
    ->Args({ 0, 0 })
    ->Args({ 1, 1 })
    ->Args({ 0, 1 })
    ->Iterations(startupRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
