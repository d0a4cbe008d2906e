/*
 * Reads the supported kinds of move and the listed moves from JSON, forgiving single bad elements,
 * and tells from the result whether folder moves are offered.
 */
#include "MoveCapability.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<MoveCapability> MoveCapability::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<JSONValue> supports = json->member(u"supports"_s);
    const std::optional<JSONValue::Array> words = supports ? supports->array() : std::nullopt;
    if (!words)
        return std::nullopt;

    MoveCapability capability;
    // An element that is not a string is skipped: ["folder", 7] gives one support. An empty array
    // still gives a capability, one without supports.
    for (const JSONValue &word : *words) {
        if (const std::optional<QString> text = word.string())
            capability.supports.append(Support(*text));
    }
    if (const std::optional<JSONValue> moves = json->member(u"moves"_s)) {
        // A "moves" member that is not an array counts as empty.
        for (const JSONValue &element : moves->array().value_or(JSONValue::Array())) {
            if (std::optional<PlatformMove> move = PlatformMove::fromJSON(element))
                capability.moves.append(std::move(*move));
        }
    }
    return capability;
}

bool MoveCapability::movesFolders() const
{
    return std::any_of(supports.cbegin(), supports.cend(), [](const Support &word) { return word == Support::folder; });
}

} // namespace quenby
