/*
 * Turns a command-line flag into one picture of the sample window. forFlag reads the flag by the
 * words it contains and fills a plan; run uses that plan to make the sample models, choose the
 * page and put the window into its state, then has it drawn and written to the output. The flag's
 * prefix settles the flavour first, since a workspace window gets no platform model and no sample
 * plan, and forFlag names no page for it but the settings. run returns 1 when the flag matches
 * neither prefix or the picture comes back empty, and otherwise what the writer returns.
 */
#include "Shell/Renders/ShellRender.h"

#include "AgentWorkspace.h"
#include "Settings/Renders/SettingsPaneRender.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Files/PlatformGitHubStatus.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/RailHover.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Renders/ShellSamples.h"
#include "Shell/SidebarPeek.h"

#include <QImage>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr std::chrono::milliseconds shellRenderSettle { 600 };

// The account's plan while the platform window is drawn: the pro plan with most of its
// credits left.
constexpr QByteArrayView shellRenderPlan = R"({"plan":"pro","credits":{"left":0.82}})";

} // namespace

std::optional<ShellRender> ShellRender::forFlag(const QString &flag)
{
    ShellRender plan;
    const bool workspace = flag.startsWith(workspaceFlag);
    if (!workspace && !flag.startsWith(platformFlag))
        return std::nullopt;
    // The two flavours have opposite defaults: a workspace flag is dark unless it says light, a
    // platform flag is light unless it says dark.
    plan.dark = workspace ? !flag.contains(u"light"_s) : flag.contains(u"dark"_s);
    plan.size = flag.contains(u"compact"_s) ? compact : wide;
    // The workspace flavour has no platform model, so words naming a page of the platform
    // ("--render-workspace-platform-merge") choose nothing there: drawing the platform's page
    // would show a window that flavour never is.
    plan.workspace = workspace;
    if (!plan.workspace) {
        plan.github = flag.contains(u"github"_s);
        // Set by any platform flag with platform-merge in it, so platform-merge-move sets both
        // fields and platform-merge-agents draws the agents list over the merge models.
        plan.merge = flag.contains(u"platform-merge"_s);
        plan.mergeMove = flag.contains(u"platform-merge-move"_s);
        // Tested in this order, so "platform-merge-agents" lands on the agents list.
        const std::pair<QStringView, Page> pages[] = {
            { u"platform-agents", Page::agents },
            { u"platform-agent-", Page::agent },
            { u"platform-profiles", Page::profiles },
            { u"platform-needs", Page::needsYou },
            { u"platform-credentials", Page::credentials },
            { u"platform-merge", Page::merge },
            { u"platform-merge-agents", Page::agents },
        };
        // There is no break, so the last match wins: platform-merge-agents first picks merge, then
        // agents. In platform-agents an s follows agent, so platform-agent- does not match it.
        for (const auto &[word, page] : pages)
            if (flag.contains(word))
                plan.page = page;
    } else if (flag.contains(u"settings"_s)) {
        plan.page = Page::settings;
        plan.settingsTab = SettingsPaneRender::tabNamed(flag);
    }
    // The word profiles contains profile, so the second test keeps the profiles page from opening
    // the popover too.
    plan.profilePopover = flag.contains(u"profile"_s) && !flag.contains(u"profiles"_s);
    plan.peek = flag.contains(u"-peek"_s);
    // A flag with -railhover also contains -rail, so it turns the rail on as well, just as -peek
    // does.
    plan.rail = flag.contains(u"-rail"_s) || plan.peek;
    plan.railHover = flag.contains(u"-railhover"_s);
    return plan;
}

const QStringList &ShellRender::scenes()
{
    // Built once and handed out by reference. forFlag understands words missing here, such as
    // github, light and dark, and run does not consult this list.
    static const QStringList flags {
        // The first page is the agents list, and the GitHub status shows only in sheets.
        platformFlag + u"-agents"_s,
        platformFlag + u"-agent-chat"_s,
        platformFlag + u"-profiles"_s,
        platformFlag + u"-profile"_s,
        platformFlag + u"-needs"_s,
        platformFlag + u"-credentials"_s,
        platformFlag + u"-merge"_s,
        platformFlag + u"-merge-move"_s,
        platformFlag + u"-merge-agents"_s,
        platformFlag + u"-agents-compact"_s,
        platformFlag + u"-agents-rail"_s,
        platformFlag + u"-agents-peek"_s,
        platformFlag + u"-agents-railhover"_s,
        workspaceFlag.toString(),
        workspaceFlag + u"-compact"_s,
        workspaceFlag + u"-settings"_s,
    };
    return flags;
}

int ShellRender::run(const QString &flag, const QString &output, std::FILE *err)
{
    const std::optional<ShellRender> plan = forFlag(flag);
    if (!plan)
        return 1;

    // Both outlive the sample window, which is declared later. merge is not read again: holding it
    // keeps the merge model alive while the page is drawn.
    std::unique_ptr<PlatformModel> platform;
    std::shared_ptr<PlatformMergeModel> merge;
    if (!plan->workspace) {
        if (plan->merge) {
            PlatformSamples::MergeModels models = PlatformSamples::mergeModel(plan->mergeMove);
            platform = std::move(models.platform);
            merge = std::move(models.merge);
        } else {
            platform = PlatformSamples::model(plan->github
                    ? std::optional(PlatformGitHubStatus(true, AgentsSamples::githubLogin.toString(), std::nullopt))
                    : std::nullopt);
        }
    }

    std::optional<AppSection> section;
    const QList<PlatformAgent> &agents = PlatformSamples::agents();
    switch (plan->page) {
    case Page::first:
        break;
    case Page::agents:
        section = AppSection::of(AppSection::Page::platformAgents);
        break;
    // Only a platform flag leads to these two pages, so the platform model has been made by the
    // time it is dereferenced.
    case Page::agent:
    case Page::needsYou:
        // The second agent's chat shows a whole conversation without a connection.
        (void)ConversationStore::seeded(
            ConversationStore::platformSource(agents.at(1).id, *platform), ShellSamples::conversation());
        section = plan->page == Page::agent ? AppSection::agent(agents.at(1).id)
                                            : AppSection::of(AppSection::Page::needsYou);
        break;
    case Page::profiles:
        section = AppSection::of(AppSection::Page::profiles);
        break;
    case Page::credentials:
        section = AppSection::of(AppSection::Page::credentials);
        break;
    case Page::merge: {
        const PlatformMerge &shown = plan->mergeMove ? PlatformSamples::moveMerge() : PlatformSamples::merge();
        section = AppSection::mergeOf(agents.at(0).id, shown.id);
        break;
    }
    case Page::settings:
        section = AppSection::of(AppSection::Page::settings);
        break;
    }

    const ShellRender scene = *plan;
    // still keeps its default of true, so animations end at once. A workspace window passes no
    // plan, which leaves the account as it is; configure runs after the section is set and before
    // the view is built.
    SampleShell sample({
        .dark = scene.dark,
        .section = section,
        .platform = platform.get(),
        .plan = scene.workspace ? std::nullopt : std::optional(QByteArray(shellRenderPlan.toByteArray())),
        .settingsTab = scene.settingsTab,
        .configure =
            [scene](AppShell &shell) {
                if (scene.profilePopover)
                    shell.workspace().setActivePopover(WorkspacePopover::profile);
                if (scene.rail)
                    shell.setSidebar(true);
                if (scene.peek)
                    shell.sidebarPeek().pin();
                if (scene.railHover)
                    shell.railHover().show({ .id = u"platform-agents"_s, .name = u"Agents"_s, .detail = u"7"_s });
            },
    });
    const QImage picture = LaunchRender::image(sample.view(), QSizeF(scene.size), shellRenderSettle);
    // Comes after the picture but before the null test, so the dictation owner is shut down on
    // both ways out.
    sample.finish();
    if (picture.isNull())
        return 1;
    return SettingsPaneRender::writePicture(picture, output, u"Shell render failed: "_s, err);
}

} // namespace quenby
