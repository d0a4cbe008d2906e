#include "HostAccess.h"

#include "Support/WordTable.h"

namespace quenby {
namespace {

constexpr WordTable<HostAccess::State::Case, 3> kWords { {
    { HostAccess::State::allowed, u"allowed" },
    { HostAccess::State::denied, u"denied" },
    { HostAccess::State::asked, u"asked" },
} };

} // namespace

HostAccess::State::State(const QString &raw)
    : m_case(caseOf(kWords, raw).value_or(unknown))
    , m_raw(raw)
{ }

} // namespace quenby
