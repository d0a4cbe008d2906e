#pragma once

#include "Board/PlatformBoard.h"

#include <QList>

#include <optional>
#include <utility>

namespace quenby {

struct PlatformAgent;

// Whether the platform offers boards: yes with the account's boards, not known yet, or no
// (the platform has no boards at all).
class BoardsSupport
{
public:
    enum class Case { present, unknown, absent };

    // Not known yet: nothing has been asked.
    BoardsSupport() = default;

    [[nodiscard]] static BoardsSupport present(QList<PlatformBoard> boards)
    {
        return BoardsSupport(Case::present, std::move(boards));
    }
    [[nodiscard]] static BoardsSupport unknown() { return BoardsSupport(Case::unknown, {}); }
    [[nodiscard]] static BoardsSupport absent() { return BoardsSupport(Case::absent, {}); }

    [[nodiscard]] Case value() const { return m_case; }
    [[nodiscard]] bool isPresent() const { return m_case == Case::present; }
    // The boards in the platform's order; empty unless present.
    [[nodiscard]] const QList<PlatformBoard> &boards() const { return m_boards; }

    // The first board whose id is the agent's board; nothing when the agent is on no board,
    // when no board matches, or when the boards are not present.
    [[nodiscard]] std::optional<PlatformBoard> board(const PlatformAgent &agent) const;
    // The result of a new read, except that a failed one (unknown) keeps this value: a
    // refresh that fails never forgets the boards already known.
    [[nodiscard]] BoardsSupport refreshed(BoardsSupport next) const;

    friend bool operator==(const BoardsSupport &, const BoardsSupport &) = default;

private:
    BoardsSupport(Case value, QList<PlatformBoard> boards)
        : m_case(value)
        , m_boards(std::move(boards))
    { }

    Case m_case = Case::unknown;
    QList<PlatformBoard> m_boards;
};

} // namespace quenby
