/*
 * Asks for the runtime list once and sorts the outcome into present, absent or unknown. probe()
 * runs the same question as probeWithTemplate() and drops the template.
 */
#include "PlatformSupport.h"

#include "Platform/RuntimeEndpoints.h"

#include <optional>

namespace quenby {

PlatformSupport PlatformSupport::present(QList<PlatformRuntime> runtimes)
{
    return PlatformSupport(Case::present, std::move(runtimes));
}

QCoro::Task<PlatformSupport> PlatformSupport::probe(CloudHTTPClient client)
{
    const WithTemplate both = co_await probeWithTemplate(std::move(client));
    co_return both.support;
}

QCoro::Task<PlatformSupport::WithTemplate> PlatformSupport::probeWithTemplate(CloudHTTPClient client)
{
    // Declared outside the try block because the outcome is sorted after it.
    std::optional<RuntimeEndpoints::RuntimesAndTemplate> answer;
    try {
        answer = co_await RuntimeEndpoints::platformRuntimesAndTemplate(std::move(client));
    } catch (...) {
        // Offline, refused, unreadable or cancelled alike: support cannot be told.
        co_return WithTemplate { unknown(), NewProfileTemplate::none() };
    }
    // Only a missing answer means absent; an answer with an empty runtime list still counts as
    // present.
    if (!answer)
        co_return WithTemplate { absent(), NewProfileTemplate::none() };
    co_return WithTemplate { present(std::move(answer->runtimes)), std::move(answer->newProfile) };
}

} // namespace quenby
