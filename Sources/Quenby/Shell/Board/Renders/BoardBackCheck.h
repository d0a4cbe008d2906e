#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace quenby {

class BoardCheckScene;
class SelfCheckReport;

// "--check-board-back": opening an agent's page from the board, on each of the page's tabs, and
// coming back keeps the board exactly as it was left (the same cached board model, the same
// viewport, the same selection), and the window's history leads from the board to the page and
// back again. It drives the real workspace window, shell and board model on the sample board;
// nothing reaches the platform. Main thread only; a QApplication must exist.
namespace BoardBackCheck {

struct Inputs
{
    // Runs on the scene once it is built, before the check reads the board (tests bend the
    // board here to show how the check fails).
    std::function<void(BoardCheckScene &)> arrange;
};

// Runs the check, writes the report to `report` and prints its summary on standard output;
// true when every check passed.
bool run(const QString &report, const Inputs &inputs = {});

// Runs the application's events for `duration`: the check holds the main thread, so views
// update, lay out and settle only while it pumps.
void pump(std::chrono::milliseconds duration);

// The summary lines: "PASS" or "FAIL", a blank and the check's name, in ascending order of
// name, then each note as two blanks, its name, ": " and its text, in ascending order of name.
[[nodiscard]] QStringList summary(const SelfCheckReport &report);

// Writes the report to `path` (a failed write is ignored), prints the summary and answers
// whether the report passed.
bool write(const QString &path, const SelfCheckReport &report);

} // namespace BoardBackCheck
} // namespace quenby
