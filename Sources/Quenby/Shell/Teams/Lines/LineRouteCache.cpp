#include "LineRouteCache.h"

#include "Board/LineRouting.h"
#include "Board/LineRoutingMemo.h"

#include <bit>
#include <cstdint>

namespace quenby {

namespace {

// The same double bit for bit, as the shortest decimal that reads back as it would tell: a
// move by any fraction, and -0 against 0, routes again.
bool sameRouteNumber(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameRouteRect(const CanvasRect &a, const CanvasRect &b)
{
    return sameRouteNumber(a.x, b.x) && sameRouteNumber(a.y, b.y) && sameRouteNumber(a.w, b.w)
        && sameRouteNumber(a.h, b.h);
}

} // namespace

LineRouteCache::LineRouteCache()
    : m_memo(std::make_unique<LineRoutingMemo>())
{ }

LineRouteCache::~LineRouteCache() = default;

QString LineRouteCache::keyText(const LineKey &key)
{
    // Length-prefixed, so no two keys give one text whatever their ids hold.
    return QString::number(key.a.size()) + u':' + key.a + key.b;
}

bool LineRouteCache::sameInputs(
    const QList<LinePair> &pairs, const QHash<QString, CanvasRect> &frames, const QList<CanvasRect> &obstacles) const
{
    if (pairs.size() != m_lines.size() || frames.size() != m_frames.size() || obstacles.size() != m_obstacles.size())
        return false;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs.at(i).from != m_lines.at(i).first || pairs.at(i).to != m_lines.at(i).second)
            return false;
    }
    for (qsizetype i = 0; i < obstacles.size(); ++i) {
        if (!sameRouteRect(obstacles.at(i), m_obstacles.at(i)))
            return false;
    }
    // Equal sizes and every id found with the same rectangle: the same frames in any order.
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        const auto kept = m_frames.constFind(it.key());
        if (kept == m_frames.cend() || !sameRouteRect(it.value(), kept.value()))
            return false;
    }
    return true;
}

const QHash<LineKey, LineRoute> &LineRouteCache::routes(
    const QList<LinePair> &pairs, const QHash<QString, CanvasRect> &frames, const QList<CanvasRect> &obstacles)
{
    // A new cache holds no inputs, so nothing asked of it routes nothing.
    if (sameInputs(pairs, frames, obstacles))
        return m_routes;

    QList<LineRouting::Line> lines;
    lines.reserve(pairs.size());
    QList<std::pair<QString, QString>> ends;
    ends.reserve(pairs.size());
    QHash<QString, LineKey> keys;
    keys.reserve(pairs.size());
    for (const LinePair &pair : pairs) {
        const LineKey key = pair.id();
        QString text = keyText(key);
        keys.insert(text, key);
        lines.append({ std::move(text), pair.from, pair.to });
        ends.append({ pair.from, pair.to });
    }
    const QHash<QString, LineRoute> routed = LineRouting::routes(lines, frames, obstacles, m_memo.get());
    ++m_routings;
    m_routes.clear();
    m_routes.reserve(routed.size());
    for (auto it = routed.cbegin(); it != routed.cend(); ++it) {
        if (const auto key = keys.constFind(it.key()); key != keys.cend())
            m_routes.insert(key.value(), it.value());
    }
    m_lines = std::move(ends);
    m_frames = frames;
    m_obstacles = obstacles;
    return m_routes;
}

} // namespace quenby
