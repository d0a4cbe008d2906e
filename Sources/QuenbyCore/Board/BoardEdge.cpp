/*
 * Reads a line from JSON, writes it back and hashes it. fromJSON sorts the permission words into
 * known and unknown ones and json() writes both groups out, so a line that passes through both
 * keeps its words, though their order may change. The hash draws on the same members that equality
 * compares.
 */
#include "BoardEdge.h"

#include "Support/JsonMembers.h"
#include "Support/WholeMatch.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const WholeMatch &BoardEdge::agentID()
{
    static const WholeMatch pattern(u"agt-[0-9a-f]{12}"_s);
    return pattern;
}

std::optional<BoardEdge> BoardEdge::fromJSON(const JSONValue &json, const WholeMatch &ids)
{
    if (!json.object())
        return std::nullopt;
    const std::optional<QString> from = stringMember(json, u"from"_s);
    const std::optional<QString> to = stringMember(json, u"to"_s);
    if (!from || !to || *from == *to || !ids.matches(*from) || !ids.matches(*to))
        return std::nullopt;
    const std::optional<JSONValue> mayMember = json.member(u"may"_s);
    const std::optional<JSONValue::Array> words = mayMember ? mayMember->array() : std::nullopt;
    if (!words || words->isEmpty())
        return std::nullopt;

    BoardEdge edge { *from, *to, {}, {} };
    QSet<QString> seen;
    for (const JSONValue &element : *words) {
        const std::optional<QString> word = element.string();
        // The raw word is checked before it is sorted, so a repeat is refused whether or not the
        // word is known: ["x", "y", "x"] gives no line at all.
        if (!word || seen.contains(*word))
            return std::nullopt;
        seen.insert(*word);
        if (const std::optional<LinePermission> permission = LinePermissions::fromRawValue(*word))
            edge.may.insert(*permission);
        else
            edge.unknownMay.append(*word);
    }
    return edge;
}

JSONValue BoardEdge::json() const
{
    JSONValue::Array words;
    // `may` is a set without a dependable order; walking allCases instead gives equal sets the
    // same text.
    for (const LinePermission permission : LinePermissions::allCases()) {
        if (may.contains(permission))
            words.append(JSONValue(LinePermissions::rawValue(permission)));
    }
    for (const QString &word : unknownMay)
        words.append(JSONValue(word));
    return JSONValue(JSONValue::Object {
        { u"from"_s, JSONValue(from) },
        { u"to"_s, JSONValue(to) },
        { u"may"_s, JSONValue(std::move(words)) },
    });
}

size_t qHash(const BoardEdge &edge, size_t seed) noexcept
{
    size_t permissions = 0;
    // One bit per permission makes the result independent of the set's iteration order: a
    // permission with value 2 adds 4. Each enum value must stay below the bit width of size_t.
    // `unknownMay` is hashed in order, as equality compares it.
    for (const LinePermission permission : LinePermissions::allCases()) {
        if (edge.may.contains(permission))
            permissions |= size_t(1) << static_cast<int>(permission);
    }
    return qHashMulti(seed, edge.from, edge.to, permissions, edge.unknownMay);
}

} // namespace quenby
