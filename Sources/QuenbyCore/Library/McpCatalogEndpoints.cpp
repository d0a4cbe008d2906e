/*
 * Fetches catalog data from the platform and turns the answers into catalog types. The JSON calls
 * build a query, go through one shared GET helper and hand the parsed answer to the reader of the
 * page or server type. How strictly an answer is checked differs by call: pages take what they
 * get, while the recommended list and the single server throw a CloudFailure when the expected
 * member is unusable. The icon bypasses the helper because its answer is raw bytes.
 */
#include "McpCatalogEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/JSONValue.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpCatalogEndpoints {
namespace {

const QString kMcpCatalogPath = u"/v1/platform/catalog/mcp"_s;

// Takes its arguments by value because a coroutine may go on after the caller's full expression
// has ended, when references to temporaries would dangle. The parser's exception for a bad body
// reaches whoever awaits the task.
QCoro::Task<JSONValue> mcpCatalogGet(
    CloudHTTPClient client, QString path, std::optional<QString> query, std::stop_token stop)
{
    const QByteArray reply
        = co_await client.send(std::move(path), "GET", std::nullopt, std::move(query), {}, false, stop);
    co_return JSONValue::fromJSON(reply);
}

} // namespace

QCoro::Task<McpCatalogPage> catalogPage(CloudHTTPClient client, QString search, std::optional<QString> cursor,
    qint64 limit, std::optional<QString> category, std::stop_token stop)
{
    CloudHTTPClient::QueryItems items { { u"limit"_s, QString::number(limit) } };
    // Cut by characters as a person sees them: a cut inside a surrogate pair would leave
    // text with no UTF-8 form.
    if (!search.isEmpty())
        items.append({ u"search"_s, TextRules::firstCharacters(search, maxSearchCharacters) });
    // Passed on as given, without being read or checked here.
    if (cursor)
        items.append({ u"cursor"_s, *cursor });
    if (category)
        items.append({ u"category"_s, *category });
    const JSONValue answer = co_await mcpCatalogGet(client, kMcpCatalogPath, CloudHTTPClient::query(items), stop);
    co_return McpCatalogPage::fromJSON(answer);
}

QCoro::Task<CatalogSlice> catalog(
    CloudHTTPClient client, QString search, std::optional<QString> cursor, qint64 limit, std::stop_token stop)
{
    // The page is a local of this coroutine, so its parts can be moved into the slice.
    McpCatalogPage page
        = co_await catalogPage(std::move(client), std::move(search), std::move(cursor), limit, std::nullopt, stop);
    co_return CatalogSlice { std::move(page.entries), std::move(page.cursor), page.total };
}

QCoro::Task<QList<McpCatalogEntry>> catalogRecommended(CloudHTTPClient client, std::stop_token stop)
{
    const JSONValue answer = co_await mcpCatalogGet(client, kMcpCatalogPath + u"/recommended"_s, std::nullopt, stop);
    const std::optional<JSONValue> entries = answer.member(u"entries"_s);
    // Checked here because the page reader doesn't fail on shape: without this test a malformed
    // answer could pass for an empty list.
    if (!entries || entries->kind() != JSONValue::Kind::Array)
        throw CloudFailure(u"invalid_response"_s, std::nullopt);
    // Only the entries are wrapped in a new object, so the list is read by the same rules as a
    // normal page and other members of the answer have no effect.
    co_return McpCatalogPage::fromJSON(JSONValue(JSONValue::Object { { u"entries"_s, *entries } })).entries;
}

QCoro::Task<McpCatalogServer> catalogServer(CloudHTTPClient client, QString name, QString version, std::stop_token stop)
{
    // The name goes into the query, so the slash in a name such as “com.supabase/mcp” doesn't
    // become a path separator.
    const QString query = CloudHTTPClient::query({ { u"name"_s, name }, { u"version"_s, version } });
    const JSONValue answer = co_await mcpCatalogGet(client, kMcpCatalogPath + u"/versions"_s, query, stop);
    const std::optional<JSONValue> server = answer.member(u"server"_s);
    // A missing member and a server that doesn't read both end as none, and so in the same failure
    // below.
    std::optional<McpCatalogServer> read = server ? McpCatalogServer::fromJSON(*server) : std::nullopt;
    if (!read)
        throw CloudFailure(u"catalog_server_not_found"_s, std::nullopt);
    // The explicit move is needed: the value inside an optional is not moved by itself on return.
    co_return std::move(*read);
}

QCoro::Task<std::optional<QByteArray>> catalogIcon(CloudHTTPClient client, QString name, std::stop_token stop)
{
    const QString query = CloudHTTPClient::query({ { u"name"_s, name } });
    std::optional<QByteArray> icon;
    try {
        icon = co_await client.send(kMcpCatalogPath + u"/icon"_s, "GET", std::nullopt, query, {}, false, stop);
    } catch (const CloudFailure &failure) {
        // Just this code means “no icon” and leaves the result empty. The bare throw passes any
        // other failure on as the same exception object.
        if (failure.code() != u"not_deployed"_s)
            throw;
    }
    co_return icon;
}

} // namespace quenby::McpCatalogEndpoints
