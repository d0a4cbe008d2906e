#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// Which of a connection's tools the agents may use, as an include or an exclude list of
// names. Tools are given by name, in list order.
namespace McpToolFilter {

struct Lists
{
    std::optional<QStringList> include;
    std::optional<QStringList> exclude;
    bool operator==(const Lists &) const = default;
};

struct Fields
{
    QString include;
    QString exclude;
    bool operator==(const Fields &) const = default;
};

// 1 to 100 characters, each an ASCII letter or digit, "_", "." or "-".
[[nodiscard]] bool filterable(const QString &name);

// The names that are on. A non-empty include list turns on its names and every name that
// could never stand in it; else a non-empty exclude list turns off its names; else all are on.
[[nodiscard]] QSet<QString> ticked(
    const QStringList &tools, const std::optional<QStringList> &include, const std::optional<QStringList> &exclude);
// The same for the typed comma lists (McpDraft::list).
[[nodiscard]] QSet<QString> ticked(const QStringList &tools, const QString &include, const QString &exclude);

// The lists to store: none when no filterable name is off; the on names as an include list
// when there are some and they are strictly fewer than the off ones; else the off names as an
// exclude list. Names that are not filterable take no part.
[[nodiscard]] Lists filter(const QStringList &tools, const QSet<QString> &ticked);
// filter's lists joined with ", "; an absent list gives the empty text.
[[nodiscard]] Fields fields(const QStringList &tools, const QSet<QString> &ticked);

} // namespace McpToolFilter
} // namespace quenby
