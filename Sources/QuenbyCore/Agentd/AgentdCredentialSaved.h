#pragma once

#include <QDateTime>
#include <QString>

namespace quenby {

// The daemon's answer to a save: the item the value now lies in, and when it was saved.
struct AgentdCredentialSaved
{
    QString item;
    QDateTime updatedAt;

    friend bool operator==(const AgentdCredentialSaved &, const AgentdCredentialSaved &) = default;
};

} // namespace quenby
