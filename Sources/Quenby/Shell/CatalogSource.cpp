/*
 * Defines the construction and copying of a value that bundles a catalog's page, shelf, server and
 * bins with a `browse` member that may be unset, which browses() reports.
 */
#include "Shell/CatalogSource.h"

#include <utility>

namespace quenby {

CatalogSource::CatalogSource() = default;

CatalogSource::CatalogSource(Page page, Shelf shelf, Server server, Bins bins, Browse browse)
    : page(std::move(page))
    , shelf(std::move(shelf))
    , server(std::move(server))
    , bins(std::move(bins))
    , browse(std::move(browse))
{ }

CatalogSource::CatalogSource(const CatalogSource &) = default;
// Being noexcept lets std::vector move elements when it grows, not copy them.
CatalogSource::CatalogSource(CatalogSource &&) noexcept = default;
CatalogSource &CatalogSource::operator=(const CatalogSource &) = default;
CatalogSource &CatalogSource::operator=(CatalogSource &&) noexcept = default;
CatalogSource::~CatalogSource() = default;

bool CatalogSource::browses() const
{
    return bool(browse);
}

} // namespace quenby
