#pragma once

class QScrollArea;
class QScrollBar;

namespace quenby {

// Scroll areas drawn in the workspace's colours rather than the desktop's.
namespace KitScroll {

// The kit's thin bar: a capsule handle on a clear track, in the theme's colours of the
// moment.
void paintFromTheme(QScrollBar &bar);

// The area draws nothing of its own, so the page behind it shows, and its vertical bar
// takes the theme's colours. Call after the area has its widget.
void showThrough(QScrollArea &area);

} // namespace KitScroll
} // namespace quenby
