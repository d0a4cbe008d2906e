#pragma once

#include "Board/BoardEdge.h"

#include <QList>
#include <QString>

#include <functional>

namespace quenby {

// The lines of the benchmarks' boards of cards laid in rows of 20, the agent of card n being
// agent(n): neighbours in a row, then the card below, `count` lines in all, the first `far`
// of them crossing the whole board (a card of the left column to one of the right column on
// the mirrored row, and a card of the top row to one of the bottom row on the mirrored column,
// taken in turn; every other one dashed). Cards for which `isAgent` says no have no lines.
namespace BoardBenchLines {

[[nodiscard]] QString agent(int card);
[[nodiscard]] QList<BoardEdge> edges(int count, int far, const std::function<bool(int)> &isAgent);

} // namespace BoardBenchLines
} // namespace quenby
