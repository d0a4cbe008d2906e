#pragma once

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"

#include <QString>

#include <optional>
#include <variant>

namespace quenby {

// Which skill's own page is open on the Skills page: a skill of the platform's catalog, one
// listed by the public skills directory, or one of the account's library by its id. A plain
// value copied into each view that shows it; nothing in it refers back to the page.
struct SkillsMarketplaceItem
{
    struct Catalog
    {
        CatalogSkill skill;
        // The Explore category the skill was shown under; only carried to the page's crumb.
        std::optional<QString> category;
        bool operator==(const Catalog &) const = default;
    };
    struct Directory
    {
        DirectorySkill skill;
        std::optional<QString> category;
        bool operator==(const Directory &) const = default;
    };
    struct Library
    {
        QString id;
        bool operator==(const Library &) const = default;
    };

    [[nodiscard]] static SkillsMarketplaceItem catalog(CatalogSkill skill, std::optional<QString> category = std::nullopt);
    [[nodiscard]] static SkillsMarketplaceItem directory(DirectorySkill skill, std::optional<QString> category = std::nullopt);
    [[nodiscard]] static SkillsMarketplaceItem library(QString id);

    // What the window's crumb shows, and what the page frame watches for changes.
    [[nodiscard]] QString title() const;
    // The page's identity: another identity starts a fresh page. "c:" with the catalog id,
    // "d:" with repo/skill, "l:" with the library id. Two catalog items differing only in
    // their category share it although they are different items.
    [[nodiscard]] QString identity() const;
    [[nodiscard]] std::optional<QString> category() const;

    [[nodiscard]] const Catalog *asCatalog() const { return std::get_if<Catalog>(&value); }
    [[nodiscard]] const Directory *asDirectory() const { return std::get_if<Directory>(&value); }
    [[nodiscard]] const Library *asLibrary() const { return std::get_if<Library>(&value); }

    bool operator==(const SkillsMarketplaceItem &) const = default;

    std::variant<Catalog, Directory, Library> value;
};

} // namespace quenby
