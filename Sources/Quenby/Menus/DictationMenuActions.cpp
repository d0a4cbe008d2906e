/*
 * Translates a chosen menu row into a call on one of the owner's callbacks, using the menu state
 * passed in. The result says whether the action belongs here, not whether anything ran: an unset
 * callback still gives true.
 */
#include "Menus/DictationMenuActions.h"

#include "Menus/StatusMenu.h"

#include <QTimer>

namespace quenby {

namespace {

void callAction(const std::function<void()> &action)
{
    if (action)
        action();
}

} // namespace

bool DictationMenuActions::perform(MenuAction action, const StatusMenuInput &input, QObject *context) const
{
    switch (action) {
    case MenuAction::dictation:
        // Recording is tested before busy(), so a running recording is finished, not cancelled,
        // even if busy() holds too.
        if (input.phase == DictationPhase::recording) {
            callAction(stop);
        } else if (input.busy()) {
            callAction(cancel);
        } else if (startFromMenu && context != nullptr) {
            QTimer::singleShot(0, context, startFromMenu);
        }
        return true;
    case MenuAction::voiceWorkspace:
        // The new value is the opposite of the state in `input`, not of a freshly read one.
        if (setDictationEnabled)
            setDictationEnabled(!input.dictationEnabled);
        return true;
    case MenuAction::copyTranscript:
        callAction(copyLast);
        return true;
    case MenuAction::copyOriginal:
        callAction(copyOriginal);
        return true;
    case MenuAction::forgetTranscript:
        callAction(clearLast);
        return true;
    case MenuAction::soundSettings:
        callAction(openSoundSettings);
        return true;
    case MenuAction::enableAccessibility:
        // Linux asks no grant for synthetic input; the row is never shown, and a stray
        // request does nothing.
        return true;
    default:
        return false;
    }
}

} // namespace quenby
