#pragma once

#include <QString>

namespace quenby {

// How a delivery of a transcript ended; each has the one line the user is shown.
enum class InsertionOutcome {
    nothingToPaste,
    copyFailed,
    copiedPressPaste,
    cancelledClipboardChanged,
    activeAppChanged,
    pastedIntoLarkwell,
    enableAccessibility,
    copiedPasteCancelled,
    releaseShortcutKeys,
    textFieldChanged,
    secureField,
    pasteSentUnconfirmed,
    pasteSentCancelled,
    pastedIntoApp,
};

namespace InsertionOutcomeWords {
[[nodiscard]] QString sentence(InsertionOutcome outcome);
}

} // namespace quenby
