#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

// A team started on a board.
struct TeamRun
{
    QString id;
    // The board the run belongs to.
    QString board;
    // The run's display name.
    QString name;
    // Ids of the agents that belong to the run.
    QStringList agents;
    // Agent id of the run's lead.
    std::optional<QString> lead;

    friend bool operator==(const TeamRun &, const TeamRun &) = default;
};

} // namespace quenby
