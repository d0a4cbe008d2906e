/*
 * Holds a copy of the platform's board for whoever catches it, and finds its sentence through its
 * own fixed code.
 */
#include "Board/BoardLayoutConflict.h"

#include "Cloud/CloudWords.h"

#include <utility>

namespace quenby {

BoardLayoutConflict::BoardLayoutConflict(PlatformBoard board)
    : m_board(std::move(board))
{ }

QString BoardLayoutConflict::code() const
{
    return QStringLiteral("board_layout_conflict");
}

QString BoardLayoutConflict::userText() const
{
    return CloudWords::sentence(code());
}

} // namespace quenby
