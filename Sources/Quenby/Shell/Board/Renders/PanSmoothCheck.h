#pragma once

#include <QEvent>
#include <QList>
#include <QPointF>
#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace quenby {

// "--check-board-pan": how smoothly the board pans under a mouse drag, on the real board page
// with a running team and lines between the cards; that a pan lands exactly where it was
// dragged; and that the cards, which the canvas only shifts while a pan is live, are put back
// when it ends. The drag is synthetic: mouse events made here and handed straight to the view
// under the drag's start, never queued. Everything runs on seeded sample data; nothing reaches
// the platform. Main thread only; a QApplication must exist.
//
// The step times are figures: the check "a pan step's median stays under 8 ms" reports the
// machine it ran on, and the test suite never holds it to the limit.
namespace PanSmoothCheck {

// The drag of the pan: 120 steps to the right and down, each given 8 ms.
inline constexpr int panSteps = 120;
inline constexpr QPointF panBy { 360, 240 };
// The long pan: 60 steps of 15 points to the left.
inline constexpr int longSteps = 60;
inline constexpr QPointF longBy { -900, 0 };
inline constexpr int idleSteps = 30;
inline constexpr std::chrono::milliseconds stepBudget { 8 };
// Under this many points off on each axis, a pan landed where it was dragged.
inline constexpr double landing = 2;
inline constexpr double medianLimit = 8;

// The figures of a list of step times in milliseconds, sorted: the element at n / 2, the one
// at n × 0.9 rounded down, the largest and the mean. All zero for no times.
struct Figures
{
    double median = 0;
    double p90 = 0;
    double worst = 0;
    double mean = 0;
};
[[nodiscard]] Figures figures(QList<double> times);
// To two decimals, halves away from zero.
[[nodiscard]] double rounded(double value);

// Until `duration` has passed: waits at most 2 ms for an event, then runs the loop for 1 ms.
void pump(std::chrono::nanoseconds duration);

// A left-button mouse event of `type` at `at` (a point of `window`, top-left origin), with no
// modifiers, handed straight to `target`.
void mouse(QWidget &window, QWidget &target, QEvent::Type type, QPointF at);

// One measured step, in milliseconds: the drag to `drag` when there is one, the events that
// are due (without waiting), the window's layouts and the paints they still owe, done at once.
[[nodiscard]] double step(QWidget &window, QWidget *target, std::optional<QPointF> drag);

// Runs the check and writes the report to `report` (a failed write is ignored); true when every
// check passed. Prints nothing.
bool run(const QString &report);

} // namespace PanSmoothCheck
} // namespace quenby
