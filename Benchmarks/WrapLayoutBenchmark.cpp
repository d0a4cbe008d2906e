// The wrapping row layout with many children (a long run of pills or chips). One pass is
// linear in the children: the figures for 250, 500 and 1,000 children should grow in step.
//   Size: the height the layout needs at a width (every child measured once).
//   Place: the children placed into a granted rectangle (measured for breaking and placing).
#include "Shell/Library/WrapLayout.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;

namespace {

class WrapBenchChild final : public QWidget
{
public:
    WrapBenchChild(QSize size, QWidget *parent)
        : QWidget(parent)
        , m_size(size)
    { }
    [[nodiscard]] QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

std::unique_ptr<QWidget> wrapBenchHost(int children)
{
    auto host = std::make_unique<QWidget>();
    auto *layout = new WrapLayout(6, host.get());
    for (int i = 0; i < children; ++i)
        layout->addWidget(new WrapBenchChild(QSize(40 + (i * 37) % 90, 30), host.get()));
    return host;
}

void WrapLayoutSize(benchmark::State &state)
{
    const auto host = wrapBenchHost(int(state.range(0)));
    QLayout *layout = host->layout();
    int width = 600;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout->heightForWidth(width));
        width = width == 600 ? 601 : 600;
    }
    state.SetComplexityN(state.range(0));
}

void WrapLayoutPlace(benchmark::State &state)
{
    const auto host = wrapBenchHost(int(state.range(0)));
    QLayout *layout = host->layout();
    int width = 600;
    for (auto _ : state) {
        layout->setGeometry(QRect(0, 0, width, 4000));
        width = width == 600 ? 601 : 600;
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(WrapLayoutSize)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(WrapLayoutPlace)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN);
