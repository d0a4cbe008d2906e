#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace quenby {

// The anchors of the guided tour: places in the interface its spotlight can point at.
enum class TourTarget {
    sidebar, // the sidebar's middle: its pages, boards and loose agents
    agentsRow, // the sidebar's "All agents" row
    profilesRow, // the title bar's library buttons
    teamsRow,
    skillsRow,
    connectionsRow,
    thisMacRow, // the title bar's This Computer light
    boards, // the sidebar's boards group
    boardRows,
    newAgent, // the title bar's "New agent" button
    agentPanel,
    feedbackRow, // the "Send feedback" row of the account menu
    corner, // the sidebar's account footer
};

// Publishes `widget`'s bounds under `target` for the tour's spotlight; no target publishes
// nothing. The widget's layout and behaviour stay as they are. A later widget published
// under the same target replaces the earlier one; a destroyed widget is forgotten.
void tourTarget(QWidget *widget, std::optional<TourTarget> target);

namespace TourTargets {

// The widget published under `target`, when it is still alive.
[[nodiscard]] QWidget *widget(TourTarget target);

// The published widget's bounds in global screen coordinates, when there is a visible one.
[[nodiscard]] std::optional<QRect> bounds(TourTarget target);

} // namespace TourTargets
} // namespace quenby
