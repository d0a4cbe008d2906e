#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace quenby {

class GuidedTour;
class PlatformModel;
class SampleShell;
class ThisMacModel;

namespace LaunchRender {
struct Request;
}

// The whole signed-in window with the guided tour open at one step, drawn to a PNG file from
// sample data, for the flag word "tour": the state names the step exactly as the tour's step
// identifiers do ("welcome" … "corner"). The tour is a replay for a window with the platform,
// This Computer and an agent, so every step is reached; the window shows the page the step
// lights, with Claude Code connected on "connect" and the account panel open on "feedback".
//
// Main thread only. The tour hook stays set for the rest of the process, which ends after the
// render.
namespace GuidedTourRenders {

inline constexpr QStringView lane = u"tour";

// The tour a state draws, advanced to its step (answering no to dictation); none when the
// state names no step: matching is exact and case-sensitive.
[[nodiscard]] std::optional<GuidedTour> tour(const QString &state);

// "Unknown tour render <name>; use one of [\"welcome\", …, \"corner\"]", without its line
// feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);

// The window of one step, made and not yet drawn: the tour is put into the overlay's render
// hook, and the sample models live as long as the window.
struct Scene
{
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<ThisMacModel> thisMac;
    std::unique_ptr<SampleShell> shell;

    Scene();
    Scene(Scene &&) noexcept;
    ~Scene();
};

// The scene of `request`'s step; none when the state names no step.
[[nodiscard]] std::optional<Scene> scene(const LaunchRender::Request &request);

// False when `arguments` (the whole vector, program first) are no tour request; otherwise
// writes the scene and answers true. A state naming no step prints `unknownSceneLine` on
// standard error and ends the process with status 1; a file that cannot be written ends it
// through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace GuidedTourRenders
} // namespace quenby
