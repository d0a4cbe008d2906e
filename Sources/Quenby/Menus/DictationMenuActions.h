#pragma once

#include "Menus/MenuEntry.h"

#include <functional>

class QObject;

namespace quenby {

struct StatusMenuInput;

// What the tray's dictation rows ask of the dictation owner, which provides each one. An
// unset action does nothing.
struct DictationMenuActions
{
    // Finishes the recording and delivers the transcript.
    std::function<void()> stop;
    // Cancels a dictation that is preparing or finishing.
    std::function<void()> cancel;
    // Starts a dictation into the target captured when the menu opened.
    std::function<void()> startFromMenu;
    std::function<void(bool)> setDictationEnabled;
    std::function<void()> copyLast;
    std::function<void()> copyOriginal;
    // Forgets the last transcript.
    std::function<void()> clearLast;
    // Opens the desktop's sound input settings.
    std::function<void()> openSoundSettings;

    // Carries out `action` when it is one of the seven dictation actions, read against the
    // menu's state `input`, and answers whether it was one. A start waits for the next turn of
    // the event loop under `context`, so that the menu is closed and the target application
    // has its focus back before the dictation begins; it is dropped when `context` is gone.
    bool perform(MenuAction action, const StatusMenuInput &input, QObject *context) const;
};

} // namespace quenby
