#pragma once

#include <QHash>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class QObject;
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
    agentPanel, // the Agents page's side panel
    feedbackRow, // the "Send feedback" row of the account menu
    corner, // the sidebar's account footer
};

// Marks `widget` as a place of `target` for the tour's spotlight; no target marks nothing.
// The widget's layout and behaviour stay as they are. Several widgets may mark one target
// (each page of a kind, say); a destroyed widget is forgotten.
void tourTarget(QWidget *widget, std::optional<TourTarget> target);

namespace TourTargets {

using Frames = QHash<TourTarget, QRect>;

// Every target, in declaration order.
[[nodiscard]] const QList<TourTarget> &all();

// The living widgets that mark `target`, in the order they were marked.
[[nodiscard]] QList<QWidget *> widgets(TourTarget target);

// The widget marked last under `target`, when it is still alive.
[[nodiscard]] QWidget *widget(TourTarget target);

// The bounds of the widget marked last, in global screen coordinates, while it is on show.
[[nodiscard]] std::optional<QRect> bounds(TourTarget target);

// Where each target is inside `window`, in `window`'s coordinates: of the marked widgets that
// lie in `window` and are visible to it, the one later in depth-first order of the widget tree
// wins. A target none of whose widgets shows there has no entry.
[[nodiscard]] Frames frames(const QWidget &window);

// Calls `changed` after every new mark, for as long as `context` lives.
void onMarked(QObject *context, std::function<void()> changed);

} // namespace TourTargets
} // namespace quenby
