#pragma once

#include <QCoroTask>
#include <QString>

namespace quenby {

// "--check-interaction report" and "--interaction-fixture folder": the three things dictation
// does with synthetic input in other applications, checked against a window of a second copy
// of this program (the fixture): an automatic paste into its field, a middle-button shortcut
// that must reach the shortcut and not the window, and the lone Right Alt shortcut with a press
// that another key interrupts. The two processes talk through files in an exchange folder
// beside the report. X11 only: without XTEST and XInput 2 (or off the xcb platform) nothing
// is posted and the check fails at once.
namespace InteractionCheck {

// "Larkwell automatic paste check."
[[nodiscard]] QString testSentence();

// The check; 0 when the report's "passed" is true, else 1. Needs a QApplication.
QCoro::Task<int> run(QString reportPath);

// The fixture window; runs the event loop until the fixture quits and gives its status.
[[nodiscard]] int fixture(const QString &folder);

} // namespace InteractionCheck
} // namespace quenby
