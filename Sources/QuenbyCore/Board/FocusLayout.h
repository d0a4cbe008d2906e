#pragma once

#include "Board/CanvasRect.h"
#include "Board/CanvasSize.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// How one area is divided among one to four panes.
struct FocusLayout
{
    // Listed in the order layouts are offered.
    enum class Kind { full, sideBySide, oneAndTwo, grid, oneAndThree };

    Kind kind = Kind::full;

    friend bool operator==(const FocusLayout &, const FocusLayout &) = default;

    [[nodiscard]] static QList<FocusLayout> allCases();
    // None for a raw value that names no layout.
    [[nodiscard]] static std::optional<FocusLayout> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    // The layouts offered for that many panes; the first is the default.
    [[nodiscard]] static QList<FocusLayout> choices(int count);
    [[nodiscard]] static FocusLayout defaultFor(int count);

    // The panes' frames in pane order inside (0, 0, size.w, size.h); the count is held to 1..4.
    [[nodiscard]] QList<CanvasRect> frames(int count, CanvasSize size, double gap) const;
};

} // namespace quenby
