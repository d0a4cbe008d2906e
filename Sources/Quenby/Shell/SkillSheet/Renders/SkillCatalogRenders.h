#pragma once

#include "Library/CatalogSkill.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/Renders/LaunchRenderRequest.h"
#include "Shell/SkillSheet/AddSkillSheetMode.h"
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace quenby {

class PlatformModel;

// The add-skill sheet with its catalog browser drawn from a canned catalog, for three catalog
// looks: the Recommended tab with a shelf skill open ("add"), the All tab with a directory
// search and its first entry open ("add-all"), and the All tab with a GitHub repository looked
// up and one of its skills open ("add-github"). The catalog answers at once from fixed data and
// never reaches the network. The skills lane of the library renders hands these scenes here.
//
// Main thread only. The lists are made on first use and never change.
namespace SkillCatalogRenders {

// The sheet's fixed size in these scenes, in points.
inline constexpr QSizeF sheetSize { 1040, 720 };

// One scene: the sheet's tab and what its browser starts from.
struct Scene
{
    AddSkillSheetMode mode = AddSkillSheetMode::recommended;
    SkillCatalogBrowserModel::Seed seed;
};

// The five skills of the recommended shelf, in shelf order.
[[nodiscard]] const QList<CatalogSkill> &shelf();
// The two skills of the sample repository "acme/agent-skills".
[[nodiscard]] const QList<CatalogSkill> &acme();

// The canned catalog: the shelf, three directory entries for any words, a lookup answering
// the acme skills for "acme/agent-skills" and the shelf's last two for any other repository
// (always at ref "main"), each skill's files, and an add that answers the skill's name.
[[nodiscard]] SkillCatalogLoader loader();

// The scene of that name; none for a name these renders do not draw.
[[nodiscard]] std::optional<Scene> scene(const QString &state);

// The sheet of `scene` over `platform`, on the window's ground, not yet shown.
[[nodiscard]] std::unique_ptr<QWidget> sheet(const Scene &scene, PlatformModel &platform);

// Draws the scene the request's state names at `sheetSize` and writes it; the writer's answer.
// A scene it does not draw ends the process with the library renders' unknown line and
// status 2; a write that fails ends it with status 1.
bool write(const LaunchRender::Request &request);

} // namespace SkillCatalogRenders
} // namespace quenby
