#include "ShellPages.h"

#include "AgentWorkspace.h"
#include "Desktop/FileReveal.h"
#include "Dictation/AppState.h"
#include "Settings/SettingsView.h"
#include "Shell/Agent/AgentChatBanners.h"
#include "Shell/Agent/AgentPageCommands.h"
#include "Shell/AgentFiles/AgentFilesTab.h"
#include "Shell/Agent/PlatformAgentPage.h"
#include "Shell/AgentWeb/AgentWebTab.h"
#include "Shell/AgentWeb/AgentWebs.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Merge/PlatformMergePage.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Credentials/CredentialsPage.h"
#include "Desktop/UrlOpener.h"
#include "Shell/Kit/DialogFilePicker.h"
#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"
#include "Shell/Marketplace/Skills/SkillsMarketplace.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Shell/Profiles/ProfilesPage.h"
#include "Shell/ShellPlaceholderPage.h"
#include "Shell/Teams/AddMembersSheet.h"
#include "Shell/Teams/AddTeamSheet.h"
#include "Shell/Teams/RemoveMembersDialog.h"
#include "Shell/Teams/TeamBoardView.h"
#include "Shell/Teams/TeamsPage.h"
#include "Shell/Terminal/AgentPaneTabs.h"
#include "Shell/Terminal/AgentTerminalTab.h"
#include "Shell/Terminal/AgentTerminals.h"
// The Terminal tab's header hands out guarded pointers to these, which need their types.
#include "Account/LarkwellAccount.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitPanes.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/NeedsYou/NeedsYouPage.h"
#include "Shell/Terminal/AgentShellTab.h"
#include "Shell/Terminal/AgentTerminalsTab.h"
#include "Shell/Terminal/TerminalShortcuts.h"
#include "Shell/ThisMac/ThisMacPage.h"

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

// The open team's canvas, and the team sheets the Teams page offers: the board's own, with no
// board fixed.
TeamsPage::Hooks teamsPageHooks()
{
    TeamsPage::Hooks hooks;
    hooks.board = [](TeamsModel &model, PlatformModel &, std::function<void(const QString &profile)> openProfile)
        -> QWidget * { return new TeamBoardView(model, { .openProfile = std::move(openProfile) }); };
    hooks.addTeam = [](TeamsPage::AddTeamInputs inputs) -> QWidget * {
        return new AddTeamSheet({ .platform = inputs.platform,
            .boards = inputs.boards,
            .team = std::move(inputs.team),
            .fixedBoard = std::nullopt,
            .mac = std::move(inputs.mac),
            .folders = std::move(inputs.folders),
            .done = std::move(inputs.done) });
    };
    hooks.addMembers = [](PlatformModel &platform, const TeamRun &run, const PlatformTeam &team,
                           TeamsPage::MembersDone done) -> QWidget * {
        return new AddMembersSheet({ .platform = &platform, .run = run, .team = team, .done = std::move(done) });
    };
    hooks.removeMembers = [](PlatformModel &platform, const TeamRun &run, const QString &team,
                              TeamsPage::MembersDone done) -> QWidget * {
        return new RemoveMembersDialog({ .platform = &platform, .run = run, .team = team, .done = std::move(done) });
    };
    return hooks;
}

// What the agent page is made with besides the window's models: the header bar, the tab
// layers, the move sheet and the conversation's banners, each joining here where it exists.
// The window's previews: the ones handed in, else one set kept by the window's shell.
AgentWebs *agentPageWebs(AppShell &shell, const Inputs &inputs)
{
    if (inputs.webs)
        return inputs.webs;
    static const QString name = u"agent-page-webs"_s;
    if (auto *kept = shell.findChild<AgentWebs *>(name, Qt::FindDirectChildrenOnly))
        return kept;
    auto *made = new AgentWebs(&shell);
    made->setObjectName(name);
    return made;
}

// What the agent page is made with besides the window's models: the tab layers, the terminal
// of terminal mode, the Files tab, the move sheet, the conversation's banners and the board
// move.
PlatformAgentPage::Deps agentPageDeps(AppShell &shell, const Inputs &inputs)
{
    PlatformModel *model = &shell.platform();
    AgentWorkspace *workspace = &shell.workspace();
    const QPointer<AgentWebs> webs(agentPageWebs(shell, inputs));
    // Sample models show sample panes; a live model keeps each agent's panes as left.
    const auto layout = [model](AgentPaneTabs::Kind kind) -> std::optional<PaneTabs> {
        if (!model->seeded())
            return std::nullopt;
        const AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
        const std::optional<PaneTabs> &seeded
            = kind == AgentPaneTabs::Kind::terminal ? seed.terminalPanes : seed.webPanes;
        return seeded ? seeded : AgentPaneTabs::defaultLayout(kind);
    };
    PlatformAgentPage::Deps deps;
    deps.terminalTab = [workspace](const PlatformAgent &agent, bool live) -> QWidget * {
        return new AgentTerminalTab({ .agent = agent, .appearance = workspace->appearance(), .live = live });
    };
    deps.terminalsTab = [model, workspace, layout](const PlatformAgent &agent, bool live) -> QWidget * {
        return new AgentTerminalsTab({ .agent = agent,
            .platform = model,
            .appearance = workspace->appearance(),
            .live = live,
            .tabs = AgentPaneTabs::of(agent.id, AgentPaneTabs::Kind::terminal, layout(AgentPaneTabs::Kind::terminal)) });
    };
    deps.webTab = [model, webs, layout](const PlatformAgent &agent, bool live) -> QWidget * {
        return new AgentWebTab({ .agent = agent,
            .platform = model,
            .live = live,
            .samples = AgentsRenderSeed::current().webSamples,
            .tabs = AgentPaneTabs::of(agent.id, AgentPaneTabs::Kind::web, layout(AgentPaneTabs::Kind::web)),
            .webs = webs });
    };
    ThisMacModel *thisMac = &shell.thisMac();
    deps.filesTab = [model, thisMac](const QString &agent) -> QWidget * {
        // "Show in Files" asks the desktop's file manager.
        return new AgentFilesTab({ .agent = agent,
            .platform = model,
            .thisMac = thisMac,
            .reveal = [](const QString &path) { FileReveal::system()->reveal(path); } });
    };
    deps.moveSheet = [](PlatformAgentPage::MoveInputs inputs) -> QWidget * {
        PlatformMoveSheet::Props props { .model = inputs.model,
            .agent = inputs.agent,
            .thisDevice = inputs.device,
            .shell = inputs.shell,
            .preselected = inputs.to,
            .openMerge = std::move(inputs.openMerge),
            .close = std::move(inputs.close) };
        AgentsSeedProps::moveSheet(props);
        return new PlatformMoveSheet(std::move(props));
    };
    deps.chat.banners = &AgentChatBanners::make;
    // The reply box dictates through the application's owner when it can.
    deps.chat.dictation = inputs.state ? inputs.state->chatDictation() : nullptr;
    deps.chat.connectSheet = ConnectSheetHost::presenter(*model, *thisMac);
    deps.hasTerminal = [](const QString &agent) { return AgentTerminals::shared().has(agent); };
    deps.closeTerminal = [](const QString &agent) { AgentTerminals::shared().close(agent); };
    const QPointer<BoardsModel> boards(&shell.boards());
    deps.setBoard = [boards](QString agent, QString board) {
        return AgentPageCommands::setBoard(boards, std::move(agent), std::move(board));
    };
    return deps;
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
    if (section.is(AppSection::Page::platformAgents)) {
        auto *agents = new PlatformAgentsPage({ .model = &shell.platform(),
            .shell = &shell,
            .account = inputs.account,
            .clock = AgentsSeedProps::clock(),
            .connectSheet = ConnectSheetHost::presenter(shell.platform(), shell.thisMac()) });
        AgentsSeedProps::agentsPage(*agents);
        return agents;
    }
    if (section.is(AppSection::Page::platformAgent)) {
        // A fresh page per agent id: opening another agent starts from fresh state.
        return new PlatformAgentPage({
            .id = section.id,
            .model = &shell.platform(),
            .shell = &shell,
            .thisMac = &shell.thisMac(),
            .files = AgentsRenderSeed::current().files,
            .seed = AgentsSeedProps::agentPage(section.id),
            .account = inputs.account,
            .clock = AgentsSeedProps::clock(),
            .deps = agentPageDeps(shell, inputs),
        });
    }
    if (section.is(AppSection::Page::profiles))
        return new ProfilesPage({ .platform = &shell.platform(), .shell = &shell });
    if (section.is(AppSection::Page::connections))
        return new ConnectionsMarketplace(shell.platform());
    if (section.is(AppSection::Page::skills))
        return new SkillsMarketplace(shell.platform());
    if (section.is(AppSection::Page::teams))
        return new TeamsPage({ .platform = &shell.platform(), .shell = &shell, .hooks = teamsPageHooks() });
    // A board's canvas. The board being named has none on the platform yet: its page stands
    // over an empty model of its own, and adding to it has the shell create the board first.
    if (section.is(AppSection::Page::board))
        return new BoardCanvasPage(section.id, shell,
            { .account = inputs.account, .dictation = inputs.state ? inputs.state->chatDictation() : nullptr });
    if (section.is(AppSection::Page::thisMac)) {
        return new ThisMacPage({ .model = &shell.thisMac(),
            .platform = &shell.platform(),
            .shell = &shell,
            .account = inputs.account ? inputs.account : &LarkwellAccount::shared() });
    }
    if (section.is(AppSection::Page::credentials)) {
        return new CredentialsPage({ .platform = &shell.platform(),
            .thisMac = &shell.thisMac(),
            .shell = &shell,
            .connectSheet = ConnectSheetHost::presenter(shell.platform(), shell.thisMac()),
            .files = std::make_shared<DialogFilePicker>(),
            .opener = UrlOpener::system() });
    }
    // Built from the window's models and nothing else: the page starts no watch of its own.
    if (section.is(AppSection::Page::needsYou))
        return new NeedsYouPage({ .platform = &shell.platform(),
            .boards = &shell.boards(),
            .shell = &shell,
            // A picture's "2 min ago" reads from the samples' own instant, as the Agents page's do.
            .clock = AgentsSeedProps::clock() });
    if (section.is(AppSection::Page::platformMerge)) {
        // The page state is fresh for each merge id; the merge model of the merge lives on.
        PlatformModel &platform = shell.platform();
        return new PlatformMergePage({ .agentID = section.id,
            .platform = &platform,
            .shell = &shell,
            .model = PlatformMergeModel::model(section.id, section.merge, platform) });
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
