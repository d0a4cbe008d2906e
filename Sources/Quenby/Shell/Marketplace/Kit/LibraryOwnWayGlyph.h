#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QStringView>

namespace quenby {

// The glyph of each way to add an item of one's own, by the way's id; a plus for an id it
// does not know.
namespace LibraryOwnWayGlyph {

[[nodiscard]] KitGlyph of(QStringView id);

} // namespace LibraryOwnWayGlyph
} // namespace quenby
