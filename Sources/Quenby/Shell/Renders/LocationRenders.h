#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

// The pieces that show where agents run and how they move between the cloud and a computer,
// drawn to PNG files over the location samples: the Agents page, an agent's page, the
// new-agent sheet with its place and folder, the move sheet at each stage of a move, and the
// presync page and move. It takes its own flag, "--render-shell-platform-<scene>-dark" (or
// "-light") and the PNG path, offered before the window renders of the same prefix; it
// declines every other, an unknown scene included, so those renders take it. Sizes are fixed
// or the view's own; the render window size is not read.
//
// Main thread only. A failed write ends the process with status 1, printing nothing.
namespace LocationRenders {

inline constexpr QStringView flagPrefix = u"--render-shell-platform-";
inline constexpr std::array<QStringView, 12> scenes { u"agents-local", u"location", u"new-agent",
    u"new-agent-unset", u"move", u"move-waiting", u"move-failed", u"move-unknown", u"move-folder",
    u"move-folder-conflicts", u"presync", u"presync-move" };
inline constexpr QSize agentsSize { 1180, 640 };
inline constexpr QSize pageSize { 1040, 620 };

// A location request read from the whole argument vector (program first).
struct Request
{
    QString scene;
    bool dark = false;
    // The PNG file, resolved against the working folder.
    QString output;

    bool operator==(const Request &) const = default;
};

// The request `arguments` make: none without exactly program, flag and path, the prefix, and
// "-dark" or "-light" at the end ("-dark" tested first). The scene is not checked.
[[nodiscard]] std::optional<Request> request(const QStringList &arguments);
// Whether `scene` is drawn here; names are case-sensitive.
[[nodiscard]] bool draws(QStringView scene);

// The view of a scene and the size it is written at (none: its fitting size), with what it
// stands on kept alive beside it; null for a name that is no scene.
struct Scene
{
    struct Parts;
    std::unique_ptr<Parts> parts;
    std::unique_ptr<QWidget> view;
    std::optional<QSize> size;

    Scene();
    Scene(Scene &&) noexcept;
    Scene &operator=(Scene &&) noexcept;
    ~Scene();
};
[[nodiscard]] Scene scene(QStringView name);

// False when `arguments` are no location request, or name no scene (the appearance then
// already set for the application); otherwise writes the PNG and answers true.
bool render(const QStringList &arguments);

} // namespace LocationRenders
} // namespace quenby
