#include "ShellPages.h"

#include "AgentWorkspace.h"
#include "Settings/SettingsView.h"
#include "Shell/Agent/PlatformAgentPage.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/AppShell.h"
#include "Shell/PlatformModel.h"
#include "Shell/ShellPlaceholderPage.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::ShellPages {

QString line(AppSection::Page page)
{
    using Page = AppSection::Page;
    switch (page) {
    case Page::settings:
        return u"Larkwell’s settings."_s;
    case Page::platformAgents:
        return u"Every agent you run, here and in the cloud."_s;
    case Page::platformAgent:
        return u"This agent’s chat, shell, web and files."_s;
    case Page::profiles:
        return u"The profiles your agents start from."_s;
    case Page::credentials:
        return u"The sign-ins and keys your agents use."_s;
    case Page::skills:
        return u"The skills your agents can call on."_s;
    case Page::connections:
        return u"The connections your agents can reach."_s;
    case Page::teams:
        return u"Teams of agents that work together."_s;
    case Page::platformMerge:
        return u"The conflicts of this merge, to resolve."_s;
    case Page::thisMac:
        return u"This computer and your other devices, as hosts for agents."_s;
    case Page::board:
        return u"This board’s agents and the lines between them."_s;
    case Page::needsYou:
        return u"The agents waiting for your answer."_s;
    }
    return {};
}

bool showsLiveAgents(AppSection::Page page)
{
    using Page = AppSection::Page;
    return page == Page::board || page == Page::platformAgent || page == Page::platformAgents
        || page == Page::platformMerge;
}

namespace {

// What the agent page is made with besides the window's models: the header bar, the tab
// layers, the move sheet and the conversation's banners, each joining here where it exists.
PlatformAgentPage::Deps agentPageDeps(AppShell &, const Inputs &)
{
    return {};
}

} // namespace

QWidget *make(const AppSection &section, AppShell &shell, const Inputs &inputs)
{
    if (section.is(AppSection::Page::settings) && inputs.state && inputs.preferences) {
        // The settings edit the window's appearance choice, which the application applies and
        // stores from the workspace model.
        AgentWorkspace *workspace = &shell.workspace();
        return new SettingsView(*inputs.state, *inputs.preferences,
            KitBinding<AppAppearance> { [workspace] { return workspace->appearance(); },
                [workspace](const AppAppearance &chosen) { workspace->setAppearance(chosen); } },
            { .account = inputs.account, .terminal = inputs.terminal });
    }
    if (section.is(AppSection::Page::platformAgents))
        return new PlatformAgentsPage({ .model = &shell.platform(), .shell = &shell, .account = inputs.account });
    if (section.is(AppSection::Page::platformAgent)) {
        // A fresh page per agent id: opening another agent starts from fresh state.
        return new PlatformAgentPage({
            .id = section.id,
            .model = &shell.platform(),
            .shell = &shell,
            .thisMac = &shell.thisMac(),
            .account = inputs.account,
            .deps = agentPageDeps(shell, inputs),
        });
    }
    ShellPlaceholderPage::Props props {
        .key = section.key(),
        .title = section.title(),
        .line = line(section.page),
        .watches = showsLiveAgents(section.page) ? &shell.platform() : nullptr,
    };
    return new ShellPlaceholderPage(std::move(props));
}

} // namespace quenby::ShellPages
