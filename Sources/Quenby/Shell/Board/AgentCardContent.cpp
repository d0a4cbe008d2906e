/*
 * Works out everything one agent card shows in a single pass over what the models hold at the
 * moment of the call. The order matters: the card state feeds the body, and the granted
 * credentials feed the moves, which feed the menu. It keeps nothing between calls and changes none
 * of the models.
 */
#include "Shell/Board/AgentCardContent.h"

#include "Placement/PlatformLocation.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/ProfileIcon.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentCardContent AgentCardContent::of(const PlatformAgent &agent, const BoardModel &board,
    const PlatformModel &platform, const ThisMacStatus &thisMac, const ConversationStore *store, const Inputs &inputs)
{
    PanProbe::count(PanProbe::cardContent);
    const auto status = board.statuses().constFind(agent.id);
    // An agent with no entry among the statuses is passed on as nullopt, so that BoardCardState
    // can tell "not known" from a real status.
    const std::optional<ConversationModel::Status> known
        = status != board.statuses().cend() ? std::optional(*status) : std::nullopt;
    const BoardCardState state = BoardCardState::of(
        agent, known, platform.devices(), inputs.thisDevice, inputs.credits, inputs.renews, inputs.now);
    const PlatformProfileSummary *profile = nullptr;
    // The first profile with the agent's id wins. With no match the pointer stays null, and the
    // body falls back to the agent's own name and the icon to "type-custom".
    for (const PlatformProfileSummary &summary : platform.profiles()) {
        if (summary.id == agent.profileID) {
            profile = &summary;
            break;
        }
    }
    const QList<PlatformCredential> granted
        = PlatformLocation::granted(agent, platform.profileDocuments(), platform.credentials());
    const QList<MoveOption> moves
        = PlatformLocation::moves(agent, platform.moves(), platform.devices(), thisMac, granted);
    // While the board has no answer yet about files, value_or(false) builds the menu as if they
    // were not supported.
    const QList<BoardCardMenu::Item> menu = BoardCardMenu::items(agent, moves, inputs.boards, board.id(),
        board.filesSupported().value_or(false), inputs.thisDevice, platform.devices(), inputs.menuNow);
    const bool transcript = store && !store->model().items.isEmpty();
    const BoardCardBody body
        = BoardCardBody::of(agent, state, transcript, profile ? profile->name : agent.name, inputs.boardName);
    return { .agent = agent,
        .state = state,
        .body = body,
        .menu = menu,
        .icon = profile ? ProfileIcon::name(*profile) : u"type-custom"_s };
}

} // namespace quenby
