/*
 * Maps each delivery outcome to the line shown to the user, by a search through one fixed table.
 */
#include "Dictation/Insertion/InsertionOutcome.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The key the user presses to paste is the platform's, so the lines name Ctrl+V.
const std::array<std::pair<InsertionOutcome, QString>, 14> &insertionSentences()
{
    // Built on the first call and shared afterwards; C++ makes that initialization thread-safe. A
    // new outcome needs a row here and the count of 14 raised in both declarations. Too many rows
    // do not compile, while too few compile and leave blank rows at the end.
    static const std::array<std::pair<InsertionOutcome, QString>, 14> table { {
        { InsertionOutcome::nothingToPaste, u"Nothing to paste"_s },
        { InsertionOutcome::copyFailed, u"Could not copy. Use Copy Last Transcript to try again."_s },
        { InsertionOutcome::copiedPressPaste, u"Copied to clipboard · press Ctrl+V"_s },
        { InsertionOutcome::cancelledClipboardChanged, u"Paste cancelled · clipboard changed"_s },
        { InsertionOutcome::activeAppChanged, u"Copied · the active app changed; press Ctrl+V"_s },
        { InsertionOutcome::pastedIntoLarkwell, u"Pasted into Larkwell"_s },
        { InsertionOutcome::enableAccessibility, u"Copied · enable Accessibility for automatic paste"_s },
        { InsertionOutcome::copiedPasteCancelled, u"Copied to clipboard · paste cancelled"_s },
        { InsertionOutcome::releaseShortcutKeys, u"Copied · release shortcut keys, then press Ctrl+V"_s },
        { InsertionOutcome::textFieldChanged, u"Copied · the text field changed; press Ctrl+V"_s },
        { InsertionOutcome::secureField, u"Copied · paste manually into secure fields"_s },
        { InsertionOutcome::pasteSentUnconfirmed, u"Paste sent · transcript kept on clipboard; Ctrl+V if needed"_s },
        { InsertionOutcome::pasteSentCancelled, u"Paste sent · transcript kept on clipboard"_s },
        { InsertionOutcome::pastedIntoApp, u"Pasted into your app"_s },
    } };
    return table;
}

} // namespace

QString InsertionOutcomeWords::sentence(InsertionOutcome outcome)
{
    // Rows are matched by value, not by position, so their order need not follow the enum; with
    // duplicates the first row would win.
    for (const auto &[known, text] : insertionSentences())
        if (known == outcome)
            return text;
    // Reached only for a value without a row, which gives a null string rather than a failure.
    return {};
}

} // namespace quenby
