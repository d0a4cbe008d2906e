/*
 * Turns a drag over one start-up row into an edit of the draft. The dragged id, the drop target
 * and the draft all live behind bindings, so each call reads their present value, and a drop
 * writes back one whole changed draft before it clears the other two.
 */
#include "Shell/Profiles/StartupDrop.h"

namespace quenby {

StartupDrop::StartupDrop(
    StartupRow row, KitBinding<ProfileDraft> draft, KitBinding<RowID> dragging, KitBinding<RowID> dropTarget)
    : m_row(std::move(row))
    , m_draft(std::move(draft))
    , m_dragging(std::move(dragging))
    , m_dropTarget(std::move(dropTarget))
{ }

std::optional<qsizetype> StartupDrop::from() const
{
    const RowID dragging = m_dragging.value();
    if (!dragging)
        return std::nullopt;
    for (const StartupRow &row : m_draft.value().startupRows()) {
        if (row.id == *dragging)
            return row.ownIndex;
    }
    return std::nullopt;
}

bool StartupDrop::allowed() const
{
    return from().has_value() && m_row.ownIndex.has_value();
}

bool StartupDrop::performDrop()
{
    // Read before the dragging id is cleared below, because from() looks the row up through it.
    const std::optional<qsizetype> start = from();
    const bool ok = start && m_row.ownIndex;
    if (ok) {
        ProfileDraft draft = m_draft.value();
        draft.moveStartup(*start, *m_row.ownIndex);
        m_draft.write(draft);
    }
    m_dragging.write(std::nullopt);
    m_dropTarget.write(std::nullopt);
    return ok;
}

void StartupDrop::dropEntered()
{
    if (allowed())
        m_dropTarget.write(m_row.id);
}

void StartupDrop::dropExited()
{
    // If another row has already become the target, its mark must stay.
    if (m_dropTarget.value() == m_row.id)
        m_dropTarget.write(std::nullopt);
}

} // namespace quenby
