#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace quenby {

// The banner over the cloud sessions list about sessions that run an older setup of their
// agent.
struct AgentsBanner
{
    QString text;
    // Stopped sessions that can be started again with the new setup, in row order.
    QList<QUuid> updatable;
    // Sessions with an older setup that still run; they must be stopped to update.
    int running = 0;

    friend bool operator==(const AgentsBanner &, const AgentsBanner &) = default;
};

} // namespace quenby
