#pragma once

#include "Library/McpCatalogEntry.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One page of the catalog's servers, with the key of the next page and the number of servers
// per category among the matches.
struct McpCatalogPage
{
    struct CategoryCount
    {
        bool operator==(const CategoryCount &) const = default;

        // The platform's category key.
        QString id;
        QString name;
        qint64 count = 0;
    };

    // Never fails on the shape of the answer: what does not read is left out, and anything
    // but an object is an empty page. A "total" or "count" that is not a number within the
    // signed 64-bit range (after dropping its fraction) reads as no total, or drops its
    // category.
    [[nodiscard]] static McpCatalogPage fromJSON(const JSONValue &answer);

    bool operator==(const McpCatalogPage &) const = default;

    QList<McpCatalogEntry> entries;
    // The opaque key of the next page.
    std::optional<QString> cursor;
    // How many servers match.
    std::optional<qint64> total;
    QList<CategoryCount> categories;
};

} // namespace quenby
