#pragma once

#include "Platform/EndedAgentStart.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentsPage.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// What the agents page keeps while it is shown: the tab and its filters, the search as typed,
// the agent the person picked, the frozen row order and the sentences of its banners. A new
// page starts from these values; the layout choice lives in the defaults store instead.
struct AgentsPageState
{
    struct ReopenRefusal
    {
        PlatformAgent agent;
        EndedAgentStart::Refusal refusal;
    };

    AgentsPage::Tab tab = AgentsPage::Tab::live;
    AgentsPage::Pill pill = AgentsPage::Pill::all;
    AgentsPage::Where place = AgentsPage::Where::anywhere;
    AgentsPage::BoardFilter boardFilter;
    AgentsPage::Sort sort = AgentsPage::Sort::lastActive;
    AgentsPage::EndedSort endedSort = AgentsPage::EndedSort::endedLast;
    QString search;
    std::optional<QString> selected;
    std::optional<QStringList> heldOrder;
    std::optional<PlatformAgent> ending;
    std::optional<PlatformAgent> deleting;
    // The agent whose move sheet is shown.
    std::optional<PlatformAgent> moving;
    // The agent whose own settings, or whose fork, the page shows a sheet for.
    std::optional<PlatformAgent> settingsFor;
    std::optional<PlatformAgent> forking;
    std::optional<QString> failure;
    std::optional<ReopenRefusal> reopenRefusal;

    // The seven texts whose change re-bases a held order: tab, pill, place, board filter,
    // both sorts and the search.
    [[nodiscard]] QStringList filterKey() const;
};

} // namespace quenby
