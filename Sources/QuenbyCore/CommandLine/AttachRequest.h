#pragma once

#include <QString>

#include <optional>

namespace quenby {

// What `larkwell attach` was asked to do once its words are read: which agent, and how to
// join its terminal.
struct AttachRequest
{
    // The agent as the person named it: an id, the start of one, or a name.
    QString agent;
    // Ask the platform to hand the agent over to this terminal (first connection only).
    bool hold = true;
    // Let that hand-over stop a running turn; counts only together with `hold`.
    bool force = false;
    // One of the agent machine's shells instead of the agent's own terminal.
    bool shell = false;
    // Which of those shells; none for the first.
    std::optional<QString> session;

    friend bool operator==(const AttachRequest &, const AttachRequest &) = default;
};

} // namespace quenby
