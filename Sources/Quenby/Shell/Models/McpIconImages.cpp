#include "Shell/Models/McpIconImages.h"

#include "Library/McpCatalogEndpoints.h"
#include "Library/McpIconCache.h"

namespace quenby {

McpIconImages &McpIconImages::shared()
{
    static McpIconImages images;
    return images;
}

void McpIconImages::use(const CloudHTTPClient &client)
{
    if (m_cache)
        return;
    m_cache = std::make_unique<McpIconCache>(
        [client](QString name) { return McpCatalogEndpoints::catalogIcon(client, std::move(name)); });
}

void McpIconImages::resetForTests()
{
    m_cache.reset();
}

} // namespace quenby
