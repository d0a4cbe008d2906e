#pragma once

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// How the Skills storefront shapes what the public skills directory and the recommended list
// give it: the trending shelf, the category shelves, the asks for missing descriptions and
// the hiding of directory skills the recommended shelf already shows. A directory skill is
// known by its key, DirectorySkill::id() (repo/skill). Pure; safe on any thread.
namespace Marketplace {

enum class SkillCategory;

// The searches whose answers make the trending shelf, in this order.
[[nodiscard]] const QStringList &trendingSearches();

// Descriptions are asked for at most this many keys at once.
inline constexpr qsizetype aboutBatchSize = 20;

// The skills of all lists, each key once (at its first appearance), by installs highest
// first with equal installs in their order, cut to `count` (none for a count below 1).
[[nodiscard]] QList<DirectorySkill> trending(const QList<QList<DirectorySkill>> &lists, qsizetype count);

// The skills by installs (stable): first those whose name mentions one of the category's
// search words, then those whose description alone does; every skill when none does.
// `categoryWords` is the category's word list (SkillCategory words).
[[nodiscard]] QList<DirectorySkill> skillShelf(const QList<DirectorySkill> &skills, const QStringList &categoryWords);
// The same for a category, by its words.
[[nodiscard]] QList<DirectorySkill> skillShelf(const QList<DirectorySkill> &skills, SkillCategory category);

// The keys of the skills without a description that are not in `asked`, each once, in order,
// cut into batches of aboutBatchSize; no keys give no batches.
[[nodiscard]] QList<QStringList> aboutBatches(const QList<DirectorySkill> &skills, QSet<QString> asked);

// The skills, each one without a description taking the description (possibly none) and,
// when given, the runsCode of the first skill of `about` with its key. Same length and order.
[[nodiscard]] QList<DirectorySkill> withAbout(const QList<DirectorySkill> &skills, const QList<DirectorySkill> &about);

// The first catalog skill of the same repository (in any letter case) named like the
// directory skill, by its name or its folder's last component (in any letter case).
[[nodiscard]] std::optional<CatalogSkill> pinned(const DirectorySkill &skill, const QList<CatalogSkill> &shelf);
// The skills, in order, that no catalog skill of `shelf` pins.
[[nodiscard]] QList<DirectorySkill> withoutPinned(const QList<DirectorySkill> &skills, const QList<CatalogSkill> &shelf);

} // namespace Marketplace
} // namespace quenby
