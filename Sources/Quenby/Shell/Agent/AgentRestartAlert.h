#pragma once

#include "Presentation/AgentRestart.h"

class QMessageBox;
class QWidget;

namespace quenby {

// The question asked before restarting an agent in the middle of a turn, as a message box on
// the panel's window ("agent-restart-alert"): the confirmation's title, its lines a blank line
// apart, then "Cancel" and the confirming button. Cancel is both the default button and the
// escape button, so Return or Escape only dismiss it; the restart runs from the confirming
// button alone. All its words are shown as plain text.
namespace AgentRestartAlert {

// The box, not yet shown, owned by `parent`. Its confirming button is the one whose
// identifier is "agent-restart-alert-confirm".
[[nodiscard]] QMessageBox *make(const AgentRestart::Confirm &confirm, QWidget *parent);

} // namespace AgentRestartAlert
} // namespace quenby
