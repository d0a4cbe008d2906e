#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace quenby {

// The interaction pieces every page shares, drawn side by side so their look can be compared
// in one place and against the pages that use them, for the flag word "consistency": a row's
// actions and row menus on real pages (credentials, teams), the three add buttons, delete
// confirmations, the form fields, empty panels and the lower end of the profile editor with
// its advanced part closed. Everything is sample data; nothing reaches a service.
//
// Main thread only. The page hooks and the shared credentials page model a scene sets stay
// for the rest of the process, which ends after the render.
namespace ConsistencyRenders {

inline constexpr QStringView lane = u"consistency";
inline constexpr std::array<QStringView, 8> states { u"row-actions", u"row-menu-credential", u"row-menu-team",
    u"add-buttons", u"delete", u"fields", u"empty-states", u"profile-advanced" };

// The line a request naming no scene gets, without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);

// False when `arguments` (the whole vector, program first) are no request of the lane;
// otherwise writes the scene and answers the writer's answer ("row-menu-team": the teams
// render's). A state not in `states` prints `unknownSceneLine` on standard error and ends the
// process with status 2.
bool render(const QStringList &arguments);

} // namespace ConsistencyRenders
} // namespace quenby
