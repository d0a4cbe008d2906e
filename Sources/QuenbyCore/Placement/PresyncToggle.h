#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The switch that keeps a copy of an agent ready at the other place (in the cloud for an
// agent on a computer, on a computer for an agent in the cloud) so that a move takes seconds.
struct PresyncToggle
{
    QString title;
    // The explanation under the switch.
    QString help;
    // A copy is being kept.
    bool isOn = false;
    // The computer involved: the one that keeps the copy of an agent in the cloud, the
    // agent's own for an agent on a computer.
    std::optional<QString> device;
    // The copy's state; only when on.
    std::optional<QString> state;
    // The copy's share of this month's cloud credits; only when on and the platform gave one.
    std::optional<QString> share;
    // The failure code that keeps the switch from being turned on; never when on.
    std::optional<QString> disabledBy;

    friend bool operator==(const PresyncToggle &, const PresyncToggle &) = default;
};

} // namespace quenby
