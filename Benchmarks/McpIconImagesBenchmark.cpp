// Catalog server icons as the store decodes them, against a whole decode of the same bytes.
//   ScaledIconDecode: McpIconImages::decode, which reads at most 128 pixels on the long side
//     (JPEG decodes at a fraction, PNG scales line by line, SVG is drawn small; WebP must
//     decode whole and is scaled after).
//   FullIconDecode: QImage::fromData, the whole picture at its own size.
//   Each reports the time of one decode and, measured once, the peak of the bytes the
//   allocator handed out during it (peak_kib) and the pixels kept (kept_kib).
//   StoredIconsMemory: 1,000 servers' icons read through the store from the fake platform,
//   decoded and kept: what the store holds for them (pictures, the cache's bytes, the maps).
#include "Shell/Models/McpIconImages.h"

#include "CountingAllocator.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QBuffer>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

using namespace quenby;
using namespace quenby::bench;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class IconFormat { png, jpeg, webp, svg };

// An icon with some texture, so the encoders have real work: a radial gradient badge with a
// ring and stripes on a clear ground (opaque for JPEG).
QByteArray benchmarkIconBytes(IconFormat format, int side)
{
    if (format == IconFormat::svg) {
        return u"<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%1' viewBox='0 0 64 64'>"
               "<rect x='3' y='3' width='58' height='58' rx='14' fill='#2a5fa8'/>"
               "<rect x='8' y='8' width='30' height='30' rx='8' fill='#4a90e2' opacity='0.6'/>"
               "<circle cx='32' cy='32' r='15' fill='none' stroke='#fff' stroke-width='5'/>"
               "<path d='M10 50 L54 14' stroke='#f5c542' stroke-width='3'/></svg>"_s.arg(side)
                   .toUtf8();
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(format == IconFormat::jpeg ? QColor(Qt::white) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(side * 0.4, side * 0.35), side * 0.7);
    gradient.setColorAt(0, QColor(74, 144, 226));
    gradient.setColorAt(1, QColor(27, 58, 107));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9), side * 0.22, side * 0.22);
    painter.setPen(QPen(QColor(245, 197, 66), side * 0.015));
    for (int i = 0; i < 24; ++i)
        painter.drawLine(QPointF(side * 0.1, side * (0.1 + i * 0.035)), QPointF(side * 0.9, side * (0.2 + i * 0.03)));
    painter.setPen(QPen(Qt::white, side * 0.08));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.23, side * 0.23);
    painter.end();
    const char *const writers[] = { "PNG", "JPEG", "WEBP" };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, writers[int(format)]);
    return bytes;
}

// The peak bytes handed out while `decode` runs once, and the bytes its picture keeps.
template<typename Decode> void measureIconDecode(benchmark::State &state, const Decode &decode)
{
    if (!CountingAllocator::available())
        return;
    CountingAllocator::start();
    std::int64_t kept = 0;
    {
        const QImage picture = decode();
        kept = CountingAllocator::current();
        CountingAllocator::stop();
        state.counters["pixels"] = double(picture.width()) * picture.height();
    }
    state.counters["peak_kib"] = double(CountingAllocator::peak()) / 1024.0;
    state.counters["kept_kib"] = double(kept) / 1024.0;
}

void ScaledIconDecode(benchmark::State &state, IconFormat format)
{
    const QByteArray bytes = benchmarkIconBytes(format, int(state.range(0)));
    // Sets the icon allocation limit, as the store's first decode would.
    Q_UNUSED(McpIconImages::decodePool());
    const auto decode = [&bytes] { return McpIconImages::decode(bytes).value_or(QImage()); };
    measureIconDecode(state, decode);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode());
    state.counters["file_kib"] = double(bytes.size()) / 1024.0;
}

void FullIconDecode(benchmark::State &state, IconFormat format)
{
    const QByteArray bytes = benchmarkIconBytes(format, int(state.range(0)));
    const auto decode = [&bytes] { return QImage::fromData(bytes); };
    measureIconDecode(state, decode);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode());
    state.counters["file_kib"] = double(bytes.size()) / 1024.0;
}

BENCHMARK_CAPTURE(ScaledIconDecode, png, IconFormat::png)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullIconDecode, png, IconFormat::png)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaledIconDecode, jpeg, IconFormat::jpeg)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullIconDecode, jpeg, IconFormat::jpeg)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaledIconDecode, webp, IconFormat::webp)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullIconDecode, webp, IconFormat::webp)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaledIconDecode, svg, IconFormat::svg)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullIconDecode, svg, IconFormat::svg)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

void StoredIconsMemory(benchmark::State &state)
{
    if (!CountingAllocator::available()) {
        state.SkipWithError("allocation counting is off in sanitizer builds");
        return;
    }
    const int count = int(state.range(0));
    test::FakePlatform platform;
    test::FakeMcpCatalogArea &catalog = platform.area<test::FakeMcpCatalogArea>();
    const QByteArray bytes = benchmarkIconBytes(IconFormat::png, 512);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(u"io.example/server-%1"_s.arg(i));
        catalog.putIcon(names.constLast(), bytes);
    }
    McpIconImages &images = McpIconImages::shared();
    std::int64_t held = 0;
    for (auto _ : state) {
        images.resetForTests();
        images.use(CloudHTTPClient(platform.origin(), []() -> QCoro::Task<QString> { co_return u"token"_s; }));
        CountingAllocator::start();
        for (const QString &name : std::as_const(names))
            images.load(name);
        const bool all = test::spinFor([&] { return images.images().size() == count; }, std::chrono::seconds(120));
        const std::int64_t withIcons = CountingAllocator::current();
        // What the store gives back when emptied is what it held for the icons; the fake's
        // own records of the requests stay and are left out.
        images.resetForTests();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        held = withIcons - CountingAllocator::current();
        CountingAllocator::stop();
        if (!all)
            state.SkipWithError("not every icon arrived");
    }
    state.counters["icons"] = count;
    state.counters["held_mib"] = double(held) / (1024.0 * 1024.0);
    state.counters["per_icon_kib"] = double(held) / 1024.0 / count;
    state.counters["file_kib"] = double(bytes.size()) / 1024.0;
}
BENCHMARK(StoredIconsMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
