#pragma once

#include <QString>

namespace quenby {

class SelfCheckReport;

// Whether the chat scrolls as a reader expects, measured on the real chat views off-screen:
// it opens at the end, follows a reply that keeps growing while the reader is at the end,
// stays still while the reader has scrolled up, offers Latest far up and hides it at the end,
// brings the thread to the end when a prompt is sent and follows the reply, and gives the
// keyboard to the text when the reader clicks the reply box's padding.
//
// Every conversation line is fed into seeded stores by hand; nothing reaches the platform.
// Three windows are made one after the other, each closed before the next. Main thread only;
// a QApplication must exist. It turns the probe registry on for the rest of the process.
namespace ChatScrollCheck {

// The long reply of `paragraphs` paragraphs, joined by blank lines.
[[nodiscard]] QString reply(int paragraphs);

// The whole scenario: scrolling, then sending, then the padding click.
[[nodiscard]] SelfCheckReport check();
// check(), written to `report`; answers whether every check passed.
bool run(const QString &report);

} // namespace ChatScrollCheck
} // namespace quenby
