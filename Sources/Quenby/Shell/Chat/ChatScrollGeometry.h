#pragma once

#include <QList>

class QScrollArea;
class QWidget;

namespace quenby {

// How the chat self-checks read and move the chat's scroll view: the view is the scroll area
// whose document is tallest under a window; the distance from the end is what the vertical
// bar can still move down, the document height its range plus one page.
namespace ChatScrollGeometry {

// Every scroll area under `root` (itself included), depth first, each before what it holds.
[[nodiscard]] QList<QScrollArea *> scrollAreas(QWidget *root);
// The one whose document is tallest; on a tie the earlier one. One without a document never
// wins. None without any.
[[nodiscard]] QScrollArea *chat(QWidget *root);

// The document's height in points: the vertical bar's maximum plus its page step.
[[nodiscard]] double documentHeight(const QScrollArea &area);
// The top of what the view shows, in document points: the vertical bar's value.
[[nodiscard]] double offset(const QScrollArea &area);
// The bottom of what the view shows.
[[nodiscard]] double visibleBottom(const QScrollArea &area);
// The document height minus the visible bottom.
[[nodiscard]] double distance(const QScrollArea &area);
// The visible height: the vertical bar's page step.
[[nodiscard]] double clipHeight(const QScrollArea &area);

// Moves the view so its top is at `y` (clamped to the bar's range) and lets the move reach
// whoever follows the bar, without waiting.
void scrollTo(QScrollArea &area, double y);

} // namespace ChatScrollGeometry
} // namespace quenby
