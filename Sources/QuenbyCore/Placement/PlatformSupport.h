#pragma once

#include "Platform/PlatformRuntime.h"

#include <QList>

namespace quenby {

// Whether the account's service offers the agent platform: present with the runtimes it
// offers, not known (not asked yet, or the question failed), or absent. The runtimes exist
// only for `present`, so two values are equal when their cases are and, for `present`, their
// runtime lists are.
class PlatformSupport
{
public:
    enum class Case { present, unknown, absent };

    // Not known yet.
    PlatformSupport() = default;

    [[nodiscard]] static PlatformSupport present(QList<PlatformRuntime> runtimes);
    [[nodiscard]] static PlatformSupport unknown();
    [[nodiscard]] static PlatformSupport absent();

    [[nodiscard]] Case value() const { return m_case; }
    // The offered runtimes; empty unless present.
    [[nodiscard]] const QList<PlatformRuntime> &runtimes() const { return m_runtimes; }
    // The platform can be offered to the person: only when present.
    [[nodiscard]] bool shown() const { return m_case == Case::present; }

    friend bool operator==(const PlatformSupport &, const PlatformSupport &) = default;

private:
    PlatformSupport(Case value, QList<PlatformRuntime> runtimes);

    Case m_case = Case::unknown;
    QList<PlatformRuntime> m_runtimes;
};

} // namespace quenby
