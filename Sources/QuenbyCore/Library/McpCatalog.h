#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>

namespace quenby {

struct McpCatalogEntry;

// What the system says and decides about catalog servers once they are read: the
// recommended shelf, counts above search results, the keyboard step through results, a free
// connection id and the commands an npm package installs. The words of single entries and
// inputs are members of McpCatalogEntry and McpCatalogField, written in McpCatalog.cpp so the
// catalog's wording stays in one place. Pure: no state, no I/O.
namespace McpCatalog {

// The registry names of the recommended servers, in shelf order.
[[nodiscard]] const std::array<QString, 8> &recommended();

inline constexpr QStringView recommendedLine
    = u"Popular servers from the official registry. They’re still third-party code.";
// Browser sign-in of connections through the platform is available.
inline constexpr bool signInReady = true;
inline constexpr QStringView signInSoon
    = u"Sign-in from Larkwell arrives soon. Until then this works only if the server doesn’t ask for one.";

// The recommended servers found in `entries`, in recommended order, each once; with a search
// (trimmed, caseless) only those whose name, title or description holds it.
[[nodiscard]] QList<McpCatalogEntry> shelf(const QList<McpCatalogEntry> &entries, const QString &search);

// For a server that can't be added: a sentence naming a like server of the same list (same
// namespace, runs from npm or PyPI, one title beginning with the other) that can.
[[nodiscard]] std::optional<QString> alternative(const McpCatalogEntry &entry, const QList<McpCatalogEntry> &list);

// "12 of 1,234 for “git”"; none for a blank search.
[[nodiscard]] std::optional<QString> countWords(qint64 matching, std::optional<qint64> total, const QString &search);
// The count with a comma every three digits.
[[nodiscard]] std::optional<QString> total(std::optional<qint64> count);

// The id `by` places from the current one (from the first when there is none or it is not
// listed), held inside the list; none for an empty list.
[[nodiscard]] std::optional<QString> step(const QStringList &ids, const std::optional<QString> &current, qint64 by);

// A connection id of at most 40 characters that no connection uses and that no credential id
// equals or begins with followed by "-": the base itself, else the base with "-2" up to "-99",
// else the base cut to 31 characters, "-" and 8 characters of a new random UUID.
[[nodiscard]] QString freeId(const QString &base, const QSet<QString> &taken, const QStringList &credentialIds,
    const std::function<QUuid()> &newUuid = &QUuid::createUuid);

// The commands one version of an npm package installs, from the version's manifest as the
// npm registry serves it: a "bin" path gives one command named after the package (without
// its scope), a "bin" object its keys in ascending order. Anything else gives none.
[[nodiscard]] QStringList npmBins(const QByteArray &manifest, const QString &package);

} // namespace McpCatalog
} // namespace quenby
