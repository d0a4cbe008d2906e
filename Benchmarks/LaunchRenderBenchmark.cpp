// The renders' one writer from the end of the settle to the file, for 1440 by 900 windows:
// the shell ground holding a grid of words, and the whole sample window (sidebar, title bar
// and the agents page over a seeded platform). Each is settled once, then each iteration
// takes its picture at twice its points, encodes it as PNG and writes it atomically. The peak
// bytes one write hands out are a counter beside the time.
#include "CountingAllocator.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ShellGround.h"

#include "Quenby/Shell/SampleShellPlatform.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::bench::CountingAllocator;

namespace {

// A window with enough words on it that the PNG's compression has real work.
struct LaunchRenderBench
{
    ShellGround window;

    LaunchRenderBench()
    {
        auto *grid = new QGridLayout(&window);
        for (int row = 0; row < 30; ++row)
            for (int column = 0; column < 6; ++column)
                grid->addWidget(new QLabel(u"Agent %1 · row %2"_s.arg(column).arg(row), &window), row, column);
        LaunchRender::show(window, LaunchRender::defaultWindow, std::chrono::milliseconds(0));
    }
};

// Picture, PNG and file of the settled `window`, once per iteration, then once more counted.
void launchRenderMeasureWrites(benchmark::State &state, QWidget &window)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"window.png"_s);
    for (auto _ : state) {
        const std::optional<QString> failure = LaunchRender::writeFile(LaunchRender::capture(window), path);
        if (failure) {
            state.SkipWithError(qPrintable(*failure));
            return;
        }
    }
    if (CountingAllocator::available()) {
        CountingAllocator::start();
        const std::optional<QString> failure = LaunchRender::writeFile(LaunchRender::capture(window), path);
        CountingAllocator::stop();
        benchmark::DoNotOptimize(failure);
        state.counters["peak_kib"] = double(CountingAllocator::peak()) / 1024.0;
    }
    state.counters["file_kib"] = double(QFileInfo(path).size()) / 1024.0;
}

void LaunchRenderWriteWindow(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    LaunchRenderBench bench;
    launchRenderMeasureWrites(state, bench.window);
}
BENCHMARK(LaunchRenderWriteWindow)->Unit(benchmark::kMillisecond);

void LaunchRenderWriteSampleShell(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    PlatformModel platform;
    quenby::test::fillSamplePlatform(platform);
    SampleShell sample({ .section = AppSection::of(AppSection::Page::platformAgents),
        .platform = &platform,
        .plan = R"({"plan":"pro","credits":{"left":0.82}})"_ba });
    LaunchRender::show(sample.view(), LaunchRender::defaultWindow, LaunchRender::windowSettle);
    launchRenderMeasureWrites(state, sample.view());
    sample.finish();
}
BENCHMARK(LaunchRenderWriteSampleShell)->Unit(benchmark::kMillisecond);

} // namespace
