/*
 * Keeps one table, made on first use, that callers change through a reference.
 */
#include "Shell/Marketplace/Renders/MarketplaceRenderTools.h"

namespace quenby::MarketplaceRenderTools {

QHash<QString, McpToolList> &lists()
{
    static QHash<QString, McpToolList> table;
    return table;
}

void reset()
{
    lists().clear();
}

} // namespace quenby::MarketplaceRenderTools
