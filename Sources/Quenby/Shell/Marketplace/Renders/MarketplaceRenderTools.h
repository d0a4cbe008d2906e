#pragma once

#include "Library/McpToolList.h"

#include <QHash>
#include <QString>

namespace quenby {

// Sample tool lists by a catalog server's registry name, for models filled with sample data:
// a connection page over a seeded platform model takes its server's tools from here, since it
// never reads them. Empty when the process starts; renders fill it. Process-wide; main thread.
namespace MarketplaceRenderTools {

[[nodiscard]] QHash<QString, McpToolList> &lists();

// Empties the table (tests).
void reset();

} // namespace MarketplaceRenderTools
} // namespace quenby
