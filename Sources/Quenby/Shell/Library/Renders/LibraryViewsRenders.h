#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace quenby {

namespace LaunchRender {
struct Request;
}

// The same five views of every library page under one set of scene names, for the flag word
// "library": "<page>-<view>" with the pages profiles, teams, skills and connections and the
// views cards, list, explore, item and empty. The profiles scenes are drawn here, as the whole
// signed-in window on the Profiles page; the others are handed to the lane that owns their
// page (teams, or marketplace for skills and connections) with the arguments rebuilt for it.
//
// Main thread only. The layout and page hooks a scene sets stay for the rest of the process,
// which ends after the render.
namespace LibraryViewsRenders {

inline constexpr QStringView lane = u"library";
inline constexpr std::array<QStringView, 4> pages { u"profiles", u"teams", u"skills", u"connections" };
inline constexpr std::array<QStringView, 5> views { u"cards", u"list", u"explore", u"item", u"empty" };

// A state read as page and view.
struct Scene
{
    QString page;
    QString view;

    bool operator==(const Scene &) const = default;
};

// The state split at its first hyphen, empty pieces dropped; none unless two pieces remain
// and they name a known page and a known view.
[[nodiscard]] std::optional<Scene> scene(const QString &state);

// The argument list the page's own lane is asked with: the program and the PNG path of
// `arguments` kept first and third, the flag that lane's for the scene and the look. None for
// a profiles scene, which is drawn here.
[[nodiscard]] std::optional<QStringList> handedOn(const QStringList &arguments, const Scene &scene, bool dark);

// The line a request naming no scene gets, without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);
// Prints that line on standard error and ends the process with status 2.
[[noreturn]] void unknown(const LaunchRender::Request &request);

// False when `arguments` (the whole vector, program first) are no request of the lane;
// otherwise the answer of the own render or of the lane it was handed to. A state naming no
// scene ends the process through `unknown`.
bool render(const QStringList &arguments);

} // namespace LibraryViewsRenders
} // namespace quenby
