#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

class QWidget;

namespace quenby {

class BoardModel;

// "--check-board-hits": clicks, drags and the Esc key on real board pages reach the right
// targets. A drag on the empty board pans it and one on a card's header moves the card; a
// click on a line selects it, and a click on the empty board or Esc (also from a reply box)
// lets it go; the lines layer's hidden Esc button takes no room; on a board with a running
// team, a drag on its pill moves every member, a click on the pill chooses the team for the
// message box and a click on the empty board lets it go, a drag on one of two selected cards
// moves both, and nothing the team brings lies over the board as a large view.
//
// Four scenes of the sample board, each in a window of its own; mouse events are handed
// straight to the view under the press, Esc is pressed on the window as the system would.
// Nothing reaches the platform. Main thread only; a QApplication must exist.
namespace BoardHitsCheck {

struct Scene
{
    QStringView name;
    bool running = false;
    bool lines = false;
};

// "plain", "lines", "team" and "team-no-lines", run in this order.
[[nodiscard]] QList<Scene> scenes();

// A point of `board` (window coordinates, top-left origin) clear of every card of `model` by
// more than 60 points, scanned on a 20-point grid from 220 below the top and 300 right of the
// left edge to 120 above the bottom and 200 left of the right edge; none when there is none.
[[nodiscard]] std::optional<QPointF> emptyPoint(const QRectF &board, const BoardModel &model);

// Whether a view description ("<class> <width>x<height>") is large enough to cover the board:
// its last word's two numbers multiply to more than 24000.
[[nodiscard]] bool covers(const QString &description);

// Runs the events for `duration`: at most 5 ms waiting for one, then 2 ms of the loop.
void pump(std::chrono::nanoseconds duration);

// Presses the left button at `from` (window coordinates) on the view there, drags by `by` in
// eight steps and releases; a zero offset is a click. Nothing when no view is there.
void drag(QWidget &window, QPointF from, QPointF by);

// Presses and releases Esc on the window, its shortcuts first, then pumps 0.2 s.
void pressEscape(QWidget &window);

// Runs the four scenes and writes the report to `report` (a failed write is ignored); true
// when checks were recorded and every one passed.
bool run(const QString &report);

} // namespace BoardHitsCheck
} // namespace quenby
