/*
 * Decides from the agent's ended flag and its files which tabs a page shows, and gives their
 * titles.
 */
#include "AgentPageTabs.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentPageTabs {

QList<AgentPageTab> visible(std::optional<bool> files, bool ended)
{
    // The chat tab is there in every case, so the list is never empty.
    QList<AgentPageTab> tabs { AgentPageTab::chat };
    if (!ended)
        tabs << AgentPageTab::shell << AgentPageTab::web;
    if (files.value_or(false))
        tabs << AgentPageTab::files;
    return tabs;
}

QString title(AgentPageTab tab)
{
    switch (tab.value()) {
    case AgentPageTab::chat:
        return u"Chat"_s;
    case AgentPageTab::shell:
        return u"Terminal"_s;
    case AgentPageTab::web:
        return u"Web"_s;
    case AgentPageTab::files:
        return u"Files"_s;
    }
    // Reached only for a value outside the cases above.
    return {};
}

bool offersChatSwitch(AgentPageTab tab, bool ended)
{
    return tab == AgentPageTab::chat && !ended;
}

} // namespace quenby::AgentPageTabs
