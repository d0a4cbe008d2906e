#pragma once

#include "Design/AppAppearance.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <optional>

namespace quenby {

class AgentWorkspace;
class AppState;
class FirstRunView;

// Draws the first-run sheet off screen: any card of the tour, or a moment of the opening, to
// a PNG file, or the whole opening to a looping GIF. A render works on a workspace model and
// dictation state of its own, in memory: the person's stored preferences are neither read
// nor changed. A QApplication must exist.
namespace TourRender {

// The scale step pictures are drawn at: 1200 x 1040 pixels for the 600 x 520 sheet.
inline constexpr qreal pictureScale = 2;

// Renders what `plan` names (TourRenderPlan) to `destination`; gives whether the file was
// written. Failures are told on `err`.
bool run(const QString &plan, const QString &destination, std::FILE *err = stderr);

// The sheet drawn at `scale` in `appearance`; none when it cannot be drawn.
[[nodiscard]] std::optional<QImage> snapshot(FirstRunView &sheet, AppAppearance appearance, qreal scale = pictureScale);

// The opening's 67 moments as a GIF of 600 x 520 frames, 0.05 s each and 1.2 s for the last,
// repeating for ever. Gives whether the file was completed; an incomplete one is removed.
bool gif(AppState &state, AgentWorkspace &workspace, AppAppearance appearance, const QString &destination);

} // namespace TourRender
} // namespace quenby
