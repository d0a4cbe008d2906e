#pragma once

#include <QString>

namespace quenby {

class SelfCheckReport;

// Whether the reply box's own dictation works inside the real signed-in window, on an agent's
// page and in the message box of a board card: the microphone starts a dictation that belongs
// to the box, the listening row replaces it, what is heard follows what was written, Stop
// keeps it, Cancel puts back what was written, Send hands it all to the box's send, a
// dictation that stops by itself keeps what was heard and says why in the box, and none of it
// makes the box redraw without end.
//
// No microphone, service or account is used: the dictation owner rehearses, and the check
// plays what is heard. A watchdog thread ends the run with the results so far when a phase
// holds the main thread longer than its limit. Main thread only; a QApplication must exist.
namespace ChatListenCheck {

// "Fix the header and check the footer. Then run the tests": the page's full text.
inline constexpr QStringView fullText = u"Fix the header and check the footer. Then run the tests";
// A box's body may run fewer times than these while it listens or rests.
inline constexpr int busyLimit = 13;
inline constexpr int restLimit = 7;

// The whole run: 18 phases, the agent's page, then the board.
bool run(const QString &report);

} // namespace ChatListenCheck
} // namespace quenby
