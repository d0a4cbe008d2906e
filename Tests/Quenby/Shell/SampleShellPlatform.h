#pragma once

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformSupport.h"
#include "Shell/Models/PlatformModel.h"

#include <QDateTime>

namespace quenby::test {

// A seeded platform model (no services) that offers agents and lists a few, so the window's
// sidebar and agents page have something to show.
inline void fillSamplePlatform(PlatformModel &platform)
{
    PlatformModel::Context context(platform);
    context.setSupport(PlatformSupport::present({}));
    const QDateTime noon(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);
    const auto agent = [&](const char *id, const char *name, PlatformAgentState state, int minutesAgo) {
        return PlatformAgent { .id = QString::fromLatin1(id),
            .name = QString::fromLatin1(name),
            .state = state,
            .updatedAt = noon.addSecs(-60 * minutesAgo) };
    };
    context.publishAgents({ agent("agt-1", "Fix the login redirect", PlatformAgentState::running, 4),
        agent("agt-2", "Write the API docs", PlatformAgentState::idle, 12),
        agent("agt-3", "Triage new issues", PlatformAgentState::suspended, 40) });
}

} // namespace quenby::test
