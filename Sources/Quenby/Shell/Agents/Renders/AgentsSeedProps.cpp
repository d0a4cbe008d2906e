/*
 * Carries values from the current render seed into the props, seeds and page state of the agent
 * views. Every function asks `AgentsRenderSeed::current()` at the time of the call, so the seed
 * has to be filled before a view is built. The sheets take their values before they exist, through
 * props or a returned seed, while the agents page is already built and is changed through its
 * setters.
 */
#include "Shell/Agents/Renders/AgentsSeedProps.h"

#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Clock.h"

#include <algorithm>

namespace quenby::AgentsSeedProps {

std::shared_ptr<Clock> clock()
{
    const std::optional<QDateTime> &now = AgentsRenderSeed::current().now;
    // The empty pointer is what `moveSheet` and `launchSheet` test for before they touch
    // `props.clock`.
    if (!now)
        return {};
    return Clock::still(*now);
}

PlatformAgentPage::Seed agentPage(const QString &agent)
{
    const AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    // Stays empty when the seed has no entry for this agent id. Only the entry's time is handed
    // on.
    std::optional<QDateTime> lastSaved;
    if (const auto saved = seed.lastSaved.constFind(agent); saved != seed.lastSaved.constEnd())
        lastSaved = saved->at;
    return { .tab = seed.tab,
        .chatMode = seed.chatMode,
        .settingsOpen = seed.settingsOpen,
        .now = seed.now,
        .lastSaved = lastSaved,
        .listening = seed.listening,
        .micHovered = seed.micHovered };
}

AgentSettingsSheet::Seed settingsSheet()
{
    const AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    return { .settings = seed.agentSettings,
        .draftEdit = seed.draftEdit,
        .scrollTo = seed.scrollTo,
        .advancedOpen = seed.advancedOpen };
}

void moveSheet(PlatformMoveSheet::Props &props)
{
    const AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    // The copies and the saved time are looked up by this id, so the builder has to set
    // `props.agent` before calling.
    const QString &agent = props.agent.id;
    if (const auto copies = seed.copies.constFind(agent); copies != seed.copies.constEnd())
        props.copies = *copies;
    if (const auto saved = seed.lastSaved.constFind(agent); saved != seed.lastSaved.constEnd())
        props.lastSaved = LastSaved::at(saved->at);
    if (seed.thisMac)
        props.thisMac = seed.thisMac;
    if (std::shared_ptr<Clock> seeded = clock())
        props.clock = std::move(seeded);
}

void launchSheet(LaunchSheet::Props &props)
{
    const AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    // What the builder chose itself (the profile a board launch was asked with) stays.
    if (seed.profile && !props.profile)
        props.profile = seed.profile;
    // Place and folder travel together: a builder that set `initial` keeps both, and neither half
    // is mixed with the seed.
    if (seed.launchInitial && !props.initial)
        props.initial = LaunchSheet::Initial { seed.launchInitial->location, seed.launchInitial->folder };
    if (seed.launchRepository && !props.repository)
        props.repository = seed.launchRepository;
    // The seed can only switch read-only on. An unset seed leaves a builder's own `true` standing.
    if (seed.launchReadOnly)
        props.readOnly = true;
    if (std::shared_ptr<Clock> seeded = clock())
        props.clock = std::move(seeded);
}

void agentsPage(PlatformAgentsPage &page)
{
    const AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    if (seed.layout)
        page.setLayout(*seed.layout);
    if (seed.selected)
        page.select(*seed.selected);
    if (seed.filter || seed.endReport) {
        // Works on a copy of the page's state, so whatever the filter and the report don't name
        // goes back unchanged.
        AgentsPageState state = page.state();
        // The list's one filter word reaches the page as the tab, pill or place it stands for.
        if (seed.filter) {
            // Each case sets at most one of pill, place and tab. For example `ended` changes the
            // tab and leaves pill and place as the page had them.
            switch (seed.filter->value()) {
            case PlatformAgentFilter::all:
                break;
            case PlatformAgentFilter::needsYou:
                state.pill = AgentsPage::Pill::needsYou;
                break;
            case PlatformAgentFilter::cloud:
                state.place = AgentsPage::Where::cloud;
                break;
            case PlatformAgentFilter::local:
                state.place = AgentsPage::Where::thisMac;
                break;
            case PlatformAgentFilter::ended:
                state.tab = AgentsPage::Tab::ended;
                break;
            }
        }
        // An end's report is what the end dialog hands the page's banner.
        if (seed.endReport)
            state.failure = seed.endReport;
        page.setState(std::move(state));
    }
    if (seed.reopenRefusal && page.props().model) {
        // The refusal names the agent by id; the page keeps the record the list holds.
        const QList<PlatformAgent> &agents = page.props().model->agents();
        const auto found = std::find_if(agents.cbegin(), agents.cend(),
            [&](const PlatformAgent &agent) { return agent.id == seed.reopenRefusal->agent; });
        // A refusal for an agent the model doesn't list is dropped, since there is no record to
        // show it with.
        if (found != agents.cend()) {
            // The state is read again here so that the filter and report set above are carried
            // along instead of being overwritten.
            AgentsPageState state = page.state();
            state.reopenRefusal = AgentsPageState::ReopenRefusal { *found, seed.reopenRefusal->refusal };
            page.setState(std::move(state));
        }
    }
    if (seed.launching)
        page.setLaunching(true);
}

} // namespace quenby::AgentsSeedProps
