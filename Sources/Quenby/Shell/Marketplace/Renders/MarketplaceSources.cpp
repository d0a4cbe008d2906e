/*
 * Hands out references into one process-wide struct of slots, so a caller fills a slot by
 * assigning to what its accessor returns. Nothing here locks.
 */
#include "Shell/Marketplace/Renders/MarketplaceSources.h"

#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

namespace quenby::MarketplaceSources {

namespace {

struct MarketplaceSlots
{
    Seed seed;
    std::optional<CatalogSource> connections;
    std::optional<SkillCatalogLoader> skills;
    std::optional<QList<DirectorySkill>> trending;
    About about;
    std::optional<QMap<QString, QDateTime>> skillDates;
};

MarketplaceSlots &marketplaceSlots()
{
    // Built on the first call of whichever accessor runs first.
    static MarketplaceSlots held;
    return held;
}

} // namespace

Seed &seed()
{
    return marketplaceSlots().seed;
}

std::optional<CatalogSource> &connections()
{
    return marketplaceSlots().connections;
}

std::optional<SkillCatalogLoader> &skills()
{
    return marketplaceSlots().skills;
}

std::optional<QList<DirectorySkill>> &trending()
{
    return marketplaceSlots().trending;
}

About &about()
{
    return marketplaceSlots().about;
}

std::optional<QMap<QString, QDateTime>> &skillDates()
{
    return marketplaceSlots().skillDates;
}

void reset()
{
    // Assigns over the slots in place: a reference taken earlier stays valid and then sees the
    // emptied slot.
    marketplaceSlots() = MarketplaceSlots();
}

} // namespace quenby::MarketplaceSources
