#pragma once

#include "Library/McpDraft.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quenby {

class JSONValue;
struct McpCatalogServer;

// One server as the platform's catalog lists it. The platform decides which ways of running
// it agents' machines support (`ways`) and, when there are none, why (`notAddable`); both
// are taken as they come.
struct McpCatalogEntry
{
    struct NotAddable
    {
        // The platform's code for the reason ("oci", "nuget", "cargo", "mcpb", "http",
        // "deleted", or one this system has no words for).
        QString kind;
        // The platform's own sentence.
        QString reason;

        bool operator==(const NotAddable &) const = default;
    };

    McpCatalogEntry() = default;
    // `namespace_` and `verified` are derived from the name; `categories` starts empty,
    // `signInKind` and `known` as none.
    McpCatalogEntry(QString name, std::optional<QString> title, std::optional<QString> description, QString version,
        QString status, std::optional<QDateTime> publishedAt, QList<McpDraft::Kind> ways, QList<NotAddable> notAddable,
        std::optional<QString> repository);

    // None unless "name" and "version" are strings; every other member that does not read
    // takes its default.
    [[nodiscard]] static std::optional<McpCatalogEntry> fromJSON(const JSONValue &object);

    // The first non-empty "/"-separated part of a registry name, or the whole name.
    [[nodiscard]] static QString namespaceOf(const QString &name);

    // Entries are known by their registry name.
    [[nodiscard]] const QString &id() const { return name; }
    [[nodiscard]] bool addable() const { return !ways.isEmpty(); }

    // What the catalog shows of the entry; written in McpCatalog.cpp with the catalog's
    // other words.

    // The title when it is not blank, else words made from the name's last part.
    [[nodiscard]] QString displayTitle() const;
    // "Remote", "On the machine", "Container" or empty.
    [[nodiscard]] QString kindWords() const;
    // Why the server can't be added, short; none when it can.
    [[nodiscard]] std::optional<QString> cantAddLine() const;
    // Why the server can't be added, as a sentence; none when it can.
    [[nodiscard]] std::optional<QString> cantAddDetail() const;
    // RUNS, PACKAGE (with a server record that lists other packages) and VERSION.
    [[nodiscard]] QList<std::pair<QString, QString>> cantAddFacts(const std::optional<McpCatalogServer> &server) const;
    [[nodiscard]] QString verifiedWords() const;

    bool operator==(const McpCatalogEntry &) const = default;

    QString name;
    std::optional<QString> title;
    std::optional<QString> description;
    QString version;
    QString status = QStringLiteral("active");
    std::optional<QDateTime> publishedAt;
    // Derived from `name` by the constructors (`namespace` is a keyword).
    QString namespace_;
    // "github" for a namespace under "io.github.", else "domain"; derived from `name`.
    QString verified;
    std::optional<QString> repository;
    QList<McpDraft::Kind> ways;
    QList<NotAddable> notAddable;
    // These three may be changed after reading.
    QStringList categories;
    std::optional<QString> signInKind;
    std::optional<bool> known;
};

} // namespace quenby
