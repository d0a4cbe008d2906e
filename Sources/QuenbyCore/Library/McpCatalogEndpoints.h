#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogPage.h"
#include "Library/McpCatalogServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace quenby {

// The platform's MCP server catalog under "/v1/platform/catalog/mcp": pages of servers with
// category counts, the recommended list, and one version of a server.
//
// Every call is one GET on the ordinary session. Failures of the send path (refusals,
// transport, cancellation) and the JSON reader's DecodingError for a body that is not JSON are
// passed on unchanged; the shape of the JSON fails a call only where said below.
namespace McpCatalogEndpoints {

struct CatalogSlice
{
    QList<McpCatalogEntry> entries;
    std::optional<QString> cursor;
    std::optional<qint64> total;
};

// Longest search text sent, in characters as a person sees them; the rest is cut off.
inline constexpr qsizetype maxSearchCharacters = 100;

// Query: "limit", then "search" only for a non-empty search (sent untrimmed: callers trim),
// "cursor" and "category" when given. Never fails on the answer's shape.
[[nodiscard]] QCoro::Task<McpCatalogPage> catalogPage(CloudHTTPClient client, QString search,
    std::optional<QString> cursor, qint64 limit, std::optional<QString> category, std::stop_token stop = {});
// `catalogPage` without a category, its category counts dropped.
[[nodiscard]] QCoro::Task<CatalogSlice> catalog(
    CloudHTTPClient client, QString search, std::optional<QString> cursor, qint64 limit, std::stop_token stop = {});
// Fails with CloudFailure "invalid_response" unless the answer is an object with an
// "entries" array.
[[nodiscard]] QCoro::Task<QList<McpCatalogEntry>> catalogRecommended(CloudHTTPClient client, std::stop_token stop = {});
// Fails with CloudFailure "catalog_server_not_found" unless the answer holds a "server"
// object that reads.
[[nodiscard]] QCoro::Task<McpCatalogServer> catalogServer(
    CloudHTTPClient client, QString name, QString version, std::stop_token stop = {});

// The icon of a catalog server as the platform serves it (the answer's bytes); none when the
// platform has none ("not_deployed", also a bare 404). Other failures are passed on.
[[nodiscard]] QCoro::Task<std::optional<QByteArray>> catalogIcon(
    CloudHTTPClient client, QString name, std::stop_token stop = {});

} // namespace McpCatalogEndpoints
} // namespace quenby
