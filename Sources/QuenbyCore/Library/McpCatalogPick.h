#pragma once

#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpDraft.h"
#include "Library/McpToolPreview.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace quenby {

struct PlatformMcp;

// The state of adding one catalog server to the library: the way to run it, what was typed
// into its inputs, its hosts and tool lists, and its command. Everything the add screens show
// and save is derived from that state when read. The entry, the server record and the
// connection id are fixed when the pick is made.
class McpCatalogPick
{
public:
    // `taken` holds the ids of the library's connections, `credentialIds` those of the
    // account's vault credentials; the id chosen clashes with neither.
    McpCatalogPick(McpCatalogEntry entry, McpCatalogServer server, const QSet<QString> &taken,
        const QStringList &credentialIds);

    [[nodiscard]] const McpCatalogEntry &entry() const { return m_entry; }
    [[nodiscard]] const McpCatalogServer &server() const { return m_server; }
    [[nodiscard]] const QString &id() const { return m_id; }

    // Switches the way to run and starts its typed values again from the defaults.
    void choose(McpDraft::Kind newWay);

    // The inputs to fill for the current way, required ones first; inputs with a fixed value
    // are never asked for.
    [[nodiscard]] QList<McpCatalogField> fields() const;
    // Hosts of addresses among the fields' defaults, lower-cased, in first-seen order.
    [[nodiscard]] QStringList inferredHosts() const;
    // Hosts of addresses typed into the fields that `hosts` does not list yet.
    [[nodiscard]] QStringList suggestedHosts() const;
    // The id of the first field whose typed value is blank.
    [[nodiscard]] std::optional<QString> firstEmptyField() const;
    // The inputs of the current way that the catalog fixes (never asked for, always saved), as
    // name and value, environment or headers first and then arguments, in the catalog's order.
    [[nodiscard]] QList<std::pair<QString, QString>> fixedInputs() const;
    // A remote that asks for no secret most likely signs in through the browser.
    [[nodiscard]] bool mightSignIn() const;

    [[nodiscard]] McpDraft draft() const;
    [[nodiscard]] QStringList problems() const;
    [[nodiscard]] bool canAdd() const;
    // The definition marked with its catalog origin; none while a problem stands or when the
    // draft does not build.
    [[nodiscard]] std::optional<PlatformMcp> mcp() const;
    [[nodiscard]] QList<McpDraft::SecretCredential> secretCredentials() const;
    // The vault credential id a secret field becomes, the one `mcp` names.
    [[nodiscard]] QString credentialId(const McpCatalogField &field) const;
    // What the tool preview sends: the typed values of the required fields and the draft.
    [[nodiscard]] std::optional<McpToolPreview> toolPreview() const;

    // RUNS, TRANSPORT or PACKAGE, and VERSION with the publishing date in `locale`.
    // A publication date as the facts word it: day, abbreviated month and year in the
    // locale's own order, on the day it was in `zone`.
    [[nodiscard]] static QString dateWords(const QDateTime &when, const QLocale &locale = QLocale(),
        const QTimeZone &zone = QTimeZone::systemTimeZone());
    [[nodiscard]] QList<std::pair<QString, QString>> facts(
        const QLocale &locale = QLocale(), const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    [[nodiscard]] QString warning() const;
    // The host of the remote's address as written; none without a remote or a host.
    [[nodiscard]] std::optional<QString> remoteHost() const;

    bool operator==(const McpCatalogPick &) const = default;

    McpDraft::Kind way = McpDraft::Kind::remote;
    // Typed values keyed by the field's id ("env:API_KEY").
    QMap<QString, QString> values;
    QString hosts;
    QString include;
    QString exclude;
    QString bin;

private:
    [[nodiscard]] QString typed(const McpCatalogField &field) const;
    // The package's arguments, one word per name and per value: a value is never split.
    [[nodiscard]] QStringList argumentWords() const;

    McpCatalogEntry m_entry;
    McpCatalogServer m_server;
    QString m_id;
};

} // namespace quenby
