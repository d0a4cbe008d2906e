// A board from the platform through to the lines drawn on it: the board document read, every
// line routed between its cards as the board's route cache routes them (with a memo, and again
// after its first card moved to the canvas's far corner), and the hit pieces clicks are tested
// against. However far apart a document puts its cards, every frame lies within the canvas and
// every route gives a bounded number of samples and pieces.

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Board/BoardLines.h"
#include "Board/Canvas.h"
#include "Board/LineRouting.h"
#include "Board/LineRoutingMemo.h"
#include "Board/LinesGeometry.h"
#include "Board/PlatformBoard.h"

using namespace quenby;

namespace {

// What one route may give: the samples' bound of LineRoute::samples.
qsizetype boardLinesMostSamples(const LineRoute &route)
{
    return std::max(LineRoute::mostSamples, 1 + 2 * route.pieces.size());
}

void boardLinesRoute(const QList<BoardCard> &cards, const QList<LinePair> &pairs, LineRoutingMemo &memo)
{
    QList<LineRouting::Line> lines;
    QHash<QString, LineKey> keys;
    for (const LinePair &pair : pairs) {
        const LineKey key = pair.id();
        // Length-prefixed as the route cache does, so no two keys share a text.
        const QString text = QString::number(key.a.size()) + u':' + key.a + key.b;
        keys.insert(text, key);
        lines.append({ text, pair.from, pair.to });
    }
    const QHash<QString, LineRoute> routed
        = LineRouting::routes(lines, LinesGeometry::routingFrames(cards), LinesGeometry::obstacles(cards), &memo);
    QHash<LineKey, LineRoute> routes;
    qsizetype most = 0;
    for (auto it = routed.cbegin(); it != routed.cend(); ++it) {
        const auto key = keys.constFind(it.key());
        FUZZ_CHECK(key != keys.cend());
        const LineRoute &route = it.value();
        FUZZ_CHECK(route.samples(LinesGeometry::sampleStep).size() <= boardLinesMostSamples(route));
        FUZZ_CHECK(route.samples(2).size() <= boardLinesMostSamples(route));
        (void)route.middle();
        (void)route.afterStart();
        (void)route.beforeEnd();
        most += boardLinesMostSamples(route) - 1;
        routes.insert(*key, route);
    }
    FUZZ_CHECK(LinesGeometry::segments(routes).size() <= most);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<JSONValue> json = fuzz::jsonOf(fuzz::bytesOf(data, size));
    const std::optional<JSONValue::Object> object = json ? json->object() : std::nullopt;
    if (!object)
        return 0;
    const std::optional<PlatformBoard> board = PlatformBoard::fromJSON(*object);
    if (!board)
        return 0;
    QList<BoardCard> cards = board->layout.cards;
    for (const BoardCard &card : std::as_const(cards))
        FUZZ_CHECK(Canvas::held(card.frame) == card.frame);
    const QList<LinePair> pairs = BoardLines::pairs(board->edges);
    LineRoutingMemo memo;
    boardLinesRoute(cards, pairs, memo);
    if (cards.isEmpty())
        return 0;
    cards.first().frame.x = cards.first().frame.x > 0 ? -Canvas::reach : Canvas::reach;
    cards.first().frame.y = Canvas::reach;
    boardLinesRoute(cards, pairs, memo);
    return 0;
}
