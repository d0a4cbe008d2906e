#pragma once

#include "Library/PlatformMcp.h"

#include <QString>
#include <QStringList>

namespace quenby {

// The edit of a saved connection's hosts and tool limits, as its settings show them. The
// texts are bound to fields; `server` is what a save sends.
struct McpEdit
{
    // Starts from the connection's lists joined with ", ".
    explicit McpEdit(PlatformMcp original);

    [[nodiscard]] const PlatformMcp &original() const { return m_original; }

    // The original with the typed tool lists (absent when empty) and, for a connection that
    // runs on the machine, the typed hosts. A remote connection keeps its hosts.
    [[nodiscard]] PlatformMcp server() const;
    [[nodiscard]] bool changed() const;
    // The sentences that stop the save: host names and tool names that don't read as such,
    // and the connection's id when it is no good one.
    [[nodiscard]] QStringList problems() const;

    bool operator==(const McpEdit &) const = default;

    QString hosts;
    QString include;
    QString exclude;

private:
    PlatformMcp m_original;
};

} // namespace quenby
