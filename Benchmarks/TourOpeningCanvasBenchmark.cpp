// One redraw of the first-run opening over the sheet's 600 x 520 points, the work done on every
// tick of its timeline: about 8,700 cells into batched paths, then a fixed number of fills.
// Measured at a frame with the field at full strength and the opening half grown (the most cells
// and the dithered edge), and at the landing (dust and the figure), on a 2x picture.
#include "Onboarding/TourOpeningCanvas.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace quenby;

namespace {

void TourOpeningCanvasRedraw(benchmark::State &state)
{
    const double t = double(state.range(0)) / 100;
    const TourOpening::Frame frame = TourOpening::frame(t, 600, 520, false);
    QImage picture(1200, 1040, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        TourOpeningCanvas::paint(painter, frame, t, QSizeF(600, 520));
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(TourOpeningCanvasRedraw)->Arg(175)->Arg(285)->Unit(benchmark::kMillisecond);

} // namespace
