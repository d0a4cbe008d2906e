#pragma once

#include "Library/McpCatalogPage.h"

#include <QMap>
#include <QString>

#include <optional>

namespace quenby::Marketplace {

// The number of servers per category among a catalog page's matches, for the Connections
// storefront's category shelves. None when the page lists no categories. `fromServerID` turns
// the catalog's category id into the storefront's category (ConnectionCategory by its
// serverID); ids it does not know are skipped, and a category listed twice keeps its later
// count. Pure; safe on any thread.
template<typename Category, typename FromServerID>
[[nodiscard]] std::optional<QMap<Category, qint64>> serverCounts(const McpCatalogPage &page, FromServerID fromServerID)
{
    if (page.categories.isEmpty())
        return std::nullopt;
    QMap<Category, qint64> counts;
    for (const McpCatalogPage::CategoryCount &listed : page.categories) {
        if (const std::optional<Category> category = fromServerID(listed.id))
            counts.insert(*category, listed.count);
    }
    return counts;
}

} // namespace quenby::Marketplace
