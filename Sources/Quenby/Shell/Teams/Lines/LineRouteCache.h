#pragma once

#include "Board/CanvasRect.h"
#include "Board/LineKey.h"
#include "Board/LinePair.h"
#include "Board/LineRoute.h"
#include "Shell/Teams/Lines/LineRouteAsk.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace quenby {

class LineRoutingMemo;

// The routes of one view that draws lines between cards, routed again only when what the
// routing reads changed: the pairs (their order and directions), the end cards' rectangles
// (in any order) and the obstacles (in order). Numbers count as changed unless they are the
// very same doubles, so a move by a fraction of a unit routes again. A change of permissions
// alone, a hover or a selection costs one comparison of the inputs with the last ones; when
// something did change, the router's memo lets it keep the work that still stands. One per
// view, never shared; used by one thread at a time (the board's lines route on a worker).
class LineRouteCache
{
public:
    LineRouteCache();
    ~LineRouteCache();
    LineRouteCache(const LineRouteCache &) = delete;
    LineRouteCache &operator=(const LineRouteCache &) = delete;

    // The route of every pair whose two ends have a rectangle in `frames`, each from its
    // `from` card to its `to` card, going round `obstacles`; all in canvas units.
    // `moving`: cards are on the move (a drag), so a line the move does not come near may keep
    // a route that is only a stand-in until the next routing asked without it.
    [[nodiscard]] const QHash<LineKey, LineRoute> &routes(const QList<LinePair> &pairs,
        const QHash<QString, CanvasRect> &frames, const QList<CanvasRect> &obstacles, bool moving = false);

    // How many times the router ran (for tests and figures).
    [[nodiscard]] int routings() const { return m_routings; }

    // The text that names a pair to the router and its memo: different keys never share one.
    [[nodiscard]] static QString keyText(const LineKey &key);

private:
    // The inputs of the last routing.
    LineRouteAsk m_last;
    QHash<LineKey, LineRoute> m_routes;
    std::unique_ptr<LineRoutingMemo> m_memo;
    int m_routings = 0;
};

} // namespace quenby
