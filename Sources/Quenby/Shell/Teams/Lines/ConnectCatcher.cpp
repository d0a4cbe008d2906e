/*
 * Turns a left press over the board into a line selection, a new line or a pan. The press is held
 * from mouse down to release: moved decides once whether it draws or pans, ended finishes it, and
 * hiding the widget abandons it. A line being drawn lives in the lines model between moves, so
 * other code can drop it midway. The surface, layer and model are held through QPointer and
 * checked before use, as they may be deleted first.
 */
#include "Shell/Teams/Lines/ConnectCatcher.h"

#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LinesLayer.h"

#include <QMouseEvent>

#include <cmath>

namespace quenby {

ConnectCatcher::ConnectCatcher(CanvasSurface &surface, LinesLayer &layer, BoardLinesModel &lines, QWidget *parent)
    : QWidget(parent)
    , m_surface(&surface)
    , m_layer(&layer)
    , m_lines(&lines)
{
    // Invisible, yet every point of it takes the press: nothing below sees the board's presses
    // while lines are drawn.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Move events then arrive only while a button is held.
    setMouseTracking(false);
}

ConnectCatcher::~ConnectCatcher() = default;

std::optional<QString> ConnectCatcher::cardAt(QPointF at) const
{
    if (!m_layer)
        return std::nullopt;
    const QPointF p = m_layer->committedPoint(at);
    const QHash<QString, QRectF> &frames = m_layer->frames();
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        const QRectF &r = it.value();
        // With half-open edges, cards that meet at x = 100 do not both match: the point belongs to
        // the right one.
        if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom())
            return it.key();
    }
    return std::nullopt;
}

void ConnectCatcher::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_press)
        return;
    m_press = Press { event->position(), false, std::nullopt };
}

void ConnectCatcher::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_press)
        moved(event->position());
}

void ConnectCatcher::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_press)
        ended(event->position());
}

void ConnectCatcher::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A press left set after hiding would make mousePressEvent ignore later ones.
    abandon();
}

void ConnectCatcher::moved(QPointF at)
{
    const QPointF translation = at - m_press->at;
    // The distance counts only until the drag starts: a move of (2, 2) is about 2.83 and still a
    // click, (3, 0) starts a drag, and moving back nearer does not undo it.
    if (!m_press->dragging && std::hypot(translation.x(), translation.y()) < dragStart)
        return;
    if (!m_lines || !m_surface)
        return;
    if (!m_press->dragging) {
        m_press->dragging = true;
        // Where the press began decides, once, whether this drag draws or pans.
        if (const std::optional<QString> from = cardAt(m_press->at))
            m_lines->setDrag(BoardLinesModel::Drag { *from, at, std::nullopt });
        else
            m_press->panStart = m_surface->live();
    }
    if (m_press->panStart) {
        // The whole translation is applied to the view saved at the start, so moves to 10 and then
        // 25 pan by 25, not 35.
        m_surface->pan(m_press->panStart->panned(translation.x(), translation.y()));
        return;
    }
    // Escape or Done may have dropped the line meanwhile: then the rest of the drag does nothing.
    const std::optional<BoardLinesModel::Drag> &drag = m_lines->drag();
    if (!drag)
        return;
    std::optional<QString> target = cardAt(at);
    // An agent cannot be the target of its own line.
    if (target == drag->from)
        target.reset();
    m_lines->setDrag(BoardLinesModel::Drag { drag->from, at, std::move(target) });
}

void ConnectCatcher::ended(QPointF at)
{
    // Cleared before the calls below, so a hide they cause finds no press to abandon.
    const Press press = *std::exchange(m_press, std::nullopt);
    if (!m_lines || !m_layer || !m_surface)
        return;
    if (!press.dragging) {
        // A click leaves the direction shown as it was.
        m_lines->setSelected(m_layer->lineAt({ at.x(), at.y() }));
        return;
    }
    if (press.panStart) {
        m_surface->commitPan();
        return;
    }
    // Copied, because drag() returns a reference to the field the next line empties.
    const std::optional<BoardLinesModel::Drag> drag = m_lines->drag();
    m_lines->setDrag(std::nullopt);
    if (!drag || !drag->target)
        return;
    QSet<QString> cards;
    const QHash<QString, QRectF> &frames = m_layer->frames();
    cards.reserve(frames.size());
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        cards.insert(it.key());
    m_lines->add(drag->from, *drag->target, cards);
}

void ConnectCatcher::abandon()
{
    if (!m_press)
        return;
    const Press press = *std::exchange(m_press, std::nullopt);
    if (press.panStart && m_surface)
        m_surface->commitPan();
    if (press.dragging && !press.panStart && m_lines)
        m_lines->setDrag(std::nullopt);
}

} // namespace quenby
