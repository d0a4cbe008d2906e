#pragma once

#include "Library/McpCatalogField.h"
#include "Library/McpDraft.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

class JSONValue;

// One version of a catalog server as the registry publishes it: where it can be reached
// (remotes), the packages it can be run from, and the inputs each asks for. Lists keep the
// order of the registry's arrays.
struct McpCatalogServer
{
    struct Remote
    {
        // None unless "type" and "url" are strings; header inputs that don't read are skipped.
        [[nodiscard]] static std::optional<Remote> fromJSON(const JSONValue &object);

        bool operator==(const Remote &) const = default;

        QString transport;
        QString url;
        QList<McpCatalogField> headers;
    };

    struct Package
    {
        // None unless "registryType" is "npm" or "pypi" and "identifier" and "version" are
        // strings.
        [[nodiscard]] static std::optional<Package> fromJSON(const JSONValue &object);

        bool operator==(const Package &) const = default;

        McpDraft::Kind kind = McpDraft::Kind::npm;
        QString identifier;
        QString version;
        QList<McpCatalogField> env;
        QList<McpCatalogField> arguments;
    };

    // None unless "name" and "version" are strings.
    [[nodiscard]] static std::optional<McpCatalogServer> fromJSON(const JSONValue &object);

    // The first remote that can be reached from an agent's machine: streamable HTTP or
    // server-sent events, at an https address. Others stay listed but are never chosen.
    [[nodiscard]] std::optional<Remote> remote() const;
    // The first package of that kind.
    [[nodiscard]] std::optional<Package> package(McpDraft::Kind kind) const;

    bool operator==(const McpCatalogServer &) const = default;

    QString name;
    QString version;
    QList<Remote> remotes;
    QList<Package> packages;
    std::optional<QString> website;
    std::optional<QString> about;
    // Identifiers of the packages of other registries (container images, .NET, Rust...),
    // which agents' machines can't run; shown to explain why.
    QStringList otherPackages;
};

} // namespace quenby
