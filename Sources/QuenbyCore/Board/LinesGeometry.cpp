/*
 * Turns a board's cards into the frames and obstacles the line router takes, and its finished
 * routes into short straight pieces for hit testing. Routes are cut up in board units first and
 * mapped through the view last, so zooming changes where pieces land but not how many there are.
 * Nothing is kept between calls.
 */
#include "Board/LinesGeometry.h"

#include <algorithm>
#include <vector>

namespace quenby::LinesGeometry {

QPointF map(const CanvasView &view, const CanvasPoint &point)
{
    // The offset is added after scaling, so it is in layer points: with zoom 2 and offset (10,
    // 20), board point (5, 5) lands at (20, 30).
    return { view.offset.x + point.x * view.zoom, view.offset.y + point.y * view.zoom };
}

QHash<QString, QRectF> frames(const QList<BoardCard> &cards, const CanvasView &view)
{
    QHash<QString, QRectF> found;
    for (const BoardCard &card : cards) {
        if (card.kind != BoardCard::agentKind)
            continue;
        const CanvasRect shown = view.toScreen(card.frame);
        found.insert(card.agent, QRectF(shown.x, shown.y, shown.w, shown.h));
    }
    return found;
}

QHash<QString, CanvasRect> routingFrames(const QList<BoardCard> &cards)
{
    QHash<QString, CanvasRect> found;
    for (const BoardCard &card : cards) {
        // Same filter and overwriting insert as in frames, so both pick the same card when an
        // agent has two.
        if (card.kind == BoardCard::agentKind)
            found.insert(card.agent, card.frame);
    }
    return found;
}

QList<CanvasRect> obstacles(const QList<BoardCard> &cards)
{
    // By id, not drawing order: a card brought to the front (every press on one, a drag's
    // first step among them) leaves the routing's input as it was, instead of reordering the
    // list behind it and routing every line near the cards after it again.
    std::vector<const BoardCard *> ordered;
    ordered.reserve(std::size_t(cards.size()));
    for (const BoardCard &card : cards)
        ordered.push_back(&card);
    // Stable, so cards with equal ids keep their list order. The pointers refer into `cards`,
    // which must stay unchanged until the frames are copied out.
    std::stable_sort(ordered.begin(), ordered.end(), [](const BoardCard *l, const BoardCard *r) { return l->id < r->id; });
    QList<CanvasRect> found;
    found.reserve(cards.size());
    for (const BoardCard *card : ordered)
        found.append(card->frame);
    return found;
}

QList<BoardLines::Piece> segments(const LineKey &key, const LineRoute &route)
{
    const QList<CanvasPoint> samples = route.samples(sampleStep);
    QList<BoardLines::Piece> pieces;
    // An empty route would give -1 here; the signed maximum turns that into 0, and the loop then
    // adds nothing.
    pieces.reserve(std::max<qsizetype>(samples.size() - 1, 0));
    for (qsizetype i = 1; i < samples.size(); ++i)
        pieces.append({ key, samples[i - 1], samples[i] });
    return pieces;
}

QList<BoardLines::Piece> segments(const QHash<LineKey, LineRoute> &routes)
{
    QList<BoardLines::Piece> pieces;
    // QHash iterates in no fixed order, so only the pieces within one route are in sequence; each
    // carries its key to tell routes apart.
    for (auto it = routes.cbegin(); it != routes.cend(); ++it)
        pieces.append(segments(it.key(), it.value()));
    return pieces;
}

QList<BoardLines::Piece> shown(QList<BoardLines::Piece> pieces, const CanvasView &view)
{
    // Works on the by-value list, leaving the caller's board-unit pieces intact for the next view.
    for (BoardLines::Piece &piece : pieces) {
        const QPointF start = map(view, piece.start);
        const QPointF end = map(view, piece.end);
        piece.start = { start.x(), start.y() };
        piece.end = { end.x(), end.y() };
    }
    return pieces;
}

QList<BoardLines::Piece> segments(const QHash<LineKey, LineRoute> &routes, const CanvasView &view)
{
    return shown(segments(routes), view);
}

} // namespace quenby::LinesGeometry
