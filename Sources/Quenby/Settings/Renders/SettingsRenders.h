#pragma once

#include "Settings/SettingsTab.h"
#include "Shell/Renders/SampleShell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

class PlatformModel;

// The whole signed-in window on its Settings page drawn to a PNG file over the sample
// platform, one scene per tab and a few account states, for design review. A scene the lane
// does not know is a mistake in the script that asked: it says so and ends with status 2.
//
// Main thread only. The shared account keeps the sample person and plan afterwards.
namespace SettingsRenders {

inline constexpr QStringView lane = u"settings";
// Where the scene list is kept for the design review, named in the unknown-scene line.
inline constexpr QStringView sceneList = u"docs/design/2026-10-14-launch/renders/settings.tsv";
// The plan of every scene but the free ones.
inline constexpr QStringView proPlan = u"{\"plan\":\"pro\",\"credits\":{\"left\":0.82}}";

struct Scene
{
    QString name;
    // The window renders' "trial" entry instead of the pro plan.
    bool trial = false;
    // None: the tab the window starts with.
    std::optional<SettingsTab> tab;
    // Accessibility and the microphone shown as granted.
    bool permissions = true;
    // The account pop-over drawn open over the page.
    bool accountOpen = false;
};

// Every scene, in the order names are matched (exactly, letter case included).
[[nodiscard]] const QList<Scene> &scenes();
[[nodiscard]] std::optional<Scene> scene(const QString &name);
// The line a request naming no scene gets, without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &requestName);

// What the sample shell is made of for `scene`, over `platform`, in the dark or light look.
[[nodiscard]] SampleShell::Inputs inputs(const Scene &scene, bool dark, PlatformModel &platform);

// False when `arguments` (the whole vector, program first) are no request of this lane;
// otherwise writes the scene and answers true. An unknown scene prints `unknownSceneLine` on
// standard error and ends the process with status 2; a file that cannot be written ends it
// through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace SettingsRenders
} // namespace quenby
