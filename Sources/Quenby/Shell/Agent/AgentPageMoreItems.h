#pragma once

#include "Placement/MoveOption.h"
#include "Placement/PresyncToggle.h"
#include "Agentd/PlatformDevice.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {


// One row of an agent page's more menu, as data: what it reads, whether it can be chosen,
// what choosing it does, and, for a submenu, its rows. Built by AgentPageMoreItems::of()
// from the records; turned into a real menu by AgentPageMoreMenu.
struct AgentPageMoreItem
{
    enum class Kind {
        action,
        submenu,
        // A checkable row: the keep-a-copy-ready switch.
        toggle,
        // A line of plain text that cannot be chosen (the reason a restart is blocked).
        text,
        divider,
    };
    enum class Does { nothing, move, presync, board, settings, restart, fork, merge, resolveConflicts, showOnBoard, end };

    Kind kind = Kind::action;
    QString title;
    std::optional<KitGlyph> glyph;
    bool enabled = true;
    bool destructive = false;
    // A toggle's position as the records had it when the menu was made.
    bool checked = false;
    Does does = Does::nothing;
    // For `move`: the destination.
    std::optional<PlatformPlacement> to;
    // For `board`: the board's id.
    QString board;
    QList<AgentPageMoreItem> items;

    friend bool operator==(const AgentPageMoreItem &, const AgentPageMoreItem &) = default;
};

namespace AgentPageMoreItems {

// What the menu is made from, all read from the page's records when the header is drawn.
struct Inputs
{
    PlatformAgent agent;
    // PlatformLocation::moves() for the agent.
    QList<MoveOption> moves;
    // The keep-a-copy-ready switch (AgentPageHeaderRules::presyncToggle), or none.
    std::optional<PresyncToggle> presync;
    // The shell's boards in their order (none without a shell), and a render's stand-ins.
    QList<PlatformBoard> boards;
    bool hasShell = false;
    // The listed agent this one was forked from, while it is not ended.
    std::optional<PlatformAgent> parent;
    // The platform model is restarting this agent right now.
    bool restartUnderWay = false;
    QList<PlatformDevice> devices;
};

// The menu's rows in order. An ended agent gets at most "Show on board".
[[nodiscard]] QList<AgentPageMoreItem> of(const Inputs &inputs);

// An item's title with its refusal: " — " and the code's own sentence, or the code itself
// when the failure vocabulary has none for it.
[[nodiscard]] QString refused(const QString &title, const std::optional<QString> &code);

} // namespace AgentPageMoreItems
} // namespace quenby
