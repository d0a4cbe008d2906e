#pragma once

#include "Library/Marketplace.h"

#include <QLatin1String>
#include <QMap>
#include <QString>

namespace quenby {

// The tab each marketplace page was last left on, for the life of the process; never saved.
// A page opens on its seed's tab, else on the one remembered here, else by what its library
// holds (Marketplace::openingTab), and writes the tab it switches to. Main thread.
namespace MarketplaceMemory {

// The page keys in use.
inline constexpr QLatin1String connections("connections");
inline constexpr QLatin1String skills("skills");

// Page key to the tab last chosen; empty at start.
[[nodiscard]] QMap<QString, Marketplace::Tab> &tabs();

// Forgets every tab (tests).
void reset();

} // namespace MarketplaceMemory
} // namespace quenby
