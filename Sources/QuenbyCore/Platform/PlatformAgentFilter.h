#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstddef>

namespace quenby {

struct PlatformAgent;

// The five ways an agent list is filtered, in the order they are offered.
class PlatformAgentFilter
{
public:
    enum Case { all, needsYou, cloud, local, ended };

    // Implicit, so a case stands wherever a filter is expected.
    PlatformAgentFilter(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<PlatformAgentFilter, 5> allCases;

    [[nodiscard]] Case value() const noexcept { return m_value; }
    // The filter's word ("Needs you").
    [[nodiscard]] QString name() const;
    // The word, a blank and the count ("Needs you 2").
    [[nodiscard]] QString title(qsizetype count) const;
    // Whether the agent is listed under this filter. Only live agents count under the first
    // four, and an agent that is moving is neither in the cloud nor on a computer yet.
    [[nodiscard]] bool selects(const PlatformAgent &agent) const;

    // The agents the filter selects, in their order.
    [[nodiscard]] static QList<PlatformAgent> apply(PlatformAgentFilter filter, const QList<PlatformAgent> &agents);
    [[nodiscard]] static qsizetype count(const QList<PlatformAgent> &agents, PlatformAgentFilter filter);
    // The filters offered for the list: all four always, "Ended" only while an agent has ended.
    [[nodiscard]] static QList<PlatformAgentFilter> shown(const QList<PlatformAgent> &agents);
    // The selected filter while it is offered, else `all`.
    [[nodiscard]] static PlatformAgentFilter settled(PlatformAgentFilter selected, const QList<PlatformAgent> &agents);

    friend bool operator==(const PlatformAgentFilter &, const PlatformAgentFilter &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const PlatformAgentFilter &filter, size_t seed = 0) noexcept;

} // namespace quenby
