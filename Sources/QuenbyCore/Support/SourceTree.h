#pragma once

#include <QString>

namespace quenby::SourceTree {

// The root of the source tree this program was built from, as it was at build time. Files
// kept in the tree (the runtime catalogue, fonts, icons) are found there by a development
// build run from its build folder; on any other machine the folder does not exist.
[[nodiscard]] QString root();

} // namespace quenby::SourceTree
