/*
 * Draws the window at one tour step to an image, starting from command-line arguments. render
 * parses the request and asks scene for a window; scene has tour find the step, hands that tour to
 * the overlay's render hook, then builds a sample shell over sample models that the Scene owns. An
 * unknown step comes back as nullopt through tour and scene, and only render turns it into a
 * message and an exit. The shell is finished after the write, while its models are still alive.
 */
#include "Shell/Tour/Renders/GuidedTourRenders.h"

#include "AgentWorkspace.h"
#include "Onboarding/GuidedTour.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/WorkspacePopover.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"
#include "Shell/Tour/GuidedTourOverlay.h"

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::GuidedTourRenders {

namespace {

constexpr QByteArrayView tourPlan = R"({"plan":"pro","credits":{"left":0.82}})";

// The Profiles page under the steps that light its parts; the agents list under every other.
AppSection::Page tourPage(GuidedTourStep step)
{
    return step == GuidedTourStep::profiles || step == GuidedTourStep::newAgent ? AppSection::Page::profiles
                                                                                : AppSection::Page::platformAgents;
}

// The sample platform the tour is drawn over: the sample agents, credentials and profiles,
// the three runtimes, and nothing else.
std::unique_ptr<PlatformModel> tourPlatform()
{
    return PlatformSamples::seed(PlatformSamples::Seed { .agents = PlatformSamples::agents(),
        .credentials = PlatformSamples::credentials(),
        .profileDocuments = PlatformSamples::profiles() });
}

std::unique_ptr<ThisMacModel> tourThisMac()
{
    return ThisMacSamples::seed(
        ThisMacSamples::Seed { .status = ThisMacSamples::ready(), .device = ThisMacSamples::thisDevice() });
}

} // namespace

std::optional<GuidedTour> tour(const QString &state)
{
    const std::optional<GuidedTourStep> step = GuidedTourStep::fromRawValue(state);
    if (!step)
        return std::nullopt;
    GuidedTour shown(
        GuidedTour::Window { .platform = true, .thisMac = true, .agent = true }, GuidedTour::Mode::replay, false);
    // The step is reached by advancing from where the new tour starts. isLast ends the loop when
    // the step never comes up, and the check after it tells a match on the last step from a miss.
    while (shown.step() != *step && !shown.isLast())
        shown.advance(false);
    if (shown.step() != *step)
        return std::nullopt;
    if (*step == GuidedTourStep::connect)
        shown.setConnected({ ConnectRuntime(ConnectRuntime::claude) });
    return shown;
}

QString unknownSceneLine(const QString &name)
{
    QStringList quoted;
    for (const GuidedTourStep step : GuidedTourStep::allCases())
        quoted.append(u'"' + step.rawValue() + u'"');
    return u"Unknown tour render "_s + name + u"; use one of ["_s + quoted.join(u", "_s) + u']';
}

// Defined here, where the model types are complete: the header only declares them, and unique_ptr
// needs the full type to delete what it holds.
Scene::Scene() = default;
Scene::Scene(Scene &&) noexcept = default;
// The window goes before the models it shows.
Scene::~Scene()
{
    shell.reset();
}

std::optional<Scene> scene(const LaunchRender::Request &request)
{
    std::optional<GuidedTour> shown = tour(request.state);
    if (!shown)
        return std::nullopt;
    // Read before the move below, which leaves `shown` holding a moved-from tour.
    const GuidedTourStep step = shown->step();
    GuidedTourOverlay::rendering() = std::move(shown);

    Scene made;
    made.platform = tourPlatform();
    made.thisMac = tourThisMac();
    // The shell gets raw pointers to the models. They stay valid when the Scene is moved out,
    // since moving a unique_ptr leaves the object it owns at the same address.
    made.shell = std::make_unique<SampleShell>(SampleShell::Inputs { .dark = request.dark,
        .section = AppSection::of(tourPage(step)),
        .platform = made.platform.get(),
        .thisMac = made.thisMac.get(),
        .plan = tourPlan.toByteArray(),
        .configure =
            [step](AppShell &shell) {
                if (step == GuidedTourStep::feedback)
                    shell.workspace().setActivePopover(WorkspacePopover::profile);
                shell.boards().seed(AgentsSamples::boardList());
            },
        .tour = true });
    return made;
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    std::optional<Scene> made = scene(*request);
    if (!made) {
        std::fputs(QString(unknownSceneLine(request->name()) + u'\n').toUtf8().constData(), stderr);
        // _exit does not flush stdio buffers, so the message is flushed by hand.
        std::fflush(stderr);
        // Nothing was drawn, so nothing needs tearing down.
        ::_exit(1);
    }
    const bool written
        = LaunchRender::write(made->shell->view(), *request, LaunchRender::window(), LaunchRender::windowSettle);
    made->shell->finish();
    return written;
}

} // namespace quenby::GuidedTourRenders
