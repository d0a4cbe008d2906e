#include "Shell/Board/AgentCardContent.h"

#include "Board/PlatformBoard.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformProfileSummary.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/PanProbe.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

namespace quenby {

AgentCardContent AgentCardContent::of(const PlatformAgent &agent, const BoardModel &board,
    const PlatformModel &platform, const QList<PlatformBoard> &boards, const ConversationStore *store,
    const QDateTime &now)
{
    PanProbe::count(PanProbe::cardContent);
    const auto status = board.statuses().constFind(agent.id);
    const std::optional<ConversationModel::Status> known
        = status != board.statuses().cend() ? std::optional(*status) : std::nullopt;
    // This computer has no device of its own yet: nothing runs "here".
    const std::optional<QString> thisDevice;
    const BoardCardState state = BoardCardState::of(
        agent, known, platform.devices(), thisDevice, CreditsMeter::State::unknown, std::nullopt, now);
    QString profile;
    for (const PlatformProfileSummary &summary : platform.profiles()) {
        if (summary.id == agent.profileID) {
            profile = summary.name;
            break;
        }
    }
    const QString boardName = board.board() ? board.board()->name : QString();
    const bool transcript = store && !store->model().items.isEmpty();
    const BoardCardBody body = BoardCardBody::of(agent, state, transcript, profile, boardName);
    const QList<BoardCardMenu::Item> menu = BoardCardMenu::items(agent, {}, boards, board.id(),
        board.filesSupported().value_or(false), thisDevice, platform.devices(), now);
    return { .agent = agent, .state = state, .body = body, .menu = menu, .icon = {} };
}

} // namespace quenby
