#pragma once

#include "Board/PlatformBoard.h"

#include <QList>

#include <utility>

namespace quenby {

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
    // The boards in the platform's order; empty unless present.
    [[nodiscard]] const QList<PlatformBoard> &boards() const { return m_boards; }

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
