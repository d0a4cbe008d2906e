#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace quenby {

// The Connections and Skills pages of the whole signed-in window drawn to PNG files from the
// marketplace samples and fakes, for the flag word "marketplace": the catalog, the skills
// directory, the trending list, the skill dates and Linear's tool list are put in place of the
// live sources, the page opens on the scene's tab, item or search, and one image is written.
// Nothing reaches the platform. The library views hand their skills and connections scenes
// here with arguments they rebuild.
//
// Main thread only. The marketplace slots a scene fills stay filled for the rest of the
// process, which ends after the render.
namespace MarketplaceRenders {

inline constexpr QStringView lane = u"marketplace";

// Every scene, in the order a state is looked up.
inline constexpr std::array<QStringView, 16> states { u"connections-explore", u"connections-detail",
    u"connections-detail-signed-in", u"connections-explore-all", u"connections-search", u"connections-detail-docker",
    u"connections-detail-context7", u"skills-explore-all", u"skills-search", u"connections-library", u"skills-explore",
    u"skills-detail", u"skills-detail-markdown", u"skills-library", u"skills-empty", u"connections-empty" };

// Every window is this wide; the markdown scene is taller, to hold the whole skill text.
inline constexpr int width = 1440;
inline constexpr int height = 900;
inline constexpr int tallHeight = 2000;

// The line a request naming no scene gets, without its line feed.
[[nodiscard]] QString unknownSceneLine(const QString &name);
// The SKILL.md text the markdown scene shows in place of the fake's.
[[nodiscard]] const QString &markdown();

// False when `arguments` (the whole vector, program first) are no marketplace request, and
// then nothing is changed; otherwise writes the scene and answers true. A state not in
// `states` prints `unknownSceneLine` on standard error and ends the process with status 2; a
// file that cannot be written ends it through LaunchRender::fail.
bool render(const QStringList &arguments);

} // namespace MarketplaceRenders
} // namespace quenby
