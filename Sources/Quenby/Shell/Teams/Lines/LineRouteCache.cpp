#include "LineRouteCache.h"

#include "Board/LineRouting.h"
#include "Board/LineRoutingMemo.h"

namespace quenby {

LineRouteCache::LineRouteCache()
    : m_memo(std::make_unique<LineRoutingMemo>())
{ }

LineRouteCache::~LineRouteCache() = default;

QString LineRouteCache::keyText(const LineKey &key)
{
    // Length-prefixed, so no two keys give one text whatever their ids hold.
    return QString::number(key.a.size()) + u':' + key.a + key.b;
}

const QHash<LineKey, LineRoute> &LineRouteCache::routes(const QList<LinePair> &pairs,
    const QHash<QString, CanvasRect> &frames, const QList<CanvasRect> &obstacles, bool moving)
{
    LineRouteAsk ask { 0, pairs, frames, obstacles, moving };
    // A new cache holds no inputs, so nothing asked of it routes nothing. Routes that may hold
    // stand-ins are routed again once the same inputs are asked for at rest.
    if (m_last.sameInputs(ask) && (moving || !m_last.moving))
        return m_routes;

    QList<LineRouting::Line> lines;
    lines.reserve(pairs.size());
    QHash<QString, LineKey> keys;
    keys.reserve(pairs.size());
    for (const LinePair &pair : pairs) {
        const LineKey key = pair.id();
        QString text = keyText(key);
        keys.insert(text, key);
        lines.append({ std::move(text), pair.from, pair.to });
    }
    m_memo->moving = moving;
    const QHash<QString, LineRoute> routed = LineRouting::routes(lines, frames, obstacles, m_memo.get());
    ++m_routings;
    m_routes.clear();
    m_routes.reserve(routed.size());
    for (auto it = routed.cbegin(); it != routed.cend(); ++it) {
        if (const auto key = keys.constFind(it.key()); key != keys.cend())
            m_routes.insert(key.value(), it.value());
    }
    m_last = std::move(ask);
    return m_routes;
}

} // namespace quenby
