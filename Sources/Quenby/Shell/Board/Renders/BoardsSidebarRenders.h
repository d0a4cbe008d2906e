#pragma once

#include "Platform/PlatformAgent.h"
#include "Board/PlatformBoard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

namespace quenby {

// The boards group of the sidebar alone, in the states a person sees only mid-gesture (a
// board being renamed, a row being dragged, a row's menu open) and the question before a
// board is deleted, each drawn as a small picture without the rest of the window. It shares
// the flag word "board" with the board's own renders and claims only its four states; any
// other "board" request, an unknown "sidebar-" state included, is left to those that follow.
//
// Nothing is read from or written to the defaults or the platform: the models are seeded and
// the shell does not remember its sidebar.
namespace BoardsSidebarRenders {

inline constexpr QStringView lane = u"board";
inline constexpr std::array<QStringView, 4> states {
    u"sidebar-rename", u"sidebar-reorder", u"sidebar-menu", u"sidebar-delete"
};

// The group's frame and the room around the picture, in points.
inline constexpr int groupWidth = 230;
inline constexpr int outerMargin = 24;
// Room below and after the group for the menu drawn open beside its row.
inline constexpr int menuBottom = 120;
inline constexpr int menuTrailing = 140;
// Where the open menu sits against the group's top-left corner.
inline constexpr int menuRight = 150;
inline constexpr int menuDown = 86;

// Whether `state` is one this lane draws.
[[nodiscard]] inline bool draws(QStringView state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Seven running cloud agents, four on "Launch week", two on "Weekly reports", one on "Docs
// refresh".
[[nodiscard]] const QList<PlatformAgent> &agents();
// "Launch week", "Weekly reports" and "Docs refresh", in position order, with empty layouts.
[[nodiscard]] const QList<PlatformBoard> &boards();

// False when `arguments` (the whole vector, program first) are no "board" request or name a
// state this lane does not draw; otherwise writes the picture and answers true. A file that
// cannot be written ends the process through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace BoardsSidebarRenders
} // namespace quenby
