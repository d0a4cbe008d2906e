// Pages and entries of the connections marketplace's catalog, as the platform answers them.

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogPage.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<JSONValue> json = fuzz::jsonOf(fuzz::bytesOf(data, size));
    if (!json)
        return 0;
    const McpCatalogPage page = McpCatalogPage::fromJSON(*json);
    // Reading is a function of the answer alone.
    FUZZ_CHECK(McpCatalogPage::fromJSON(*json) == page);
    (void)McpCatalogEntry::fromJSON(*json);
    return 0;
}
