#pragma once

#include "Files/PlatformGitHubRepo.h"
#include "Platform/AgentChatMode.h"
#include "Platform/AgentPageTab.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace quenby {

class AgentsRenderScene;
namespace LaunchRender {
struct Request;
}

// The agents' render lane: "--render-launch-agents[-<state>]-dark" (or "-light") and a PNG path
// draw one scene of the agent views over the agents samples: the agents list, one agent's
// page in each of its tabs, its own settings sheet, the new-agent sheet (over the list or
// over a board), the repository views, the move sheet and the end dialog. Nothing reaches the
// platform, the agent daemon or the disk beyond the one PNG. A state the lane does not draw
// writes the placeholder and succeeds.
namespace AgentsRenders {

inline constexpr QStringView lane = u"agents";
// The placeholder's owner, for every state no scene has.
inline constexpr QStringView unknownOwner = u"Lane A";
// Around a sheet, dialog or popover drawn alone.
inline constexpr int pieceMargin = 28;

// The scene families, each drawn by its own part of the lane.
enum class Family {
    list,
    page,
    settings,
    repository,
    launch,
    board,
    move,
    end,
    // Not drawn: the placeholder of `unknownOwner`.
    unknown,
};

// How large a scene is drawn.
enum class Size {
    window, // the render window
    smallest, // the window's smallest size, whatever the render window says
    fitting, // the view's own size and `pieceMargin` around it
};

struct Route
{
    Family family = Family::unknown;
    Size size = Size::window;

    friend bool operator==(const Route &, const Route &) = default;
};

// Every state the lane draws, in the lane's order (the empty state is the list's own).
[[nodiscard]] const QStringList &states();
// The scene of `state` (exact, letter case included); the placeholder's for any other.
[[nodiscard]] Route route(const QString &state);

// The account's plan documents: the usual one, and the one of "low-credits".
[[nodiscard]] QString plan(bool lowCredits = false);

// What an agent page state puts on the page.
struct PageScene
{
    AgentPageTab tab = AgentPageTab::chat;
    AgentChatMode chatMode = AgentChatMode::chat;
    // The word the pane layouts are made from ("three", "split", "split3"; any other one pane).
    QString layout;
    bool webSamples = true;
    // The conversation is the board samples' running turn, not the shell samples' chat.
    bool working = false;
    QStringList queued;
    QStringList handed;
    std::optional<double> listening;
    bool micHovered = false;
    // Typed into the reply box, as if heard.
    std::optional<QString> heard;

    friend bool operator==(const PageScene &, const PageScene &) = default;
};
// What a "page-" state (not "page-restarting", "page-repository…" or "page-settings…") draws:
// the state with every "-smallest" removed decides everything.
[[nodiscard]] PageScene pageScene(const QString &state);

// The six sample repositories of the account, and the forty of the long picker.
[[nodiscard]] const QList<PlatformGitHubRepo> &repositories();
[[nodiscard]] QList<PlatformGitHubRepo> manyRepositories();

// The scene `request` names, built over its samples with the render seed written, laid out
// and drawn by nobody yet; none for a state the lane does not draw. The seeded clock and
// boards are set first, for every state.
[[nodiscard]] std::unique_ptr<AgentsRenderScene> scene(const LaunchRender::Request &request);

// False when `arguments` (the whole vector, program first) are no agents render; otherwise
// draws the scene its state names (or the placeholder) and answers true once written. A file
// that cannot be written ends the process through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace AgentsRenders
} // namespace quenby
