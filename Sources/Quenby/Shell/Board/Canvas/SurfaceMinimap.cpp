/*
 * Shows the board scaled down and turns drags in it into view changes on the shared model.
 * Painting goes through two kept pictures: the float with the cards, and a copy of that with the
 * view's frame on top. A model signal drops only the second, and the next paint rebuilds whatever
 * is out of date. A press stores the map and view it began with, each move is worked out from that
 * pair, and the release clears it.
 */
#include "Shell/Board/Canvas/SurfaceMinimap.h"

#include "Board/Canvas.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Testing/CanvasProbe.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SurfaceMinimap::SurfaceMinimap(CanvasSurfaceModel &model, QSet<QUuid> asking, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_asking(std::move(asking))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::set(*this, u"board-minimap"_s, u"Minimap"_s);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    const int side = SurfaceFloat::band + padding;
    // The shadow band and the padding are added on every side: 176 + 2 × (12 + 8) gives a width of
    // 216, and 112 gives a height of 152.
    setFixedSize(int(mapSize.w) + 2 * side, int(mapSize.h) + 2 * side);
    const auto redraw = [this] {
        m_picture = QPixmap();
        update();
    };
    connect(&model, &CanvasSurfaceModel::viewChanged, this, redraw);
    connect(&model, &CanvasSurfaceModel::layoutChanged, this, redraw);
    connect(&model, &CanvasSurfaceModel::sizeChanged, this, redraw);
}

// Defined here, where BlurredShadow is a complete type, because the unique_ptr needs that to
// delete it.
SurfaceMinimap::~SurfaceMinimap() = default;

void SurfaceMinimap::setAsking(QSet<QUuid> asking)
{
    if (asking == m_asking)
        return;
    m_asking = std::move(asking);
    m_picture = QPixmap();
    update();
}

QRect SurfaceMinimap::mapArea() const
{
    const int side = SurfaceFloat::band + padding;
    return { side, side, int(mapSize.w), int(mapSize.h) };
}

// Keeps the world it used, since minimapWorld takes the previous one as input and map() reads it
// between paints. During a drag the start map's bounds are used instead, so the scale stays the
// one the pointer began with.
CanvasMinimap SurfaceMinimap::compute()
{
    if (!m_model)
        return {};
    const QList<BoardCard> &cards = m_model->surfaceCards();
    const CanvasRect world
        = m_drag ? m_drag->first.bounds : Canvas::minimapWorld(cards, m_model->view(), m_model->size(), m_world);
    m_world = world;
    return Canvas::minimap(cards, m_model->view(), m_model->size(), mapSize, world);
}

// Uses the model's present cards and view with the stored world, which it leaves unchanged. Before
// the first paint there is no stored world, and an empty optional is passed on.
CanvasMinimap SurfaceMinimap::map() const
{
    if (!m_model)
        return {};
    return Canvas::minimap(m_model->surfaceCards(), m_model->view(), m_model->size(), mapSize,
        m_drag ? std::optional(m_drag->first.bounds) : m_world);
}

void SurfaceMinimap::paintEvent(QPaintEvent *)
{
    CanvasProbe::probe(this, u"minimap"_s, KitOutsetItem::body(*this));
    QPainter shown(this);
    // The map is drawn once per change of the board and kept: the canvas under it repaints on
    // every pan step, and so does everything over it.
    const qreal ratio = shown.device()->devicePixelRatioF();
    const QColor look = WorkspaceTheme::surface();
    // A null picture means the content changed. The other tests catch a new pixel ratio, a new
    // theme, told by its surface colour, and a new size: at ratio 2 the picture has 432 × 304
    // pixels.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio || m_pictureLook != look
        || m_picture.size() != size() * ratio) {
        m_computed = compute();
        // A zoom or pan step moves the view's frame and, mostly, leaves every card where it
        // was in the map: the cards are drawn again only when they moved.
        if (m_cardsPicture.isNull() || m_cardsPicture.devicePixelRatio() != ratio || m_pictureLook != look
            || m_cardsPicture.size() != size() * ratio || m_cardsDrawn != m_computed.cards
            || m_cardsAsking != m_asking) {
            m_cardsPicture = QPixmap(size() * ratio);
            m_cardsPicture.setDevicePixelRatio(ratio);
            m_cardsPicture.fill(Qt::transparent);
            m_cardsDrawn = m_computed.cards;
            m_cardsAsking = m_asking;
            ++m_cardDrawings;
            QPainter painter(&m_cardsPicture);
            drawCards(painter);
        }
        // QPixmap shares its data until one copy is painted on, so the frame drawn below does not
        // end up in the cards' picture.
        m_picture = m_cardsPicture;
        // Set only after the cards' test above, which needs the old look: set earlier, a theme
        // change would leave the cards in their old colours.
        m_pictureLook = look;
        QPainter painter(&m_picture);
        drawView(painter);
    }
    shown.drawPixmap(0, 0, m_picture);
}

void SurfaceMinimap::enterMap(QPainter &painter) const
{
    const QRect area = mapArea();
    // The clip is in widget coordinates, so it has to come before the translation, which would
    // move it by another 20 points.
    painter.setClipRect(area);
    painter.translate(area.topLeft());
}

void SurfaceMinimap::drawCards(QPainter &painter)
{
    // Painted before enterMap, whose clip would cut off the padding, the border and the shadow.
    SurfaceFloat::paint(painter, *m_shadow, KitOutsetItem::body(*this), WorkspaceTheme::line());
    if (!m_model)
        return;
    const CanvasMinimap &drawn = m_computed;
    enterMap(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor surface = WorkspaceTheme::surface();
    const QColor coral = WorkspaceTheme::coral();
    const QColor border = WorkspaceTheme::lineStrong();
    for (const BoardCard &card : m_model->surfaceCards()) {
        const auto found = drawn.cards.constFind(card.id);
        if (found == drawn.cards.cend())
            continue;
        // A block is at least 3 points each way, so a tiny card can still be seen: 1.2 × 0.8 is
        // drawn as 3 × 3.
        const QRectF block(found->x, found->y, std::max(found->w, 3.0), std::max(found->h, 3.0));
        // Drawn as plain rounded rectangles, not built paths: a big board has hundreds.
        painter.setPen(QPen(border, 0.8));
        painter.setBrush(m_asking.contains(card.id) ? coral : surface);
        // Half of the 0.8 pen falls outside the rectangle it strokes; the inset of 0.4 keeps the
        // outline within the block.
        painter.drawRoundedRect(block.adjusted(0.4, 0.4, -0.4, -0.4), 1.6, 1.6);
    }
}

void SurfaceMinimap::drawView(QPainter &painter)
{
    if (!m_model)
        return;
    const CanvasMinimap &drawn = m_computed;
    enterMap(painter);
    const QRectF shown(drawn.view.x, drawn.view.y, std::max(drawn.view.w, 4.0), std::max(drawn.view.h, 4.0));
    painter.fillRect(shown, WorkspaceTheme::drop());
    painter.setRenderHint(QPainter::Antialiasing);
    KitShape::strokeInside(painter, shown, 0, WorkspaceTheme::coral(), 1.5);
}

void SurfaceMinimap::dragBegan(CanvasPoint start)
{
    // A second press during a drag changes nothing, so the stored start stays that of the first.
    if (!m_model || m_drag)
        return;
    const CanvasMinimap drawn = map();
    const CanvasView current = m_model->view();
    const CanvasRect &shown = drawn.view;
    const bool inside
        = start.x >= shown.x && start.x <= shown.x + shown.w && start.y >= shown.y && start.y <= shown.y + shown.h;
    CanvasView from = current;
    if (!inside) {
        const CanvasPoint target = Canvas::minimapTarget(start, drawn);
        const CanvasSize size = m_model->size();
        // Solves screen = offset + zoom × board for the offset that puts the target in the middle:
        // an 800 × 600 canvas at zoom 0.5 with target (1000, 400) gets (-100, 100).
        from.offset = { size.w / 2 - current.zoom * target.x, size.h / 2 - current.zoom * target.y };
    }
    m_drag = std::pair(drawn, from);
    // A step of zero applies a newly centred view on the press itself. It needs m_drag, so it
    // comes after the line above.
    dragMoved({ 0, 0 });
}

void SurfaceMinimap::dragMoved(CanvasPoint translation)
{
    if (!m_model || !m_drag)
        return;
    // The translation counts from the press, not from the last move, so each step starts from the
    // stored view and rounding errors do not add up.
    m_model->setView(Canvas::minimapPan(m_drag->second, translation, m_drag->first));
}

void SurfaceMinimap::dragEnded()
{
    m_drag.reset();
    // The world was held still during the drag; a new paint lets compute() choose it again.
    m_picture = QPixmap();
    update();
}

void SurfaceMinimap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mapArea().contains(event->position().toPoint())) {
        // An ignored press goes on to the parent widget, so the shadow band and the padding start
        // no drag.
        event->ignore();
        return;
    }
    m_pressAt = event->position();
    const QPointF inMap = event->position() - mapArea().topLeft();
    dragBegan({ inMap.x(), inMap.y() });
}

void SurfaceMinimap::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    const QPointF moved = event->position() - m_pressAt;
    dragMoved({ moved.x(), moved.y() });
}

void SurfaceMinimap::mouseReleaseEvent(QMouseEvent *)
{
    dragEnded();
}

} // namespace quenby
