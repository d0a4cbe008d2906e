#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformRuntime.h"
#include "Profiles/NewProfileTemplate.h"

#include <QList>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The agent runtimes the platform offers, under "/v1/platform/runtimes". A server without the
// agent platform answers the list as absent rather than failing, so the platform probe can
// tell "not offered" from "could not ask".
namespace RuntimeEndpoints {

// The runtimes together with the tool rulings and auto-review switch a new profile starts with.
struct RuntimesAndTemplate
{
    QList<PlatformRuntime> runtimes;
    NewProfileTemplate newProfile;
};

// Absent when the platform answers "not_deployed" or "Not Found"; every other failure, and the
// decoder's error for a list in which any runtime does not read, reaches the caller.
[[nodiscard]] QCoro::Task<std::optional<RuntimesAndTemplate>> platformRuntimesAndTemplate(CloudHTTPClient client);
// The runtimes of platformRuntimesAndTemplate().
[[nodiscard]] QCoro::Task<std::optional<QList<PlatformRuntime>>> platformRuntimes(CloudHTTPClient client);

} // namespace RuntimeEndpoints
} // namespace quenby
