#pragma once

#include "Shell/Marketplace/Kit/CardStats.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quenby {

struct CatalogSkill;
struct DirectorySkill;

// The three cards of the Skills storefront, all library cards with the title in the code
// face, a skill tile and the publisher line: the recommended card ("Recommended", its commit
// as a chip, its stats beside a Get pill that reads "In your library" once added), the
// catalog card of the results and of a repository (its stats; no Get pill for a skill the
// catalog will not add, whose problem stands in for the description) and the directory card
// (installs and the runs-code warning). Get opens the skill's page like a click on the card;
// it adds nothing itself.
namespace SkillExploreCard {

// Installs (when at least 1), then the runs-code warning, else the file count when no
// installs were shown.
[[nodiscard]] QList<CardStats::Fact> catalogStats(const CatalogSkill &skill, std::optional<qint64> installs);
// Installs (when at least 1), then the runs-code warning when the directory says so.
[[nodiscard]] QList<CardStats::Fact> directoryStats(const DirectorySkill &skill);
// The directory card's description: its own, else where it comes from.
[[nodiscard]] QString directoryDescription(const DirectorySkill &skill);

// `added` is whether the library holds the skill; `open` runs on a click and on Get.
[[nodiscard]] QWidget *recommended(
    const CatalogSkill &skill, std::optional<qint64> installs, bool added, std::function<void()> open);
// `verified` is the publisher line's seal.
[[nodiscard]] QWidget *catalog(const CatalogSkill &skill, std::optional<qint64> installs, bool verified, bool added,
    std::function<void()> open);
[[nodiscard]] QWidget *directory(const DirectorySkill &skill, bool added, std::function<void()> open);

} // namespace SkillExploreCard
} // namespace quenby
