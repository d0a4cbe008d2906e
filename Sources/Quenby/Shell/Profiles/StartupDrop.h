#pragma once

#include "Profiles/ProfileDraft.h"
#include "Profiles/StartupRow.h"
#include "Shell/Kit/KitBinding.h"

#include <QString>

#include <optional>

namespace quenby {

// What a drop on one start-up row does, apart from the drag itself, so it is tested without
// one: only the profile's own commands move, and only onto another own command. The dragged
// row is found through `dragging`, never through what the drag carries.
class StartupDrop
{
public:
    using RowID = std::optional<QString>;

    StartupDrop(StartupRow row, KitBinding<ProfileDraft> draft, KitBinding<RowID> dragging, KitBinding<RowID> dropTarget);

    // The own position of the dragged row; none without a drag or for a row of no own position.
    [[nodiscard]] std::optional<qsizetype> from() const;
    [[nodiscard]] bool allowed() const;

    [[nodiscard]] bool validateDrop() const { return allowed(); }
    // Moves the dragged command to this row's place when allowed; ends the drag either way.
    bool performDrop();
    void dropEntered();
    // The move operation when allowed, none otherwise.
    [[nodiscard]] bool dropUpdated() const { return allowed(); }
    // Clears the target only when it still names this row.
    void dropExited();

private:
    StartupRow m_row;
    KitBinding<ProfileDraft> m_draft;
    KitBinding<RowID> m_dragging;
    KitBinding<RowID> m_dropTarget;
};

} // namespace quenby
