#pragma once

#include <QSizeF>
#include <QString>
#include <QStringView>

namespace quenby {

class AgentsRenderScene;
namespace LaunchRender {
struct Request;
}

// The agents lane's sheet scenes: the new-agent sheet over the agents list or over a board,
// the repository picker and panel, the move sheet and the end dialog. Each fills `scene`
// with its seeded models and its window or piece; the lane writes it.
namespace AgentsSheetRenders {

// The board the board scene shows, and where its sheet's area lies in the window.
inline constexpr QStringView boardID = u"brd-000000000001";
inline constexpr int boardSheetLeft = 233;
inline constexpr int boardSheetTop = 48;
inline constexpr qreal boardSheetMargin = 30;
// The area's identifier, for the scenes' tests.
inline constexpr QStringView boardSheetArea = u"agents-render-launch-area";
// The GitHub App's installation page the picker links to.
inline constexpr QStringView appInstall = u"https://github.com/apps/larkwell/installations/new";
// The widths and inner paddings of the picker's and the panel's popovers.
inline constexpr qreal pickerWidth = 340;
inline constexpr qreal pickerPadding = 6;
inline constexpr qreal panelWidth = 460;
inline constexpr qreal panelPadding = 14;

// The "new-" states over the agents list, at `size`.
void launch(AgentsRenderScene &scene, const LaunchRender::Request &request, QSizeF size);
// "new-board": the whole window on the "Launch week" board with the sheet laid over the
// window's content, at the render window size.
void board(AgentsRenderScene &scene, const LaunchRender::Request &request, const QString &plan);
// The "repository-" states: the picker in its popover, or the agent's repositories panel.
void repository(AgentsRenderScene &scene, const LaunchRender::Request &request);
// The "move-" states and the end dialog's two.
void move(AgentsRenderScene &scene, const LaunchRender::Request &request);
void end(AgentsRenderScene &scene, const LaunchRender::Request &request);

} // namespace AgentsSheetRenders
} // namespace quenby
