#pragma once

#include <QtGlobal>

namespace quenby {

// Use of the agent's context window, in the units the service reports.
struct ConversationContext
{
    qint64 used = 0;
    qint64 size = 0;

    // Share in use, 0 to 100, rounded half away from zero; 0 for a size below 1.
    [[nodiscard]] int percent() const;

    friend bool operator==(const ConversationContext &, const ConversationContext &) = default;
};

} // namespace quenby
