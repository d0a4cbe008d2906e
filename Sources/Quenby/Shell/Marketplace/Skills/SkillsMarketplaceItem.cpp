/*
 * Builds an item of one of three kinds and answers questions about it from whichever kind the
 * variant holds. The accessors try the catalog kind, then the directory kind, and treat the
 * library as what remains.
 */
#include "Shell/Marketplace/Skills/SkillsMarketplaceItem.h"

namespace quenby {

SkillsMarketplaceItem SkillsMarketplaceItem::catalog(CatalogSkill skill, std::optional<QString> category)
{
    return {Catalog{std::move(skill), std::move(category)}};
}

SkillsMarketplaceItem SkillsMarketplaceItem::directory(DirectorySkill skill, std::optional<QString> category)
{
    return {Directory{std::move(skill), std::move(category)}};
}

SkillsMarketplaceItem SkillsMarketplaceItem::library(QString id)
{
    return {Library{std::move(id)}};
}

QString SkillsMarketplaceItem::title() const
{
    if (const auto *c = asCatalog())
        return c->skill.name;
    if (const auto *d = asDirectory())
        return d->skill.skill;
    // With the other two kinds ruled out, the pointer can't be null; a fourth alternative in the
    // variant would break that here and in identity().
    return asLibrary()->id;
}

// The prefix keeps the kinds apart: repo "a/b" with skill "c" gives "d:a/b/c", while a library id
// "a/b/c" gives "l:a/b/c".
QString SkillsMarketplaceItem::identity() const
{
    if (const auto *c = asCatalog())
        return QStringLiteral("c:") + c->skill.id();
    if (const auto *d = asDirectory())
        return QStringLiteral("d:") + d->skill.repo + QLatin1Char('/') + d->skill.skill;
    return QStringLiteral("l:") + asLibrary()->id;
}

std::optional<QString> SkillsMarketplaceItem::category() const
{
    if (const auto *c = asCatalog())
        return c->category;
    if (const auto *d = asDirectory())
        return d->category;
    return std::nullopt;
}

} // namespace quenby
