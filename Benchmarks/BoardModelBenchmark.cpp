// The main thread's time for one click on a card of a board of 400 cards: the card is selected
// alone and brought to the front, which runs the layout through the board's edit pipeline (the
// save state's diff, the shown layout, the layout and the unsaved edits written to the store,
// the save wait restarted). The clicked card is the bottom one every time, so every click
// really moves it.
#include "Shell/Board/BoardModel.h"

#include "Board/BoardSync.h"

#include "Support/VirtualTime.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

BoardLayout seededCards(int count)
{
    BoardLayout layout;
    for (int n = 0; n < count; ++n) {
        const double x = (n % 20) * 440.0;
        const double y = (n / 20) * 228.0;
        layout.cards.append(BoardCard { .id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42),
            .kind = u"agent"_s,
            .agent = QStringLiteral("agt-%1").arg(n + 1, 12, 16, QLatin1Char('0')),
            .frame = { x, y, 400, 188 },
            .extra = {} });
    }
    return layout;
}

void ClickACardOfABigBoard(benchmark::State &state)
{
    test::VirtualTime time;
    BoardModel board(u"brd-00000000be01"_s, nullptr, BoardStorage(), BoardWrites::recorded(),
        BoardModel::Services { .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &time.clock()),
            .timers = [&time] { return time.timer(); } });
    board.received(PlatformBoard(board.id(), u"Big"_s, 0, seededCards(int(state.range(0))), 1), time.clock().now());
    for (auto _ : state)
        board.select(board.layout().cards.first().id, false);
    benchmark::DoNotOptimize(board.sync().pending());
    state.counters["cards"] = double(board.layout().cards.size());
}
BENCHMARK(ClickACardOfABigBoard)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
