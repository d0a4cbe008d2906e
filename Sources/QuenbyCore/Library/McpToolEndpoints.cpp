/*
 * Builds the two requests for MCP tool lists, sends them through the client handed in and turns
 * the reply bytes into typed results. One asks about a saved connection by its id and accepts an
 * answer without a list; the other posts a server's address, transport and headers and must get a
 * list back. The coroutines take their arguments by value, so these stay alive while a send is
 * suspended.
 */
#include "McpToolEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpConnectionId.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpToolEndpoints {
namespace {

const QString kMcpToolsConnectionsPath = u"/v1/platform/mcps/"_s;
const QString kMcpToolsPreviewPath = u"/v1/platform/catalog/mcp/tools"_s;

} // namespace

std::optional<QString> toolsPath(const QString &connectionId)
{
    const std::optional<QString> segment = McpConnectionId::escaped(connectionId);
    if (!segment)
        return std::nullopt;
    return kMcpToolsConnectionsPath + *segment + u"/tools"_s;
}

QCoro::Task<McpToolsAnswer> mcpTools(CloudHTTPClient client, QString connectionId, bool refresh, std::stop_token stop)
{
    const std::optional<QString> path = toolsPath(connectionId);
    if (!path)
        throw CloudFailure(u"mcp_invalid"_s, std::nullopt);
    // A plain read sends no query at all, not "refresh=0".
    const std::optional<QString> query = refresh ? std::optional(u"refresh=1"_s) : std::nullopt;
    const QByteArray reply = co_await client.send(*path, "GET", std::nullopt, query, {}, false, stop);
    co_return McpToolsAnswer::fromJSON(JSONValue::fromJSON(reply));
}

QCoro::Task<McpToolList> previewTools(
    CloudHTTPClient client, QString url, QString transport, QMap<QString, QString> headers, std::stop_token stop)
{
    JSONValue::Object sentHeaders;
    for (auto header = headers.cbegin(); header != headers.cend(); ++header)
        sentHeaders.insert(header.key(), JSONValue(header.value()));
    const JSONValue::Object body {
        { u"url"_s, JSONValue(url) },
        { u"transport"_s, JSONValue(transport) },
        { u"headers"_s, JSONValue(sentHeaders) },
    };
    const QByteArray reply
        = co_await client.send(kMcpToolsPreviewPath, "POST", JSONValue(body).toJSON(), std::nullopt, {}, false, stop);
    const std::optional<JSONValue::Object> tools = objectMember(JSONValue::fromJSON(reply), u"tools"_s);
    // A missing "tools" object and one McpToolList::fromJSON refuses, such as one without "at",
    // both leave `list` empty and end in the same failure.
    std::optional<McpToolList> list = tools ? McpToolList::fromJSON(*tools) : std::nullopt;
    if (!list)
        throw CloudFailure(u"mcp_invalid"_s, std::nullopt);
    co_return std::move(*list);
}

} // namespace quenby::McpToolEndpoints
