#include "HostAccess.h"

namespace quenby {
namespace {

HostAccess::State::Case caseOf(const QString &raw)
{
    if (raw == u"allowed")
        return HostAccess::State::allowed;
    if (raw == u"denied")
        return HostAccess::State::denied;
    if (raw == u"asked")
        return HostAccess::State::asked;
    return HostAccess::State::unknown;
}

} // namespace

HostAccess::State::State(const QString &raw)
    : m_case(caseOf(raw))
    , m_raw(raw)
{
}

} // namespace quenby
