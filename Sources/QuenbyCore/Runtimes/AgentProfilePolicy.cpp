/*
 * Reduces the five path classes to a yes or no on whether a path travels with a profile; the
 * provider forms fetch the catalogue entry and forward to the adapter forms.
 */
#include "AgentProfilePolicy.h"

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/AgentAdapters.h"
#include "Runtimes/AgentProfileClass.h"
#include "Runtimes/CLIProvider.h"

namespace quenby::AgentProfilePolicy {

QStringList roots(const CLIProvider &provider)
{
    return roots(provider.adapter());
}

QStringList roots(const AgentAdapter &adapter)
{
    return { adapter.systemHomeName() };
}

bool includes(QStringView path, const CLIProvider &agent)
{
    return includes(path, agent.adapter(), AgentAdapters::shared().sharedNever());
}

bool includes(QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever)
{
    // With no default label, a compiler that checks switches can point here when a class is added.
    switch (AgentProfileClass::profile(path, adapter, sharedNever).value()) {
    case AgentProfileClass::setup:
    case AgentProfileClass::conversation:
    case AgentProfileClass::history:
        return true;
    case AgentProfileClass::projection:
    case AgentProfileClass::never:
        return false;
    }
    return false;
}

} // namespace quenby::AgentProfilePolicy
