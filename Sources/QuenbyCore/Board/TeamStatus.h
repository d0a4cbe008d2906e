#pragma once

#include "Board/BoardCardState.h"
#include "Presentation/AgentsPage.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quenby {

struct PlatformAgent;
struct TeamRun;

// What a saved team's running members are doing now, as one short line on the teams page:
// the members grouped by the chip their board card would show, most urgent first.
namespace TeamStatus {

// A chip and how many members show it, at least one.
struct Group
{
    BoardCardState::Chip chip = BoardCardState::Chip::running;
    int count = 1;

    // The count and the chip's word: "2 running", "1 needs you".
    [[nodiscard]] QString words() const;

    friend bool operator==(const Group &, const Group &) = default;
};

// The groups of a team with someone to count, in `order`; never empty.
struct Now
{
    QList<Group> groups;

    // The groups' words joined with " · ".
    [[nodiscard]] QString text() const;
    // From the first group: someone needs the person or failed, someone is at work, or all rest.
    [[nodiscard]] AgentsPage::Tally::Tone tone() const;
    // Whether any counted member is other than asleep.
    [[nodiscard]] bool awake() const;

    friend bool operator==(const Now &, const Now &) = default;
};

// The chips counted, in the order their groups appear. Paused, archived and ended members are
// never counted.
inline constexpr std::array<BoardCardState::Chip, 7> order { BoardCardState::Chip::user,
    BoardCardState::Chip::failed, BoardCardState::Chip::running, BoardCardState::Chip::moving,
    BoardCardState::Chip::starting, BoardCardState::Chip::idle, BoardCardState::Chip::asleep };

inline constexpr QStringView notRunning = u"Not running";

// A member's chip: moving while its record carries a move, needing the person while it sleeps
// with an approval waiting, else the chip of its state.
[[nodiscard]] BoardCardState::Chip chip(const PlatformAgent &agent);
// The groups of the given members, leaving out ended ones; none when nobody counts, and the
// page then shows `notRunning`.
[[nodiscard]] std::optional<Now> now(const QList<PlatformAgent> &agents);
// The agents, in their own order, that belong to any of the runs.
[[nodiscard]] QList<PlatformAgent> members(const QList<TeamRun> &runs, const QList<PlatformAgent> &agents);

} // namespace TeamStatus
} // namespace quenby
