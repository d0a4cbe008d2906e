/*
 * Fills the add panel from BoardSummary: one function notes the counts on the profiles, the other
 * passes on the agents it finds on no board.
 */
#include "BoardAddList.h"

#include "Board/BoardSummary.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <algorithm>

namespace quenby::BoardAddList {

QList<Profile> profiles(const QList<Profile> &profiles, const QList<PlatformAgent> &agents, const QString &board, int limit)
{
    if (limit <= 0)
        return {};
    const QHash<QString, int> counts = BoardSummary::here(agents, board);
    // first() must not be asked for more than the list holds: limit 4 with 2 profiles takes 2.
    QList<Profile> offered = profiles.first(std::min<qsizetype>(limit, profiles.size()));
    // A profile absent from the counts passes 0 to hereNote.
    for (Profile &profile : offered)
        profile.note = BoardSummary::hereNote(counts.value(profile.id));
    return offered;
}

QList<PlatformAgent> notOnABoard(const QList<PlatformAgent> &agents, const QList<PlatformBoard> &boards)
{
    return BoardSummary::of(agents, boards, {}).notOnABoard;
}

} // namespace quenby::BoardAddList
