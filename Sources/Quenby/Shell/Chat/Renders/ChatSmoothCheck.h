#pragma once

#include <QList>
#include <QString>

class QImage;

namespace quenby {

class SelfCheckReport;

// How long the chat's frames take in the real signed-in window over sample data: while one
// agent's page with a long conversation opens, while the side panel beside the chat opens,
// grows to full size, shrinks back and closes, while the window is resized, while the reader
// scrolls up and earlier items come in, while Latest takes the chat to the end, and while the
// chat is scrolled down step by step. Each measurement ends in checks that judge their own
// budgets and in notes of the figures.
//
// A frame is one slice of the event loop (at most 1/120 s) and then the paints the window
// owes, done at once, timed together. The window is transparent; nothing reaches the network.
// Main thread only; a QApplication must exist. It leaves the probe registry on and the render
// seeds set for the rest of the process.
namespace ChatSmoothCheck {

// A frame over this many milliseconds is dropped.
inline constexpr double frameBudget = 34;

// "longest L ms, O of N frames over 34 ms, in all S ms"; zeros for no frame.
[[nodiscard]] QString summary(const QList<double> &frames);
// The widths of a phase reduced to their changes, starting from the width before it.
[[nodiscard]] QList<int> widthSteps(int before, const QList<int> &samples);
// The share of sampled pixels of `picture` that differ from its ground (the pixel at x 4,
// half-way down) by more than 0.12 in red, green and blue together: rows from a quarter to
// three quarters of the height every 6 pixels, columns from a sixth to five sixths every 4.
// 0 for a picture 20 pixels or less on a side.
[[nodiscard]] double ink(const QImage &picture);

// The whole run, in order.
[[nodiscard]] SelfCheckReport check();
// check(), written to `report`; answers whether every check passed.
bool run(const QString &report);

} // namespace ChatSmoothCheck
} // namespace quenby
