#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class QWidget;

namespace quenby {

// "--check-shell FILE": whether the signed-in window and each of its main pages fit the
// window's least width, whether typing a long prompt into an agent's reply box leaves a
// full-size window its size, and whether opening the settings shows them as a page of the
// window. Built from sample models only: nobody is signed in and nothing reaches the platform.
namespace ShellCheck {

// Inclusive limits, half a point above the least widths (the window's content, a page).
inline constexpr double windowLimit = 824.5;
inline constexpr double pageLimit = 768.5;
inline constexpr int typingWidth = 1280;

// The typing window's height: the screen's free height, kept between 640 and 800; a process
// with no screen takes 900.
[[nodiscard]] int requestedHeight(std::optional<QRect> available);

// The width a page needs when offered the page's room: built unparented, polished, its layout
// activated, the larger of its least size hint and its least width.
[[nodiscard]] double fittingWidth(QWidget &page);

// The line the typing check prints once it found the reply box.
[[nodiscard]] QString typingLine(QSizeF requested, QSizeF final, qsizetype characters);

// The first text view under `root`, depth first in child order, named `identifier`; the
// children of a text view are not searched.
[[nodiscard]] QWidget *textView(QWidget &root, const QString &identifier);

// Runs the check and writes its report to `report`; true when every check passed. A report
// that cannot be written changes nothing of the answer.
bool run(const QString &report);

} // namespace ShellCheck
} // namespace quenby
