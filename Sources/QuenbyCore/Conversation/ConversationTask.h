#pragma once

#include <QString>

namespace quenby {

// What the agent says it is working on.
struct ConversationTask
{
    QString name;
    QString summary;

    friend bool operator==(const ConversationTask &, const ConversationTask &) = default;
};

} // namespace quenby
