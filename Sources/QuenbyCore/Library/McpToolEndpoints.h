#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Library/McpToolList.h"
#include "Library/McpToolsAnswer.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace quenby {

// The platform's tool lists: of a saved connection, and of a catalog server before it is
// added (a preview). Both go through the client's send path with no extra headers on the
// ordinary session and pass its failures on unchanged, and the JSON reader's DecodingError
// for a body that is not JSON.
namespace McpToolEndpoints {

// "/v1/platform/mcps/" + the id as one path segment (McpConnectionId::escaped: "a/b" travels
// as "a%2Fb", so it can never reach another route) + "/tools"; none for an id that cannot
// travel.
[[nodiscard]] std::optional<QString> toolsPath(const QString &connectionId);

// GET toolsPath, with the query "refresh=1" when `refresh`. An id toolsPath refuses fails
// with CloudFailure "mcp_invalid" before anything is sent. Never fails on the shape of a JSON
// answer (McpToolsAnswer::fromJSON).
[[nodiscard]] QCoro::Task<McpToolsAnswer> mcpTools(
    CloudHTTPClient client, QString connectionId, bool refresh, std::stop_token stop = {});

// POST "/v1/platform/catalog/mcp/tools" {"url", "transport", "headers": {name: value}}. An
// answer that is not an object whose "tools" object reads as a list fails with CloudFailure
// "mcp_invalid".
[[nodiscard]] QCoro::Task<McpToolList> previewTools(
    CloudHTTPClient client, QString url, QString transport, QMap<QString, QString> headers, std::stop_token stop = {});

} // namespace McpToolEndpoints
} // namespace quenby
