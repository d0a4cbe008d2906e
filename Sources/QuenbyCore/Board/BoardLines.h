#pragma once

#include "Board/BoardEdge.h"
#include "Board/CanvasPoint.h"
#include "Board/LineAdd.h"
#include "Board/LineKey.h"
#include "Board/LinePair.h"
#include "Board/LinePermission.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quenby {

struct CanvasRect;

// The rules the board page (and a team draft) applies to its lines when a person draws,
// switches and deletes them, the merge after a clash with the platform's lines, and the
// geometry of clicking on a line. Every rule takes a list and gives a new one; the caller owns
// the list. Lines holding permission words this client does not know are lines like any other:
// they are deleted, moved, merged and counted, and their words travel with them.
namespace BoardLines {

// The platform keeps at most this many lines on a board.
inline constexpr qsizetype lineLimit = 400;

[[nodiscard]] LineAdd add(
    const QString &from, const QString &to, const QList<BoardEdge> &lines, const QSet<QString> &on);
// False exactly when `permission` is the line's one known permission: a line keeps one the
// person can see and switch, so taking the last one away is a delete.
[[nodiscard]] bool canTurnOff(LinePermission permission, const BoardEdge &line);
[[nodiscard]] QList<BoardEdge> toggle(
    LinePermission permission, const QString &from, const QString &to, QList<BoardEdge> lines);
[[nodiscard]] QList<BoardEdge> setBothWays(bool on, const QString &from, const QString &to, QList<BoardEdge> lines);
// Without both lines of the pair.
[[nodiscard]] QList<BoardEdge> remove(const LineKey &key, QList<BoardEdge> lines);
// Without every line that touches the agent.
[[nodiscard]] QList<BoardEdge> afterMove(const QString &agent, QList<BoardEdge> lines);
// One line per direction: the first keeps its place and takes the permissions (known and
// unknown) of every later line of its direction.
[[nodiscard]] QList<BoardEdge> unique(const QList<BoardEdge> &lines);
// Whether the list, once made unique, fits on a board.
[[nodiscard]] bool withinLimit(const QList<BoardEdge> &lines);
[[nodiscard]] QList<LinePair> pairs(const QList<BoardEdge> &lines);
// A line that only carries messages is drawn dashed.
[[nodiscard]] bool dashed(const QSet<LinePermission> &may);
// The edit from `base` to `next` carried onto the platform's newer `onto`: local additions,
// changes and deletions win, untouched lines take the newer state, lines added elsewhere stay.
[[nodiscard]] QList<BoardEdge> rebase(
    const QList<BoardEdge> &base, const QList<BoardEdge> &next, const QList<BoardEdge> &onto);

// ---- Geometry ---------------------------------------------------------------------------

// One straight piece of a drawn line; a routed line gives several.
struct Piece
{
    LineKey key;
    CanvasPoint start;
    CanvasPoint end;
};

struct Segment
{
    CanvasPoint start;
    CanvasPoint end;

    friend bool operator==(const Segment &, const Segment &) = default;
};

// How far the board page lets a click land from a line and still hit it.
inline constexpr double hitTolerance = 6;

// From the point to the nearest point of the segment (to `start` for a segment of no length).
[[nodiscard]] double distance(const CanvasPoint &point, const CanvasPoint &start, const CanvasPoint &end);
// The key of the nearest piece at most `tolerance` away; the earliest of equally near pieces.
[[nodiscard]] std::optional<LineKey> hit(
    const CanvasPoint &point, const QList<Piece> &pieces, double tolerance = hitTolerance);
// The closest pair of side middles of the two cards, the first of equally close pairs.
[[nodiscard]] Segment segment(const CanvasRect &first, const CanvasRect &second);

} // namespace BoardLines
} // namespace quenby
