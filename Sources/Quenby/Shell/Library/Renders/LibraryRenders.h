#pragma once

#include "Shell/Renders/LaunchRenderRequest.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class ModelProviders;
class PlatformModel;
struct RuntimeModels;

// The skills, connections and profiles pages drawn to PNG files from the library samples
// (LibrarySamples), one scene a run, through the render request of every lane. Three flag
// words are served: "skills" (the page and the add-skill sheet; its catalog scenes are the
// skill catalog renders'), "connections" (the page, the catalog sheet and the own-server
// sheet) and "profiles" (the page and single views of the profile editor, over the render
// seeds of the editor's model fields). A state a lane does not draw ends the process with
// status 2; there is no default scene.
//
// Main thread only. The seeds a scene sets stay for the rest of the process, which ends after
// the one write.
namespace LibraryRenders {

inline constexpr QStringView skillsLane = u"skills";
inline constexpr QStringView connectionsLane = u"connections";
inline constexpr QStringView profilesLane = u"profiles";

inline constexpr std::array<QStringView, 7> skillsStates { u"page", u"page-changelog", u"add", u"add-all",
    u"add-github", u"own-write", u"own-upload" };
inline constexpr std::array<QStringView, 9> connectionsStates { u"page", u"page-postgres", u"page-signin-waiting",
    u"page-signed-in", u"page-needs-signin", u"add", u"add-search", u"add-cant", u"own" };
inline constexpr std::array<QStringView, 12> profilesStates { u"library", u"library-advanced", u"library-agent",
    u"model", u"auto-claude", u"auto-claude-off", u"auto-codex", u"auto-codex-asks", u"model-opencode",
    u"model-opencode-models", u"model-opencode-key", u"model-opencode-key-open" };

// The fixed sizes of the scenes that do not take the window's, in points. The own-server sheet
// is drawn at its own fixed size with the band its shadow falls in: any smaller frame would
// cut it and scroll its body.
inline constexpr QSizeF skillSheetSize { 1080, 760 };
inline constexpr QSizeF catalogSheetSize { 1080, 760 };
inline constexpr QSizeF ownConnectionSize { 640, 720 };
inline constexpr QSizeF profilesPageSize { 1440, 1900 };
inline constexpr QSizeF agentEditorSize { 900, 1500 };
inline constexpr double editorWidth = 900;
inline constexpr double modelEditorHeight = 560;
inline constexpr double openCodeEditorHeight = 620;

// The address the sample GitHub connection's sign-in waits at.
inline constexpr QStringView sampleSignInAddress = u"https://larkwell.example.com/v1/platform/mcp/oauth/begin/3f9a2c";
// The account the signed-in GitHub connection names.
inline constexpr QStringView sampleGitHubLogin = u"sam-rivera";
// The value the "add-search" scene fills in for the Postgres server's database address.
inline constexpr QStringView sampleDatabaseAddress = u"postgres://readonly@db.example.com:5432/app";

// A scene drawn alone, not as the whole window: its sample model, the view over it (made in
// the request's look, with every animation ended), and how it is written.
struct Scene
{
    struct Look;

    Scene();
    Scene(Scene &&) noexcept;
    Scene &operator=(Scene &&) noexcept;
    ~Scene();

    // Members go in reverse: the view first, the look it was made in last.
    std::unique_ptr<Look> look;
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<QWidget> view;
    // None: the view's fitting size.
    std::optional<QSizeF> size;
    std::chrono::milliseconds settle { 600 };
};

// Whether `state` is a scene of `lane` (one of the three words above).
[[nodiscard]] bool draws(QStringView lane, QStringView state);

// The request of the first of the three lanes (skills, connections, profiles) that
// `arguments` (the whole vector, program first) are a render of; none for any other.
[[nodiscard]] std::optional<LaunchRender::Request> request(const QStringList &arguments);

// "No library render named <name>", without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);
// Writes the unknown line for the request on standard error and ends the process with
// status 2; nothing was drawn.
[[noreturn]] void unknown(const LaunchRender::Request &request);

// The model lists the profiles scenes show instead of reading them, as of `now`: Claude
// Code's four models (read two hours before), OpenCode's seven providers and OpenRouter's
// five models.
[[nodiscard]] RuntimeModels claudeCodeModels(const QDateTime &now);
[[nodiscard]] ModelProviders openCodeProviders(const QDateTime &now);
[[nodiscard]] RuntimeModels openRouterModels();

// The scene of a request that draws a sheet or the profile editor alone, its seeds set; none
// for the window scenes, the skill catalog's scenes and a state its lane does not draw.
[[nodiscard]] std::optional<Scene> scene(const LaunchRender::Request &request);

// False when `arguments` are no request of these lanes; otherwise writes the scene and
// answers true. An unknown state ends the process through `unknown`; a file that cannot be
// written ends it through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace LibraryRenders
} // namespace quenby
