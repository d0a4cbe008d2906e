/*
 * Stores the hovered label and signals only when it changes.
 */
#include "RailHover.h"

#include <utility>

namespace quenby {

void RailHover::show(Label label)
{
    if (m_shown == label)
        return;
    m_shown = std::move(label);
    Q_EMIT shownChanged();
}

} // namespace quenby
