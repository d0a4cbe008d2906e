#pragma once

#include "Shell/Marketplace/Kit/CardStats.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quenby {

struct McpCatalogEntry;

// The two cards of the Connections storefront, both library cards over a catalog entry: the
// recommended card (its sign-in need as a chip, "Recommended", and a Get pill that reads "In
// your library" once the server is there) and the shelf and results card (its facts as a
// fitting line, a Get pill only for a server that can be added). The Get pill opens the
// server's page like a click on the card; it adds nothing itself.
namespace ExploreCard {

// The facts of a shelf card: where it runs, then its sign-in need; for a server that cannot
// run anywhere, its runs fact alone or else its can't-add line as a warning.
[[nodiscard]] QList<CardStats::Fact> stats(const McpCatalogEntry &entry);
// The recommended card's chip.
[[nodiscard]] QString signInChip(const McpCatalogEntry &entry);

// `owned` is whether the library holds the server; `open` runs on a click and on Get.
[[nodiscard]] QWidget *recommended(const McpCatalogEntry &entry, bool owned, std::function<void()> open);
[[nodiscard]] QWidget *card(const McpCatalogEntry &entry, bool owned, std::function<void()> open);

} // namespace ExploreCard
} // namespace quenby
