#pragma once

#include "Board/BoardCardState.h"

#include <QString>

namespace quenby {

// The words and the glyph of an agent's place, wherever a place is shown.
namespace PlaceLabel {

enum class Glyph { cloud, mac, moving, none };

// A label written all in capitals (with at least one letter) reads in title case, word by
// word at single spaces: CLOUD reads Cloud, M2 MAX reads M2 Max. Any other text, one without
// letters included, is the person's own writing and comes back unchanged.
[[nodiscard]] QString words(const QString &label);
// One glyph per place tone of a board card; an unknown place has none.
[[nodiscard]] Glyph glyph(BoardCardState::PlaceTone tone);

} // namespace PlaceLabel
} // namespace quenby
