// One frame of the working mark, the work done every 16 ms while it animates: 15 small polygon
// fills (9 resting faces, 3 glow overlays, 3 gradient faces of the lifted pod) into a 2x
// picture of the mark's frame. Each iteration draws the next frame time, so the glow and the
// bob go round as they do on screen.
#include "Shell/Kit/KitWorkingMark.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace quenby;

namespace {

void WorkingMarkFrame(benchmark::State &state)
{
    const qreal size = qreal(state.range(0));
    const QSizeF frame = KitWorkingMark::frameSize(size);
    QImage picture((frame * 2).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    double t = 0;
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        KitWorkingMark::mark(painter, QRectF(QPointF(0, 0), frame), t);
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
        t = std::fmod(t + 0.016, 1.2);
    }
}
BENCHMARK(WorkingMarkFrame)->Arg(20)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
