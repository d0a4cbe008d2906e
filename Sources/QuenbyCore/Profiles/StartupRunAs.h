#pragma once

#include <QList>
#include <QString>

#include <cstddef>

namespace quenby {

// Who runs a start-up command: the agent user (in /home/agent) or root (from /). Made from any
// text without failing; a text other than the two known ones is kept as read and written back
// unchanged, and every rule that looks for the agent compares with "agent" exactly, so such a
// value counts as root.
struct StartupRunAs
{
    QString rawValue;

    [[nodiscard]] static StartupRunAs agent();
    [[nodiscard]] static StartupRunAs root();
    // agent, root.
    [[nodiscard]] static const QList<StartupRunAs> &allCases();

    [[nodiscard]] bool isAgent() const;

    friend bool operator==(const StartupRunAs &, const StartupRunAs &) = default;
};

[[nodiscard]] size_t qHash(const StartupRunAs &runAs, size_t seed = 0) noexcept;

} // namespace quenby
