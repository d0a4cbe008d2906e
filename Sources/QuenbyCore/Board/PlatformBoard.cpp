/*
 * Reads boards from the platform's JSON. list walks a reply body and hands each object to
 * fromJSON, which takes the plain members itself and leaves lines and runs to teamFields, also
 * callable alone. Bad entries are dropped one by one, so a single broken board, line or run does
 * not cost the others.
 */
#include "PlatformBoard.h"

#include "Board/BoardLines.h"
#include "Support/JsonMembers.h"
#include "Support/WholeMatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Unlike the whole-number rule of "position", a lines version is never negative and drops
// its fraction: a finite number from 0 to below 1e15, cut toward zero; else 0.
qint64 boardEdgesVersion(const JSONValue &object)
{
    const std::optional<JSONValue> value = object.member(u"edgesVersion"_s);
    const std::optional<double> number = value ? value->number() : std::nullopt;
    // The range is tested before the cast because converting NaN or a double too large for qint64
    // is undefined. 3.9 gives 3, while -0.5 and 1e15 give 0.
    if (!number || !std::isfinite(*number) || *number < 0 || *number >= 1e15)
        return 0;
    return static_cast<qint64>(std::trunc(*number));
}

// A missing member and one that is not an array both come back as an empty array, so callers can
// loop without a check.
JSONValue::Array boardArrayMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    return value ? value->array().value_or(JSONValue::Array()) : JSONValue::Array();
}

} // namespace

PlatformBoard::PlatformBoard(QString id, QString name, qint64 position, BoardLayout layout, qint64 layoutVersion)
    : id(std::move(id))
    , name(std::move(name))
    , position(position)
    , layout(std::move(layout))
    , layoutVersion(layoutVersion)
{ }

std::optional<PlatformBoard> PlatformBoard::fromJSON(const JSONValue::Object &json)
{
    const JSONValue object(json);
    const std::optional<QString> id = stringMember(object, u"id"_s);
    const std::optional<QString> name = stringMember(object, u"name"_s);
    if (!id || id->isEmpty() || !name)
        return std::nullopt;
    PlatformBoard board(*id, *name, roundedWholeMember(object, u"position"_s).value_or(0),
        BoardLayout::fromJSON(object.member(u"layout"_s)), roundedWholeMember(object, u"layoutVersion"_s).value_or(0));
    // The lists are moved out of the local value, which is not used again afterwards; the version
    // and the flag are plain copies.
    TeamFields team = teamFields(json);
    board.edges = std::move(team.edges);
    board.edgesVersion = team.version;
    board.runs = std::move(team.runs);
    board.edgesCut = team.edgesCut;
    return board;
}

PlatformBoard::TeamFields PlatformBoard::teamFields(const JSONValue::Object &json)
{
    const JSONValue object(json);
    TeamFields fields;
    for (const JSONValue &element : boardArrayMember(object, u"edges"_s)) {
        if (std::optional<BoardEdge> edge = BoardEdge::fromJSON(element, BoardEdge::agentID()))
            fields.edges.append(std::move(*edge));
    }
    // The platform keeps no more than a board's limit; a list past it is not the platform's
    // own, and every line kept costs routing on the board page.
    if (!BoardLines::withinLimit(fields.edges)) {
        // Repeated lines go before the cut, so they use up none of the limit. QList::first(n)
        // needs at least n elements, so this relies on withinLimit failing only when the unique
        // lines exceed lineLimit.
        fields.edges = BoardLines::unique(fields.edges).first(BoardLines::lineLimit);
        fields.edgesCut = true;
    }
    fields.version = boardEdgesVersion(object);
    for (const JSONValue &element : boardArrayMember(object, u"runs"_s)) {
        if (std::optional<TeamRun> run = TeamRun::fromJSON(element))
            fields.runs.append(std::move(*run));
    }
    return fields;
}

QList<PlatformBoard> PlatformBoard::list(const std::optional<JSONValue> &body)
{
    QList<PlatformBoard> boards;
    // No body gives the same empty list as a body without "boards".
    if (!body)
        return boards;
    for (const JSONValue &element : boardArrayMember(*body, u"boards"_s)) {
        const std::optional<JSONValue::Object> object = element.object();
        if (!object)
            continue;
        if (std::optional<PlatformBoard> board = fromJSON(*object))
            boards.append(std::move(*board));
    }
    // Positions 2, 0, 0 come out as the two zeros in reply order, then 2. A board without a
    // position counts as 0.
    std::ranges::stable_sort(boards, {}, &PlatformBoard::position);
    return boards;
}

} // namespace quenby
