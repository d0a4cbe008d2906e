#pragma once

#include "Board/BoardCardState.h"
#include "Presentation/AgentsTable.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quenby {

// One agent as a row of the agents table (and as a card of the same page). Built by
// AgentsTable::row(); identified by `id`. Built in code from its first fourteen fields in
// order, which leaves the rest at their defaults.
struct AgentsTableRow
{
    enum class Place { cloud, local, moving, ended, unknown };

    QString id;
    QString name;
    // The profile's icon name, such as "type-custom".
    QString icon;
    // The profile's name, or the runtime's name when the profile is not known.
    QString profile;
    // The runtime id as the platform gives it.
    QString runtimeType;
    BoardCardState::Chip chip = BoardCardState::Chip::idle;
    // The short state word beside the chip.
    QString word;
    bool needsYou = false;
    bool restarted = false;
    Place place = Place::unknown;
    // Where the agent runs; for an ended agent, how long its files stay.
    QString whereText;
    // The board's name, or the dash.
    QString board;
    // The last activity column.
    QString last;
    // Ended agents are drawn dimmed.
    bool dim = false;
    // Settings changed that only a restart applies.
    bool settingsChanged = false;
    // The team's name, or the dash.
    QString team = AgentsTable::noBoard.toString();
    bool teamLead = false;
    QString placeText;
    BoardCardState::PlaceTone placeTone = BoardCardState::PlaceTone::unknown;
    // The line under the name.
    QString meta;
    // The board chip and, when in a team, the team chip.
    QStringList chips;
    // For ended agents only.
    QString endedWords;
    QString filesWords;

    friend bool operator==(const AgentsTableRow &, const AgentsTableRow &) = default;
};

} // namespace quenby
