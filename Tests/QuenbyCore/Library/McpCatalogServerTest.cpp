/*
 * Feeds JSON text to McpCatalogServer::fromJSON and checks which parts survive as a server. A
 * document without a string name and a string version yields nothing, while a malformed optional
 * part is dropped and the rest is kept. The tests then move from the parsed lists to the lookups
 * package() and remote(), which pick one item out of them. Every test parses its own text, so no
 * state passes between them and their order does not matter.
 */
#include "Library/McpCatalogServer.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

QStringList serverRemoteUrls(const McpCatalogServer &server)
{
    QStringList urls;
    for (const McpCatalogServer::Remote &remote : server.remotes)
        urls.append(remote.url);
    return urls;
}

// Joins kind and identifier, as in "npm:@acme/server-files", so that one list comparison checks
// kind, identifier and order together.
QStringList serverPackageIds(const McpCatalogServer &server)
{
    QStringList ids;
    for (const McpCatalogServer::Package &package : server.packages)
        ids.append(McpDraft::rawValue(package.kind) + u':' + package.identifier);
    return ids;
}

TEST(McpCatalogServerTest, ReadsNameAndVersionOrNothing)
{
    // The rows are a missing name, a numeric version, a missing version, a bare string and null.
    // The number 1 is not converted to "1"; it counts as no version.
    for (const QByteArray &text : { QByteArray(R"({"version":"1"})"), QByteArray(R"({"name":"a/b","version":1})"),
             QByteArray(R"({"name":"a/b"})"), QByteArray(R"("a/b")"), QByteArray("null") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(McpCatalogServer::fromJSON(json(text)), std::nullopt);
    }
    // Here the optional members have the wrong JSON type. Comparing with a server that has just
    // name and version set proves they left nothing behind and did not fail the parse.
    const std::optional<McpCatalogServer> bare = McpCatalogServer::fromJSON(
        json(R"({"name":"a/b","version":"1.0","remotes":{},"packages":"npm","websiteUrl":3,"description":null})"));
    ASSERT_TRUE(bare.has_value());
    McpCatalogServer expected;
    expected.name = u"a/b"_s;
    expected.version = u"1.0"_s;
    EXPECT_EQ(*bare, expected);
}

TEST(McpCatalogServerTest, KeepsRunnablePackagesAndNamesTheOthers)
{
    // The npm entry "@acme/files" has no version, so it lands in neither list, although the oci
    // entry is still named without one. The cargo entry lacks an identifier, another lacks a
    // registryType and the last is no object, so these vanish as well.
    const std::optional<McpCatalogServer> server = McpCatalogServer::fromJSON(json(R"({
        "name": "io.github.acme/files", "version": "2.1.0",
        "websiteUrl": "https://acme.example", "description": "Files over MCP",
        "packages": [
            {"registryType": "oci", "identifier": "ghcr.io/acme/files:2"},
            {"registryType": "npm", "identifier": "@acme/files"},
            {"registryType": "npm", "identifier": "@acme/server-files", "version": "2.1.0",
             "environmentVariables": [{"name": "ROOT", "isRequired": true}, {"name": ""}, 3],
             "packageArguments": [{"type": "positional", "valueHint": "path"}, {"type": "named", "name": "--port", "default": "80"}]},
            {"registryType": "pypi", "identifier": "acme-files", "version": "2.1.0"},
            {"registryType": "nuget", "identifier": "Acme.Files", "version": "2.1.0"},
            {"registryType": "cargo"},
            {"identifier": "no-type", "version": "1"},
            "npm"
        ]})"));
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(serverPackageIds(*server), (QStringList { u"npm:@acme/server-files"_s, u"pypi:acme-files"_s }));
    EXPECT_EQ(server->otherPackages, (QStringList { u"ghcr.io/acme/files:2"_s, u"Acme.Files"_s }));
    EXPECT_EQ(server->website, u"https://acme.example"_s);
    EXPECT_EQ(server->about, u"Files over MCP"_s);

    const McpCatalogServer::Package npm = server->packages[0];
    // Of three variables one is kept: an empty name and the number 3 are both skipped.
    ASSERT_EQ(npm.env.size(), 1);
    EXPECT_EQ(npm.env[0].id(), u"env:ROOT"_s);
    EXPECT_TRUE(npm.env[0].required);
    ASSERT_EQ(npm.arguments.size(), 2);
    // A positional argument has no name of its own, so its valueHint stands in, and named stays
    // false to tell it from a flag such as "--port".
    EXPECT_EQ(npm.arguments[0].name, u"path"_s);
    EXPECT_FALSE(npm.arguments[0].named);
    EXPECT_EQ(npm.arguments[1].kind, McpCatalogField::Kind::argument);
    EXPECT_TRUE(npm.arguments[1].named);

    EXPECT_EQ(server->package(McpDraft::Kind::npm), npm);
    EXPECT_EQ(server->package(McpDraft::Kind::pypi)->identifier, u"acme-files"_s);
    // Kind also has a value for remotes, which no package carries, so the lookup finds nothing.
    EXPECT_EQ(server->package(McpDraft::Kind::remote), std::nullopt);
}

TEST(McpCatalogServerTest, ChoosesTheFirstRemoteOverHttpsThatAgentsCanReach)
{
    struct Case
    {
        QByteArray remotes;
        // Counts the remotes kept by parsing, which can be more than those remote() is willing to
        // choose from.
        int listed;
        std::optional<QString> chosen;
    };
    for (const Case &c : {
             Case { R"([{"type":"sse","url":"http://acme.example/sse"}])", 1, std::nullopt },
             Case { R"([{"type":"sse","url":"http://acme.example/sse"},
                        {"type":"streamable-http","url":"https://acme.example/mcp"}])",
                 2, u"https://acme.example/mcp"_s },
             Case { R"([{"type":"websocket","url":"https://acme.example/ws"},
                        {"type":"sse","url":"https://acme.example/sse"},
                        {"type":"streamable-http","url":"https://acme.example/mcp"}])",
                 3, u"https://acme.example/sse"_s },
             Case { R"([{"type":"streamable-http","url":"HTTPS://acme.example/mcp"}])", 1, std::nullopt },
             Case { R"([{"type":"streamable-http"}, {"url":"https://a.example"}, "https://b.example", 4])", 0,
                 std::nullopt },
         }) {
        SCOPED_TRACE(c.remotes.toStdString());
        const std::optional<McpCatalogServer> server
            = McpCatalogServer::fromJSON(json(R"({"name":"a/b","version":"1","remotes":)" + c.remotes + "}"));
        ASSERT_TRUE(server.has_value());
        EXPECT_EQ(server->remotes.size(), c.listed);
        const std::optional<McpCatalogServer::Remote> remote = server->remote();
        EXPECT_EQ(remote ? std::optional(remote->url) : std::nullopt, c.chosen);
    }
}

TEST(McpCatalogServerTest, RemoteHeadersReadAsHeaderInputs)
{
    const std::optional<McpCatalogServer> server = McpCatalogServer::fromJSON(json(R"({"name":"a/b","version":"1",
        "remotes":[{"type":"streamable-http","url":"https://acme.example/mcp",
                    "headers":[{"name":"Authorization","value":"Bearer {token}","isSecret":true},{"value":"x"},7]}]})"));
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(serverRemoteUrls(*server), QStringList { u"https://acme.example/mcp"_s });
    // The header without a name and the number 7 are dropped, leaving one of three.
    ASSERT_EQ(server->remotes[0].headers.size(), 1);
    const McpCatalogField header = server->remotes[0].headers[0];
    EXPECT_EQ(header.id(), u"header:Authorization"_s);
    EXPECT_TRUE(header.named);
    EXPECT_TRUE(header.secret);
    // The placeholder stays in the text as written; parsing does not fill in {token}.
    EXPECT_EQ(header.format(), u"Bearer {token}"_s);
}

} // namespace
