#pragma once

#include "Presentation/InspectorAction.h"

#include <QList>

#include <optional>

namespace quenby {

// A side panel's actions laid out: the first one set apart as the primary button, the rest
// in rows of two. An entry of a row may be empty so a row is always two cells wide where a
// panel pads it; this layout itself never makes an empty entry.
template<InspectorAction Action> struct InspectorActionLayout
{
    std::optional<Action> primary;
    QList<QList<std::optional<Action>>> rows;

    // The first action as primary (none for no actions); the others in their order, two per
    // row, the last row holding one when their number is odd.
    [[nodiscard]] static InspectorActionLayout of(const QList<Action> &actions)
    {
        InspectorActionLayout layout;
        if (actions.isEmpty())
            return layout;
        layout.primary = actions.first();
        for (qsizetype i = 1; i < actions.size(); i += 2) {
            QList<std::optional<Action>> row { actions[i] };
            if (i + 1 < actions.size())
                row.append(actions[i + 1]);
            layout.rows.append(row);
        }
        return layout;
    }

    friend bool operator==(const InspectorActionLayout &, const InspectorActionLayout &) = default;
};

} // namespace quenby
