/*
 * Reads a registry's JSON into a server record, then answers which remote or package to run it
 * from. Reading is strict at the top and lenient below: a missing name or version refuses the
 * whole server, while a remote, package or input that does not read is dropped and the rest kept.
 * The lists therefore hold entries that are well formed but not necessarily usable; remote applies
 * the transport and address rules only when asked.
 */
#include "McpCatalogServer.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The elements of the array under `key`; anything that is not an array gives none.
JSONValue::Array catalogServerElements(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> list = object.member(key);
    return list ? list->array().value_or(JSONValue::Array()) : JSONValue::Array();
}

QList<McpCatalogField> catalogServerInputs(const JSONValue &object, const QString &key, McpCatalogField::Kind kind)
{
    QList<McpCatalogField> fields;
    for (const JSONValue &element : catalogServerElements(object, key)) {
        if (std::optional<McpCatalogField> field = McpCatalogField::fromJSON(element, kind))
            fields.append(std::move(*field));
    }
    return fields;
}

// Only the registries whose packages agents' machines run.
std::optional<McpDraft::Kind> catalogPackageKind(const std::optional<QString> &registryType)
{
    // The match is exact, so "NPM" gives none. Package::fromJSON and the otherPackages test both
    // rely on this function, which keeps them agreed on what counts as runnable.
    if (registryType == u"npm"_s)
        return McpDraft::Kind::npm;
    if (registryType == u"pypi"_s)
        return McpDraft::Kind::pypi;
    return std::nullopt;
}

} // namespace

std::optional<McpCatalogServer::Remote> McpCatalogServer::Remote::fromJSON(const JSONValue &object)
{
    std::optional<QString> transport = stringMember(object, u"type"_s);
    std::optional<QString> url = stringMember(object, u"url"_s);
    // Only presence is checked here; an unknown transport or a plain http address is still
    // recorded, and remote passes over it later.
    if (!transport || !url)
        return std::nullopt;
    return Remote { std::move(*transport), std::move(*url),
        catalogServerInputs(object, u"headers"_s, McpCatalogField::Kind::header) };
}

std::optional<McpCatalogServer::Package> McpCatalogServer::Package::fromJSON(const JSONValue &object)
{
    const std::optional<McpDraft::Kind> kind = catalogPackageKind(stringMember(object, u"registryType"_s));
    std::optional<QString> identifier = stringMember(object, u"identifier"_s);
    std::optional<QString> version = stringMember(object, u"version"_s);
    if (!kind || !identifier || !version)
        return std::nullopt;
    return Package { *kind, std::move(*identifier), std::move(*version),
        catalogServerInputs(object, u"environmentVariables"_s, McpCatalogField::Kind::env),
        catalogServerInputs(object, u"packageArguments"_s, McpCatalogField::Kind::argument) };
}

std::optional<McpCatalogServer> McpCatalogServer::fromJSON(const JSONValue &object)
{
    std::optional<QString> name = stringMember(object, u"name"_s);
    std::optional<QString> version = stringMember(object, u"version"_s);
    if (!name || !version)
        return std::nullopt;
    McpCatalogServer server;
    server.name = std::move(*name);
    server.version = std::move(*version);
    for (const JSONValue &element : catalogServerElements(object, u"remotes"_s)) {
        if (std::optional<Remote> remote = Remote::fromJSON(element))
            server.remotes.append(std::move(*remote));
    }
    for (const JSONValue &element : catalogServerElements(object, u"packages"_s)) {
        if (std::optional<Package> package = Package::fromJSON(element)) {
            server.packages.append(std::move(*package));
            continue;
        }
        // Package::fromJSON also fails for a runnable registry when a part is missing, so the kind
        // is tested again. An "oci" package with an identifier is listed here, but an "npm" one
        // without a version is dropped, since its registry is not what rules it out.
        const std::optional<QString> registryType = stringMember(element, u"registryType"_s);
        std::optional<QString> identifier = stringMember(element, u"identifier"_s);
        if (registryType && !catalogPackageKind(registryType) && identifier)
            server.otherPackages.append(std::move(*identifier));
    }
    server.website = stringMember(object, u"websiteUrl"_s);
    server.about = stringMember(object, u"description"_s);
    return server;
}

std::optional<McpCatalogServer::Remote> McpCatalogServer::remote() const
{
    for (const Remote &candidate : remotes) {
        const bool reachable = candidate.transport == u"streamable-http"_s || candidate.transport == u"sse"_s;
        if (reachable && candidate.url.startsWith(u"https://"_s))
            return candidate;
    }
    return std::nullopt;
}

std::optional<McpCatalogServer::Package> McpCatalogServer::package(McpDraft::Kind kind) const
{
    for (const Package &candidate : packages) {
        if (candidate.kind == kind)
            return candidate;
    }
    return std::nullopt;
}

} // namespace quenby
