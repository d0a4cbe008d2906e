#pragma once

#include "Dictation/Insertion/InsertionDesktop.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quenby::test {

// A desktop a test arranges by hand: the application in front, its focused field and that
// field's text, the modifier keys as a script of readings, and a paste key that (when the
// field takes it) replaces the field's selection with what `clipboardText` answers.
class FakeInsertionDesktop final : public InsertionDesktop
{
public:
    std::optional<qint64> front;
    std::optional<AccessibleElement> focused;
    FieldReading field;
    bool postsKeys = true;
    bool pasteWorks = true;
    // Whether the field shows what was pasted (a field that ignores the key keeps its value).
    bool fieldTakesPaste = true;
    // Answered by modifiersDown() one after another; past the end, `modifiersAfter`.
    QList<bool> modifierReadings;
    bool modifiersAfter = false;
    std::function<QString()> clipboardText;
    // Where the field really pastes, when that is not what it reports as `field.selection`.
    std::optional<SelectedRange> pasteAt;
    // Called when the paste key is sent, before the field changes.
    std::function<void()> onPaste;

    int pastes = 0;
    int modifierReads = 0;
    int focusReads = 0;

    std::optional<qint64> frontmostPid() override { return front; }
    QFuture<std::optional<AccessibleElement>> focusedElement(qint64) override
    {
        ++focusReads;
        return QtFuture::makeReadyFuture(focused);
    }
    QFuture<FieldReading> readField(AccessibleElement) override { return QtFuture::makeReadyFuture(field); }
    QFuture<std::optional<QString>> readValue(AccessibleElement) override
    {
        return QtFuture::makeReadyFuture(field.value);
    }
    bool mayPostKeys() override { return postsKeys; }
    bool modifiersDown() override
    {
        const int index = modifierReads++;
        return index < modifierReadings.size() ? modifierReadings.at(index) : modifiersAfter;
    }
    bool sendPaste() override
    {
        if (!pasteWorks)
            return false;
        ++pastes;
        if (onPaste)
            onPaste();
        const std::optional<SelectedRange> at = pasteAt ? pasteAt : field.selection;
        if (fieldTakesPaste && field.value && at && clipboardText) {
            field.value->replace(at->location, at->length, clipboardText());
            field.selection = SelectedRange { at->location + clipboardText().size(), 0 };
        }
        return true;
    }
};

} // namespace quenby::test
