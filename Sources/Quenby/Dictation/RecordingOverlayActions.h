#pragma once

#include <functional>

namespace quenby {

// What the overlay's buttons ask of the dictation owner. An unset action does nothing.
struct RecordingOverlayActions
{
    // The indicator: finishes a recording, cancels a dictation in any other phase.
    std::function<void()> toggleDictation;
    // The lid warning's close button, and the first step of "Choose microphone".
    std::function<void()> dismissLidWarning;
    // "Choose microphone" after the warning is dismissed: the settings window on its
    // Dictation page.
    std::function<void()> showDictationSettings;
    // The error card's close button.
    std::function<void()> clearError;
};

} // namespace quenby
