#pragma once

#include <QString>
#include <QStringList>

namespace quenby {

// The kit's render lane: "--render-launch-kit-dark" or "-light" and a PNG path draw the whole
// kit gallery, at its own size, into that file. The lane has one scene; there are no
// per-section renders.
namespace KitRenders {

inline constexpr QStringView lane = u"kit";

// The line a kit request naming a scene gets, without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);

// False when `arguments` (the whole vector, program first) are no kit render; otherwise writes
// the gallery and answers true. A request naming a scene prints `unknownSceneLine` on standard
// error, writes nothing and ends the process with status 2; a file that cannot be written
// ends it through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace KitRenders
} // namespace quenby
