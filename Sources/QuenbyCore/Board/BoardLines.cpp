/*
 * Edits lists of directed lines and measures distances for clicking and drawing them. Two cards
 * are joined by up to one line each way, and each direction has its own permissions; a LineKey
 * stands for both directions together, while the text key used for merging tells them apart. The
 * editing rules work on a copy of the list and leave the caller's alone. Raw lists may repeat a
 * direction, so counting and rebasing first pass them through unique.
 */
#include "BoardLines.h"

#include "Board/CanvasRect.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardLines {
namespace {

const QSet<LinePermission> &everyLinePermission()
{
    static const QSet<LinePermission> all { LinePermission::delegateTask, LinePermission::sendMessage };
    return all;
}

BoardEdge fullLine(const QString &from, const QString &to)
{
    return BoardEdge { from, to, everyLinePermission(), {} };
}

bool runsFromTo(const BoardEdge &line, const QString &from, const QString &to)
{
    return line.from == from && line.to == to;
}

bool holdsLine(const QList<BoardEdge> &lines, const QString &from, const QString &to)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const BoardEdge &line) { return runsFromTo(line, from, to); });
}

// The merge key of one direction.
QString directionKey(const BoardEdge &line)
{
    // A line from a to b gives "a>b" and the way back gives "b>a", so the two are merged
    // separately.
    return line.from + u'>' + line.to;
}

bool samePermissions(const BoardEdge &one, const BoardEdge &other)
{
    // The known permissions are a set, but the unknown words are a list, so the same words in
    // another order count as a change.
    return one.may == other.may && one.unknownMay == other.unknownMay;
}

// The middles of a card's sides: top, right, bottom, left.
std::array<CanvasPoint, 4> sideMiddles(const CanvasRect &card)
{
    // A card at (0, 0) sized 100 by 40 gives (50, 0), (100, 20), (50, 40) and (0, 20).
    return { CanvasPoint { card.x + card.w / 2, card.y }, CanvasPoint { card.x + card.w, card.y + card.h / 2 },
        CanvasPoint { card.x + card.w / 2, card.y + card.h }, CanvasPoint { card.x, card.y + card.h / 2 } };
}

} // namespace

LineAdd add(const QString &from, const QString &to, const QList<BoardEdge> &lines, const QSet<QString> &on)
{
    if (from == to)
        return LineAdd::refused(u"A card can’t connect to itself."_s);
    if (!on.contains(from) || !on.contains(to))
        return LineAdd::refused(u"Lines join agents on the same board."_s);
    if (holdsLine(lines, from, to))
        return LineAdd::existing(LineKey(from, to));
    QList<BoardEdge> result = lines;
    result.append(fullLine(from, to));
    // When the way back is already there it keeps its own permissions, and only the missing
    // direction is added.
    if (holdsLine(lines, to, from))
        return LineAdd::bothWays(std::move(result));
    result.append(fullLine(to, from));
    return LineAdd::added(std::move(result));
}

// Unknown words do not count here: a line with one known permission and some unknown words still
// cannot lose the known one.
bool canTurnOff(LinePermission permission, const BoardEdge &line)
{
    return line.may != QSet<LinePermission> { permission };
}

// With both permissions on, switching sendMessage leaves delegateTask alone; switching
// delegateTask next changes nothing, since it is the last. Every line of this direction is
// switched, and the way back is untouched.
QList<BoardEdge> toggle(LinePermission permission, const QString &from, const QString &to, QList<BoardEdge> lines)
{
    for (BoardEdge &line : lines) {
        if (!runsFromTo(line, from, to))
            continue;
        if (!line.may.contains(permission))
            line.may.insert(permission);
        else if (canTurnOff(permission, line))
            line.may.remove(permission);
    }
    return lines;
}

// Only the line from `to` to `from` is affected. Turning on a way back that exists keeps its
// permissions, while turning it off and on again gives it the full set.
QList<BoardEdge> setBothWays(bool on, const QString &from, const QString &to, QList<BoardEdge> lines)
{
    if (!on) {
        lines.removeIf([&](const BoardEdge &line) { return runsFromTo(line, to, from); });
        return lines;
    }
    if (!holdsLine(lines, to, from))
        lines.append(fullLine(to, from));
    return lines;
}

QList<BoardEdge> remove(const LineKey &key, QList<BoardEdge> lines)
{
    lines.removeIf([&](const BoardEdge &line) { return LineKey(line.from, line.to) == key; });
    return lines;
}

QList<BoardEdge> afterMove(const QString &agent, QList<BoardEdge> lines)
{
    lines.removeIf([&](const BoardEdge &line) { return line.from == agent || line.to == agent; });
    return lines;
}

QList<BoardEdge> unique(const QList<BoardEdge> &lines)
{
    QList<BoardEdge> result;
    // Holds positions in the result, not pointers, because appending can move the lines in memory.
    QHash<QString, qsizetype> firstOfDirection;
    for (const BoardEdge &line : lines) {
        const QString key = directionKey(line);
        const auto found = firstOfDirection.constFind(key);
        if (found == firstOfDirection.cend()) {
            firstOfDirection.insert(key, result.size());
            result.append(line);
            continue;
        }
        // The words of the later line are merged as well: dropping a word this client does
        // not know would take that permission away on the platform at the next save.
        BoardEdge &first = result[*found];
        first.may.unite(line.may);
        for (const QString &word : line.unknownMay) {
            if (!first.unknownMay.contains(word))
                first.unknownMay.append(word);
        }
    }
    return result;
}

bool withinLimit(const QList<BoardEdge> &lines)
{
    // 401 lines of which two share a direction count as 400 and fit.
    return unique(lines).size() <= lineLimit;
}

// The first line of a pair sets its direction and its `may`; a later line with the same key is
// taken as the way back, so the list should hold one line per direction. An empty `back` means the
// pair runs one way.
QList<LinePair> pairs(const QList<BoardEdge> &lines)
{
    QList<LinePair> result;
    QHash<LineKey, qsizetype> seen;
    for (const BoardEdge &line : lines) {
        const LineKey key(line.from, line.to);
        const auto found = seen.constFind(key);
        if (found == seen.cend()) {
            seen.insert(key, result.size());
            result.append(LinePair { line.from, line.to, line.may, std::nullopt });
        } else {
            result[*found].back = line.may;
        }
    }
    return result;
}

bool dashed(const QSet<LinePermission> &may)
{
    return may == QSet<LinePermission> { LinePermission::sendMessage };
}

// If the edit takes sendMessage off a>b while the platform gains c>d, the result has a>b without
// sendMessage and c>d as well.
QList<BoardEdge> rebase(const QList<BoardEdge> &base, const QList<BoardEdge> &next, const QList<BoardEdge> &onto)
{
    // Each list is taken as it is saved, one line per direction. Merging direction by
    // direction over raw duplicates would keep only the last of two lines of one direction
    // in the edit, and let a stale duplicate on the platform give back a permission the edit
    // took away.
    const QList<BoardEdge> baseLines = unique(base);
    const QList<BoardEdge> nextLines = unique(next);
    QHash<QString, BoardEdge> baseByKey;
    for (const BoardEdge &line : baseLines)
        baseByKey.insert(directionKey(line), line);
    QSet<QString> nextKeys;
    for (const BoardEdge &line : nextLines)
        nextKeys.insert(directionKey(line));

    QList<BoardEdge> result = unique(onto);
    // Only a line that was in the base can have been deleted by the edit; one missing from both
    // lists was added elsewhere and stays.
    result.removeIf([&](const BoardEdge &line) {
        const QString key = directionKey(line);
        return baseByKey.contains(key) && !nextKeys.contains(key);
    });

    for (const BoardEdge &line : nextLines) {
        const QString key = directionKey(line);
        const auto before = baseByKey.constFind(key);
        // The edit left this line alone, so the platform's version stands, even if that means the
        // line is gone.
        if (before != baseByKey.cend() && samePermissions(*before, line))
            continue;
        const auto present = std::find_if(
            result.begin(), result.end(), [&](const BoardEdge &held) { return directionKey(held) == key; });
        // A changed line replaces the platform's permissions whole instead of joining them, and
        // comes back if the platform had deleted it.
        if (present != result.end())
            *present = line;
        else
            result.append(line);
    }
    return result;
}

double distance(const CanvasPoint &point, const CanvasPoint &start, const CanvasPoint &end)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double lengthSquared = dx * dx + dy * dy;
    // Stays 0 for a segment of no length, which avoids dividing by zero. On a segment from (0, 0)
    // to (10, 0), the point (14, 3) gives 1.4, held to 1, so it is measured to the end: 5.
    double t = 0;
    if (lengthSquared != 0)
        t = std::clamp(((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(point.x - (start.x + t * dx), point.y - (start.y + t * dy));
}

std::optional<LineKey> hit(const CanvasPoint &point, const QList<Piece> &pieces, double tolerance)
{
    std::optional<LineKey> nearest;
    double best = 0;
    for (const Piece &piece : pieces) {
        const double away = distance(point, piece.start, piece.end);
        // A distance that is not a number is never within the tolerance.
        if (!(away <= tolerance))
            continue;
        // `best` counts only once a piece has been found, so its starting 0 does not shut out the
        // first.
        if (!nearest || away < best) {
            nearest = piece.key;
            best = away;
        }
    }
    return nearest;
}

Segment segment(const CanvasRect &first, const CanvasRect &second)
{
    const std::array<CanvasPoint, 4> starts = sideMiddles(first);
    const std::array<CanvasPoint, 4> ends = sideMiddles(second);
    // Starts from top to top and changes only for a strictly shorter pair, so the order of
    // sideMiddles settles ties. Two 100 by 40 cards at (0, 0) and (200, 0) join from (100, 20) to
    // (200, 20).
    Segment best { starts[0], ends[0] };
    double bestLength = std::hypot(ends[0].x - starts[0].x, ends[0].y - starts[0].y);
    for (const CanvasPoint &start : starts) {
        for (const CanvasPoint &end : ends) {
            const double length = std::hypot(end.x - start.x, end.y - start.y);
            if (length < bestLength) {
                best = Segment { start, end };
                bestLength = length;
            }
        }
    }
    return best;
}

} // namespace quenby::BoardLines
