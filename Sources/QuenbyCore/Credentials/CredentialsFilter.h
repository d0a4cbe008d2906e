#pragma once

#include "Credentials/CredentialGroup.h"
#include "Library/LibraryViews.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quenby {

struct CredentialLine;

// The pills, kind menu, search and sort of the credentials page.
namespace CredentialsFilter {

enum class Pill { all, used, onlyOnThisMac, expiring, unused };
enum class Kind { any, token, apiKey, signIn };
enum class Sort { name, lastUsed };

inline constexpr std::array<Pill, 5> allPills { Pill::all, Pill::used, Pill::onlyOnThisMac, Pill::expiring,
    Pill::unused };
inline constexpr std::array<Kind, 4> allKinds { Kind::any, Kind::token, Kind::apiKey, Kind::signIn };
inline constexpr std::array<Sort, 2> allSorts { Sort::name, Sort::lastUsed };

[[nodiscard]] QString raw(Pill pill);
[[nodiscard]] QString raw(Kind kind);
[[nodiscard]] QString raw(Sort sort);
// Exact match of a raw text; any other text gives none.
[[nodiscard]] std::optional<Pill> pillFromRaw(const QString &raw);
[[nodiscard]] std::optional<Kind> kindFromRaw(const QString &raw);
[[nodiscard]] std::optional<Sort> sortFromRaw(const QString &raw);

[[nodiscard]] QString title(Pill pill);
[[nodiscard]] QString title(Kind kind);
[[nodiscard]] QString title(Sort sort);

[[nodiscard]] bool keeps(Pill pill, const CredentialLine &line);
[[nodiscard]] bool keeps(Kind kind, const CredentialLine &line);

// The five pills in order with the number of lines each keeps, ignoring kind and search.
[[nodiscard]] QList<LibraryViews::Pill<Pill>> pills(const QList<CredentialGroup> &groups);

// The lines that pass the pill, the kind and the search (on the name, ignoring case, the text
// trimmed of blanks; an empty text keeps all), sorted stably within each group; a group left
// without lines is dropped.
[[nodiscard]] QList<CredentialGroup> apply(
    const QList<CredentialGroup> &groups, Pill pill, Kind kind, const QString &search, Sort sort);

} // namespace CredentialsFilter
} // namespace quenby
