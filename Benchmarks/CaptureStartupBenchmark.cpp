// The microphone start-up check's figure: first_buffer_ms of the check's two ways (the sound
// server measured directly: fresh starts and resumes after a pause; and the capture dictation
// uses), ten runs each, set against the time `pacat --record` takes from its start to its
// first byte of audio from the same source. The source is a line input (a copy of a null
// output's monitor) made the server's default, on a private PulseAudio server: it answers in
// small fragments as a sound card's microphone does. The plain way's pauses between its steps
// run a tenth as long (they are not part of its figure); the production way keeps its own, so
// the capture has prepared its input again (0.5 s after each stop) before the next start, as
// between two dictations. Counters: median and worst of each, and the medians' ratios to pacat.
#include "Dictation/Renders/CaptureStartupCheck.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/PulseAudioServer.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int captureStartupRuns = 10;
constexpr auto captureStartupLine = "larkwell_startup_line";

Sleep captureStartupTenth()
{
    return [](std::chrono::milliseconds duration, std::stop_token stop) {
        return pauseFor(duration / 10, std::move(stop));
    };
}

void captureStartupFigures(benchmark::State &state, const char *name, std::vector<double> figures)
{
    if (figures.empty())
        return;
    std::sort(figures.begin(), figures.end());
    state.counters[std::string(name) + "_median_ms"] = figures[figures.size() / 2];
    state.counters[std::string(name) + "_worst_ms"] = figures.back();
}

void CaptureStartupFirstBuffer(benchmark::State &state)
{
    if (!test::PulseAudioServer::unavailable().isEmpty()) {
        state.SkipWithError("no private PulseAudio server (pulseaudio and pactl are in scripts/install-deps)");
        return;
    }
    test::PulseAudioServer sound;
    sound.start();
    const bool line = sound.running()
        && sound.loadModule(u"module-null-sink"_s, u"sink_name=larkwell_startup_out"_s).has_value()
        && sound
               .loadModule(u"module-remap-source"_s,
                   u"source_name=%1 master=larkwell_startup_out.monitor"_s.arg(QLatin1StringView(captureStartupLine)))
               .has_value()
        && sound.setDefaultSource(QString::fromLatin1(captureStartupLine));
    if (!line) {
        state.SkipWithError("the sound server refused the line input");
        return;
    }
    test::TempDir folder;
    const QString report = folder.filePath(u"report.json"_s);
    const CaptureStartupCheck::Options options { .sound = { sound.address() },
        .defaults = std::make_shared<MemoryDefaultsStore>(),
        .pause = captureStartupTenth() };
    std::vector<double> fresh;
    std::vector<double> resume;
    std::vector<double> production;
    std::vector<double> pacat;
    // The server wakes an input the first time anyone records it: one run goes uncounted.
    (void)test::runTask(CaptureStartupCheck::run(report, options), std::chrono::seconds(120));
    for (auto _ : state) {
        QElapsedTimer all;
        all.start();
        for (int run = 0; run < captureStartupRuns; ++run) {
            const auto measured = [&report](bool ok) {
                QFile file(report);
                if (!ok || !file.open(QIODevice::ReadOnly))
                    return QJsonArray();
                return QJsonDocument::fromJson(file.readAll()).object().value(u"measurements"_s).toArray();
            };
            for (const QJsonValue &m :
                measured(test::runTask(CaptureStartupCheck::run(report, options), std::chrono::seconds(120)) == 0)) {
                const double ms = m.toObject().value(u"first_buffer_ms"_s).toDouble();
                (m.toObject().value(u"mode"_s).toString() == u"fresh"_s ? fresh : resume).push_back(ms);
            }
            CaptureStartupCheck::Options realPauses = options;
            realPauses.pause = {};
            for (const QJsonValue &m : measured(
                     test::runTask(CaptureStartupCheck::runProduction(report, realPauses), std::chrono::seconds(120))
                     == 0))
                production.push_back(m.toObject().value(u"first_buffer_ms"_s).toDouble());

            QProcess recorder;
            recorder.setProcessEnvironment(sound.clientEnvironment());
            QElapsedTimer clock;
            clock.start();
            recorder.start(u"pacat"_s, { u"--record"_s, u"--server"_s, sound.address() });
            if (recorder.waitForReadyRead(5000))
                pacat.push_back(double(clock.nsecsElapsed()) / 1e6);
            recorder.kill();
            recorder.waitForFinished(3000);
        }
        state.SetIterationTime(double(all.nsecsElapsed()) / 1e9);
    }
    captureStartupFigures(state, "plain_fresh", fresh);
    captureStartupFigures(state, "plain_resume", resume);
    captureStartupFigures(state, "production", production);
    captureStartupFigures(state, "pacat", pacat);
    if (!pacat.empty() && !production.empty()) {
        std::sort(pacat.begin(), pacat.end());
        std::sort(production.begin(), production.end());
        std::sort(fresh.begin(), fresh.end());
        state.counters["production_to_pacat"] = production[production.size() / 2] / pacat[pacat.size() / 2];
        if (!fresh.empty())
            state.counters["plain_fresh_to_pacat"] = fresh[fresh.size() / 2] / pacat[pacat.size() / 2];
    }
}

} // namespace

BENCHMARK(CaptureStartupFirstBuffer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
