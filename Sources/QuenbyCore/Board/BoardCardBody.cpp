/*
 * Chooses a card's body by the first rule that fits: existing conversation, then a new or failed
 * agent, then a quiet state, and the chat when none applies. The order matters because several
 * rules can hold at once.
 */
#include "BoardCardBody.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardCardState.h"
#include "Board/BoardWords.h"
#include "Platform/PlatformAgent.h"

namespace quenby {

BoardCardBody BoardCardBody::of(const PlatformAgent &agent,
                                const BoardCardState &state,
                                bool transcript,
                                const QString &profile,
                                const QString &board)
{
    // Items already heard are worth more than any line about the agent's state.
    if (transcript)
        return BoardCardBody { Chat {} };
    // Tested before the quiet line, which would otherwise claim a failed card whose agent is
    // suspended.
    if (state.kind.value == BoardCardState::Kind::notStarted || state.kind.value == BoardCardState::Kind::failed)
        return BoardCardBody { Incoming { BoardWords::incoming(profile, board) } };
    if (std::optional<QString> quiet = BoardCanvasWords::quiet(state.kind, agent.state))
        return BoardCardBody { Wake { *std::move(quiet) } };
    return BoardCardBody { Chat {} };
}

} // namespace quenby
