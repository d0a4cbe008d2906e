#pragma once

#include "Support/JSONValue.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quenby {

// A connection of the account's library: the definition of an MCP server that agents use as
// a tool server.
//
// Only top-level keys the record does not model are kept ("schema", "source" and anything
// newer). The "run", "inputs" and "tools" objects are rebuilt from the fields on writing, so
// a key inside them that this record does not know is dropped: the platform validates those
// objects against the shapes written here. Reading never throws: a document that breaks a
// rule gives no record.
struct PlatformMcp
{
    // How the server is reached or started.
    struct Run
    {
        struct Remote
        {
            QString url;
            QString transport;
            bool operator==(const Remote &) const = default;
        };
        struct Package
        {
            QString package;
            QString version;
            QString bin;
            QStringList args;
            bool operator==(const Package &) const = default;
        };
        // Two distinct types, so an npm and a pypi run with the same payload differ.
        struct Npm : Package
        {
            bool operator==(const Npm &) const = default;
        };
        struct Pypi : Package
        {
            bool operator==(const Pypi &) const = default;
        };

        [[nodiscard]] static Run remote(QString url, QString transport);
        [[nodiscard]] static Run npm(QString package, QString version, QString bin, QStringList args = {});
        [[nodiscard]] static Run pypi(QString package, QString version, QString bin, QStringList args = {});

        // The server runs on the agent's machine (a package), not somewhere else (remote).
        [[nodiscard]] bool runsOnMachine() const;

        bool operator==(const Run &) const = default;

        std::variant<Remote, Npm, Pypi> value;
    };

    // A value given to the server: written into the definition, or the name of a credential
    // of the account whose value is supplied in its place.
    struct Input
    {
        enum class Kind { literal, credential };

        [[nodiscard]] static Input literal(QString text) { return Input { Kind::literal, std::move(text) }; }
        [[nodiscard]] static Input credential(QString name) { return Input { Kind::credential, std::move(name) }; }

        bool operator==(const Input &) const = default;

        Kind kind = Kind::literal;
        QString text;
    };

    PlatformMcp() = default;
    PlatformMcp(QString id, QString title, Run run, QMap<QString, Input> env, QMap<QString, Input> headers,
        QStringList allow, std::optional<QStringList> toolsInclude, std::optional<QStringList> toolsExclude);

    [[nodiscard]] static std::optional<PlatformMcp> fromJSON(const JSONValue::Object &object);
    [[nodiscard]] JSONValue::Object json() const;

    // The credential names the inputs refer to, each once: env in name order, then headers.
    [[nodiscard]] QStringList credentials() const;

    // The catalog server a connection was added from: its registry name and version.
    struct RegistrySource
    {
        QString name;
        QString version;
        bool operator==(const RegistrySource &) const = default;
    };
    // Read from "source" among the unknown keys: an object whose "registry" is "official"
    // and whose "name" and "version" are strings; none for anything else, a connection of
    // the person's own included.
    [[nodiscard]] std::optional<RegistrySource> registrySource() const;
    // Marks the connection as added from the catalog, replacing whatever "source" held.
    void setRegistrySource(const QString &name, const QString &version);

    // "Remote", or "On the machine" for a package.
    [[nodiscard]] QString runWords() const;
    // A package's version; for a remote server the catalog version, else "—".
    [[nodiscard]] QString versionWords() const;
    // "no key", or "key · " and the credential names joined with ", ".
    [[nodiscard]] QString keyWords() const;
    // The one-line facts under a connection: origin, version, where it runs, key, hosts.
    [[nodiscard]] QString metaWords() const;
    // How its tools are limited: "3 tools only", "All tools but 2" or "All tools".
    [[nodiscard]] QString toolFilterWords() const;

    // Keys the record does not model; the connection catalog reads and sets "source" here.
    [[nodiscard]] const JSONValue::Object &unknown() const { return m_unknown; }
    void setUnknown(const QString &key, std::optional<JSONValue> value);

    bool operator==(const PlatformMcp &) const = default;

    QString id;
    QString title;
    Run run;
    QMap<QString, Input> env;
    QMap<QString, Input> headers;
    QStringList allow;
    std::optional<QStringList> toolsInclude;
    std::optional<QStringList> toolsExclude;
    // The credential that holds a remote server's browser sign-in.
    std::optional<QString> signIn;

private:
    JSONValue::Object m_unknown;
};

} // namespace quenby
