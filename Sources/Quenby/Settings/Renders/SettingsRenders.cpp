/*
 * Keeps the table of named settings scenes and turns a command-line request into a picture of one.
 * A request is matched to the lane, its state is looked up in the table, and the scene found is
 * translated into the inputs of a sample shell, whose view is then written to the file. The table
 * is built once and shared by the lookups.
 */
#include "Settings/Renders/SettingsRenders.h"

#include "AgentWorkspace.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/WindowRenders.h"

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::SettingsRenders {

const QList<Scene> &scenes()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const QList<Scene> table = [] {
        // The lookup takes the first match, so these entries would win over a tab whose case had
        // the same name.
        QList<Scene> made {
            { .name = u"open"_s, .accountOpen = true },
            { .name = u"open-free"_s, .trial = true, .accountOpen = true },
            { .name = u"general-free"_s, .trial = true, .tab = SettingsTab::general },
            { .name = u"privacy-missing"_s, .tab = SettingsTab::privacy, .permissions = false },
        };
        // A tab's scene is named by its case, not its title ("privacy", shown "Permissions").
        for (const SettingsTab tab : SettingsTabs::all())
            made.append({ .name = SettingsTabs::caseName(tab), .tab = tab });
        return made;
    }();
    return table;
}

std::optional<Scene> scene(const QString &name)
{
    for (const Scene &each : scenes()) {
        if (each.name == name)
            return each;
    }
    return std::nullopt;
}

QString unknownSceneLine(const QString &requestName)
{
    return u"No settings render named "_s + requestName + u" ("_s + sceneList + u')';
}

SampleShell::Inputs inputs(const Scene &scene, bool dark, PlatformModel &platform)
{
    const QString plan = scene.trial ? WindowRenders::plans().value(u"trial"_s) : proPlan.toString();
    // Copied out so that the callback below holds a plain bool and does not depend on the scene
    // still being alive when it runs.
    const bool accountOpen = scene.accountOpen;
    return SampleShell::Inputs { .dark = dark,
        .section = AppSection::of(AppSection::Page::settings),
        .platform = &platform,
        .plan = plan.toUtf8(),
        .settingsTab = scene.tab,
        .permissions = scene.permissions,
        .configure = [accountOpen](AppShell &shell) {
            if (!accountOpen)
                return;
            // The pop-over toggles as a click on the footer does; a new workspace has none
            // open.
            AgentWorkspace &workspace = shell.workspace();
            // Being a toggle, this opens the pop-over only when it is not already the active one;
            // run twice on the same workspace, it would close it again.
            workspace.setActivePopover(workspace.activePopover() == WorkspacePopover::profile
                    ? std::nullopt
                    : std::optional(WorkspacePopover::profile));
        } };
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const std::optional<Scene> chosen = scene(request->state);
    if (!chosen) {
        std::fputs((unknownSceneLine(request->name()) + u'\n').toUtf8().constData(), stderr);
        // Flushed by hand because _exit skips the stdio flush, the exit handlers and the
        // destructors that a normal exit would run.
        std::fflush(stderr);
        // Nothing of the render is made yet, and nothing is worth tearing down.
        ::_exit(2);
    }
    // The shell's inputs hold a bare pointer to this model, so it is declared first and outlives
    // the sample.
    const std::unique_ptr<PlatformModel> platform = PlatformSamples::model(std::nullopt);
    SampleShell sample(inputs(*chosen, request->dark, *platform));
    const bool written
        = LaunchRender::write(sample.view(), *request, LaunchRender::window(), LaunchRender::windowSettle);
    sample.finish();
    return written;
}

} // namespace quenby::SettingsRenders
