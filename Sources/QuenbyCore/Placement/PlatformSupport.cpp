/*
 * Builds the three support values through a private constructor; only present accepts runtimes,
 * which keeps the list empty for the other two cases.
 */
#include "PlatformSupport.h"

#include <utility>

namespace quenby {

PlatformSupport::PlatformSupport(Case value, QList<PlatformRuntime> runtimes)
    : m_case(value)
    , m_runtimes(std::move(runtimes))
{ }

PlatformSupport PlatformSupport::present(QList<PlatformRuntime> runtimes)
{
    return PlatformSupport(Case::present, std::move(runtimes));
}

PlatformSupport PlatformSupport::unknown()
{
    return PlatformSupport(Case::unknown, {});
}

PlatformSupport PlatformSupport::absent()
{
    return PlatformSupport(Case::absent, {});
}

} // namespace quenby
