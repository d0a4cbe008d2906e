#pragma once

#include "Cloud/CloudHTTPClient.h"

#include <memory>

namespace quenby {

class McpIconCache;

// The connection icons of the whole application: one icon cache, installed by the first
// platform client the platform model hands over and kept for the rest of the process. Main
// thread only.
class McpIconImages
{
public:
    [[nodiscard]] static McpIconImages &shared();

    // Installs the cache with a loader that reads icons through `client`; once a cache is
    // installed, later clients change nothing.
    void use(const CloudHTTPClient &client);
    // The installed cache; null before the first use().
    [[nodiscard]] McpIconCache *cache() const { return m_cache.get(); }

    // Tests start again with no cache.
    void resetForTests();

private:
    McpIconImages() = default;

    std::unique_ptr<McpIconCache> m_cache;
};

} // namespace quenby
