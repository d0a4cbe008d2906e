// The renders' one writer from the end of the settle to the file, for the largest page it
// draws: the whole kit gallery, 1440 points wide and as tall as its eight sections, settled
// once in the light look with every animation ended; then each iteration takes its picture at
// twice its points, encodes it as PNG and writes it atomically. The peak bytes one write hands
// out and the picture's size are counters beside the time.
#include "CountingAllocator.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitGallery.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Renders/LaunchRender.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::bench::CountingAllocator;

namespace {

void KitGalleryWritePage(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const ScopedAppearance pinned(Appearance::light);
    const KitMotion::Pin still(false);
    KitGallery gallery;
    LaunchRender::show(gallery, std::nullopt, std::chrono::milliseconds(0));
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"kit.png"_s);
    QSize pixels;
    // Where the time goes, step by step: drawing the page, encoding it, writing the file.
    using Clock = std::chrono::steady_clock;
    Clock::duration drawing {}, encoding {}, writing {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const QImage picture = LaunchRender::capture(gallery);
        const Clock::time_point drawn = Clock::now();
        const std::optional<QByteArray> png = LaunchRender::encode(picture);
        const Clock::time_point encoded = Clock::now();
        if (!png) {
            state.SkipWithError("no PNG");
            return;
        }
        const std::optional<QString> failure = LaunchRender::save(*png, path);
        writing += Clock::now() - encoded;
        encoding += encoded - drawn;
        drawing += drawn - start;
        pixels = picture.size();
        if (failure) {
            state.SkipWithError(qPrintable(*failure));
            return;
        }
    }
    const auto share = [&state](Clock::duration spent) {
        return std::chrono::duration<double, std::milli>(spent).count()
            / double(std::max<int64_t>(state.iterations(), 1));
    };
    state.counters["draw_ms"] = share(drawing);
    state.counters["encode_ms"] = share(encoding);
    state.counters["write_ms"] = share(writing);
    if (CountingAllocator::available()) {
        CountingAllocator::start();
        const std::optional<QString> failure = LaunchRender::writeFile(LaunchRender::capture(gallery), path);
        CountingAllocator::stop();
        benchmark::DoNotOptimize(failure);
        state.counters["peak_kib"] = double(CountingAllocator::peak()) / 1024.0;
    }
    state.counters["file_kib"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["width_px"] = pixels.width();
    state.counters["height_px"] = pixels.height();
}
BENCHMARK(KitGalleryWritePage)->Unit(benchmark::kMillisecond);

} // namespace
