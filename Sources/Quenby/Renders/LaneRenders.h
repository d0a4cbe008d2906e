#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quenby {

// What each render lane draws, under the application in the window's module; which lane a run
// belongs to is decided before that, from the arguments alone (RenderLane).
namespace LaneRenders {

// Hands `arguments` (the whole vector, program first) to the lane named `lane`, which draws
// them and answers true, or ends the process with its own status; false when no lane of that
// name draws here or the lane declines them.
[[nodiscard]] bool render(const QString &lane, const QStringList &arguments);
// Whether a lane of that name draws here: every lane the start can name does.
[[nodiscard]] bool draws(const QString &lane);

// One picture to draw: the file's name, and the arguments that come before its path. Most
// are PNG files; the installer's background is a TIFF, and a name ending in "/" is a folder the
// render fills with pictures of its own naming.
struct Scene
{
    QString file;
    QStringList arguments;

    friend bool operator==(const Scene &, const Scene &) = default;
};
// Every scene the lanes and the window's other renders name, light and dark, read from their
// own scene tables (what scripts/render-all draws). A file is named after its flag, without
// "--render-launch-" or "--render-", ending in its look; the first-run sheet's "--render-tour-"
// as "first-run-", apart from the guided tour lane's "tour-".
[[nodiscard]] QList<Scene> scenes();
// The scenes named apart that draw the same picture, by their files, and why they may: the
// library views drawn by the lane that owns their page, flags that name one view, and states
// whose difference the window does not draw.
struct Alike
{
    QString first;
    QString second;
};
[[nodiscard]] QList<Alike> alikeScenes();
// `scenes()` as lines of tab-separated fields, the file first, then a line "alike", first and
// second for each of `alikeScenes()`.
[[nodiscard]] QString sceneLines();

} // namespace LaneRenders
} // namespace quenby
