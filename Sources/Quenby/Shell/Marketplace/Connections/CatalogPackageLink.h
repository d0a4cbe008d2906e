#pragma once

#include "Library/McpDraft.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

class McpCatalogPick;

// The links in the head of a picked catalog server: its repository and the web page of the
// package it runs from. Catalog names and versions come from the registry's publishers, so a
// link is made only from a package name and an exact version that cannot steer the address
// to another page ("..", "a/../b", "1.0/../x"), and only to a web address.
namespace CatalogPackageLink {

// Where the npm and PyPI websites live; a setting, so tests and renders never need the real
// ones and a mirror can stand in.
struct Hosts
{
    QUrl npm = QUrl(QStringLiteral("https://www.npmjs.com"));
    QUrl pypi = QUrl(QStringLiteral("https://pypi.org"));
};

struct Link
{
    QString title;
    QUrl address;
    bool operator==(const Link &) const = default;
};

// The package page of `identifier` at `version` for a package way; none for the remote
// way, for a name or version that fails its registry's rule, or when no valid web address
// comes out.
[[nodiscard]] std::optional<Link> package(
    McpDraft::Kind way, const QString &identifier, const QString &version, const Hosts &hosts = {});
// Whether `identifier` and `version` pass their registry's name rule and the exact-version
// rule, so they may go into an address; never for the remote way.
[[nodiscard]] bool usable(McpDraft::Kind way, const QString &identifier, const QString &version);
// The page of the pick's package of its way; none without one.
[[nodiscard]] std::optional<Link> of(const McpCatalogPick &pick, const Hosts &hosts = {});
// The repository text as an address to open: only http or https with a host.
[[nodiscard]] std::optional<QUrl> repository(const std::optional<QString> &text);

} // namespace CatalogPackageLink
} // namespace quenby
