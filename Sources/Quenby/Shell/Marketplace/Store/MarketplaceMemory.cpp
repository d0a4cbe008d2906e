/*
 * Builds one process-wide map on the first call and hands it out by reference.
 */
#include "Shell/Marketplace/Store/MarketplaceMemory.h"

namespace quenby::MarketplaceMemory {

QMap<QString, Marketplace::Tab> &tabs()
{
    static QMap<QString, Marketplace::Tab> remembered;
    return remembered;
}

void reset()
{
    tabs().clear();
}

} // namespace quenby::MarketplaceMemory
