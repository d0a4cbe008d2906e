/*
 * Builds a value from five parts, either default-initialised or moved in from the caller's
 * arguments, and leaves copying, moving and destruction to the members themselves.
 */
#include "Shell/SkillCatalogLoader.h"

#include <utility>

namespace quenby {

SkillCatalogLoader::SkillCatalogLoader() = default;

// In each initializer the name outside the parentheses is the member and the one inside is the
// parameter.
SkillCatalogLoader::SkillCatalogLoader(Recommended recommended, Search search, LookUp lookUp, Files files, Add add)
    : recommended(std::move(recommended))
    , search(std::move(search))
    , lookUp(std::move(lookUp))
    , files(std::move(files))
    , add(std::move(add))
{ }

SkillCatalogLoader::SkillCatalogLoader(const SkillCatalogLoader &) = default;
SkillCatalogLoader::SkillCatalogLoader(SkillCatalogLoader &&) noexcept = default;
SkillCatalogLoader &SkillCatalogLoader::operator=(const SkillCatalogLoader &) = default;
SkillCatalogLoader &SkillCatalogLoader::operator=(SkillCatalogLoader &&) noexcept = default;
SkillCatalogLoader::~SkillCatalogLoader() = default;

} // namespace quenby
