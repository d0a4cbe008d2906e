#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace quenby {

// The keys and limits of the marketplace store's two answer caches. A key's first part names
// the question ("mcp.page", "mcp.server", ...); details go to their own, larger cache.
namespace MarketKey {

inline constexpr std::chrono::seconds maxAge { 300 };
inline constexpr qsizetype queries = 50;
inline constexpr qsizetype details = 100;

// "q|" followed by the parts joined with "|".
[[nodiscard]] QString query(const QStringList &parts);
// "d|" followed by the parts joined with "|".
[[nodiscard]] QString detail(const QStringList &parts);
[[nodiscard]] bool isDetail(const QString &key);

} // namespace MarketKey
} // namespace quenby
