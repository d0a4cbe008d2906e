// One animated frame of the signed-out pods, the work done every 16 ms behind the welcome
// page: a step of every pod towards the focus (with the one lookup of the hot cell) and the
// drawing of the risen and hot pods into a window-sized picture. The pointer moves a little
// each frame and the clock advances 16 ms, so pods keep rising, glowing and settling as on
// screen; the field is warmed for a second first so the picture is as busy as it gets.
#include "Shell/SignedOut/PodField.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace quenby;

namespace {

void SignedOutPodsFrame(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool dark = state.range(2) != 0;
    WorkspaceTheme::setAppearanceOverride(dark ? WorkspaceTheme::Appearance::dark : WorkspaceTheme::Appearance::light);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    PodField field;
    field.layout(QSizeF(size));
    double now = 1000;
    double angle = 0;
    const auto advance = [&] {
        angle += 0.02;
        field.pointer
            = QPointF(size.width() * (0.5 + 0.35 * std::cos(angle)), size.height() * (0.5 + 0.35 * std::sin(angle)));
        field.step(now);
        now += 16;
    };
    for (int frame = 0; frame < 60; ++frame)
        advance();
    for (auto _ : state) {
        advance();
        picture.fill(WorkspaceTheme::background());
        QPainter painter(&picture);
        field.draw(painter, dark);
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["pods"] = double(field.pods().size());
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
BENCHMARK(SignedOutPodsFrame)
    ->Args({ 1440, 900, 0 })
    ->Args({ 1440, 900, 1 })
    ->Args({ 2560, 1440, 0 })
    ->Args({ 2560, 1440, 1 })
    ->Unit(benchmark::kMillisecond);

} // namespace
