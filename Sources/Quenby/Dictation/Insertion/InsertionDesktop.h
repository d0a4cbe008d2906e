#pragma once

#include "Dictation/Insertion/AccessibleElement.h"
#include "Dictation/Insertion/FieldReading.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace quenby {

// The desktop as the transcript's delivery sees it: which application is in front, which of
// its fields has the focus and what that field holds, whether keys are held, and the paste
// key itself. The readings of other applications may take a while (each bounded), so they
// answer through futures that finish off the main thread.
class InsertionDesktop
{
public:
    virtual ~InsertionDesktop() = default;

    // The process identifier of the application in front; none when nothing is. Fast: it is
    // read on the main thread.
    [[nodiscard]] virtual std::optional<qint64> frontmostPid() = 0;
    // The element that has the keyboard focus inside the application of `pid`.
    [[nodiscard]] virtual QFuture<std::optional<AccessibleElement>> focusedElement(qint64 pid) = 0;
    [[nodiscard]] virtual QFuture<FieldReading> readField(AccessibleElement element) = 0;
    [[nodiscard]] virtual QFuture<std::optional<QString>> readValue(AccessibleElement element) = 0;

    // Whether synthetic key presses can be sent at all.
    [[nodiscard]] virtual bool mayPostKeys() = 0;
    // Whether any of Shift, Control, Alt, Super or the level-three shift is held now.
    [[nodiscard]] virtual bool modifiersDown() = 0;
    // Sends the paste key to the focused window; false when nothing could be sent.
    [[nodiscard]] virtual bool sendPaste() = 0;
};

} // namespace quenby
