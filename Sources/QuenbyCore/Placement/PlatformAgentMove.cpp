/*
 * Reads the move inside an agent's record, where only the id is required, so a move with no state
 * or step still counts as a move.
 */
#include "PlatformAgentMove.h"

#include "Support/JsonMembers.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
std::optional<PlatformAgentMove> PlatformAgentMove::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id || id->isEmpty())
        return std::nullopt;
    // State and step start absent and are set below only when stringMember finds text for them.
    PlatformAgentMove move { *id, PlatformPlacement::fromJSON(json->member(u"to"_s)), std::nullopt, std::nullopt };
    if (const std::optional<QString> state = stringMember(*json, u"state"_s))
        move.state = PlatformMove::State(*state);
    if (const std::optional<QString> step = stringMember(*json, u"step"_s))
        move.step = PlatformMove::Step(*step);
    return move;
}

} // namespace quenby
