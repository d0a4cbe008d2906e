#include "Shell/Teams/Lines/LineEditPieces.h"

#include "Board/BoardLines.h"
#include "Board/BoardZoom.h"
#include "Board/LinePopover.h"
#include "Conversation/BoardTasks.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Canvas/CanvasOverlays.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Teams/Lines/BoardLinePopover.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/ConnectCatcher.h"
#include "Shell/Teams/Lines/LinesBanner.h"
#include "Shell/Teams/Lines/LinesEscapeButton.h"
#include "Board/LinesGeometry.h"
#include "Shell/Teams/Lines/LinesLayer.h"

#include <QEvent>
#include <QLocale>
#include <QTimer>

namespace quenby {
namespace {

// A time of day without a date and without seconds, in the person's own form.
QString linePieceTime(const QDateTime &at)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    return locale.toString(at.toLocalTime().time(), format);
}

// The edited direction of `pair`: the model's, or the pair's forward line.
BoardEdge linePieceEdge(const BoardLinesModel &lines, const LinePair &pair)
{
    if (std::optional<BoardEdge> edge = lines.selectedEdge())
        return *edge;
    return BoardEdge { pair.from, pair.to, pair.forward, {} };
}

} // namespace

LineEditPieces::LineEditPieces(
    CanvasSurface &surface, LinesLayer &layer, BoardLinesModel &lines, PlatformModel *platform)
    : QObject(&surface)
    , m_surface(&surface)
    , m_layer(&layer)
    , m_lines(&lines)
    , m_platform(platform)
{
    QWidget *view = surface.viewport();
    m_escape = new LinesEscapeButton(
        [this] {
            if (m_layer)
                m_layer->escape();
        },
        view);
    m_catcher = new ConnectCatcher(surface, layer, lines, view);
    m_catcher->hide();
    m_popover = new BoardLinePopover({}, view);
    m_popover->hide();
    m_banner = new LinesBanner(
        [this] {
            if (!m_lines)
                return;
            m_lines->setConnecting(false);
            m_lines->setDrag(std::nullopt);
        },
        view);
    m_banner->hide();
    m_view = view;
    view->installEventFilter(this);
    m_topLeft = surface.overlays().topLeft();
    if (m_topLeft)
        m_topLeft->installEventFilter(this);
    m_popover->installEventFilter(this);

    connect(&lines, &BoardLinesModel::connectingChanged, this, &LineEditPieces::follow);
    connect(&lines, &BoardLinesModel::selectedChanged, this, &LineEditPieces::follow);
    connect(&lines, &BoardLinesModel::reversedChanged, this, &LineEditPieces::refreshPopover);
    // Evaluations follow every change of lines, cards, view and agents, after the layer has
    // routed them.
    connect(&layer, &LinesLayer::evaluated, this, &LineEditPieces::refreshPopover);
    connect(&surface, &CanvasSurface::liveChanged, this, &LineEditPieces::placePopover);
    follow();
}

LineEditPieces::~LineEditPieces() = default;

bool LineEditPieces::eventFilter(QObject *watched, QEvent *event)
{
    // A row that wrapped or a note that came or went changes the popover's height, and so
    // where its centre lands.
    // The events are told apart before any guarded pointer is read: while the canvas is being
    // destroyed its children still send events here, and it is no longer a canvas.
    if (event->type() == QEvent::LayoutRequest && watched == m_popover && m_popover->isVisible())
        placePopover();
    const QEvent::Type type = event->type();
    // An add panel opening in place of the Add, or the Add coming back. The banner goes with
    // the viewport, which may go first.
    if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide)
        && watched == m_topLeft.data() && m_view && m_surface && m_banner->isVisible())
        placeBanner();
    if (type == QEvent::Resize && watched == m_view.data() && m_surface) {
        const QRect area = m_surface->viewport()->rect();
        m_catcher->setGeometry(area);
        placeBanner();
        if (!m_banner->isHidden()) {
            // The mode began before the board had a size of its own to make room in: once the
            // canvas has taken this one in.
            if (m_clearPending)
                QTimer::singleShot(0, this, [this] {
                    if (m_clearPending && m_lines && m_lines->connecting())
                        keepBannerClear(true);
                });
        }
        placePopover();
    }
    return QObject::eventFilter(watched, event);
}

void LineEditPieces::follow()
{
    if (!m_lines || !m_surface)
        return;
    const bool connecting = m_lines->connecting();
    m_escape->setEnabled(connecting || m_lines->selected().has_value());
    // The canvas takes Escape for the lines only while they have something it closes.
    m_surface->updateEscape();
    if (connecting != m_catcher->isVisible()) {
        const QRect area = m_surface->viewport()->rect();
        m_catcher->setGeometry(area);
        m_catcher->setVisible(connecting);
        placeBanner();
        m_banner->setVisible(connecting);
        // Over whatever else floats on the view, the popover and banner over the catcher.
        m_catcher->raise();
        m_banner->raise();
        m_popover->raise();
        keepBannerClear(connecting);
    }
    refreshPopover();
}

CanvasRect LineEditPieces::bannerStrip() const
{
    const QRect frame = m_banner->geometry();
    // From the view's top, so a card peeking out above the banner counts as under it too.
    return { double(frame.x()), 0, double(frame.width()), double(frame.y() + frame.height() + LinesBanner::clearance) };
}

void LineEditPieces::placeBanner()
{
    if (!m_surface)
        return;
    m_banner->place(m_surface->viewport()->width(), topLeftFrame());
    if (!m_banner->isHidden())
        m_surface->model().setFitTop(bannerStrip().maxY());
}

QRect LineEditPieces::topLeftFrame() const
{
    if (!m_surface || !m_topLeft || !m_topLeft->isVisibleTo(m_surface))
        return {};
    const QRect frame = m_topLeft->geometry().marginsRemoved(KitOutsetItem::margins(*m_topLeft));
    return frame.translated(m_surface->viewport()->mapFrom(m_surface, QPoint(0, 0)));
}

void LineEditPieces::keepBannerClear(bool connecting)
{
    CanvasSurfaceModel &model = m_surface->model();
    m_clearPending = false;
    if (!connecting) {
        model.setFitTop(0);
        return;
    }
    if (!m_view->isVisible()) {
        m_clearPending = true;
        return;
    }
    // The banner lies over the board while a person draws lines from card to card: a card
    // under it could not be reached where it is covered, so the board makes room below it,
    // and every fit keeps that room until the mode ends.
    const CanvasRect strip = bannerStrip();
    model.setFitTop(strip.maxY());
    QList<CanvasRect> frames;
    for (const BoardCard &card : model.surfaceCards())
        frames.append(card.frame);
    const CanvasView now = model.view();
    const CanvasView cleared = now.clearing(strip, frames, model.size(), BoardModel::fitMargin);
    if (!(cleared == now))
        model.setView(cleared);
}

std::optional<LinePair> LineEditPieces::selectedPair() const
{
    if (!m_lines || !m_layer || !m_lines->selected())
        return std::nullopt;
    const LineKey &key = *m_lines->selected();
    if (!m_layer->routes().contains(key))
        return std::nullopt;
    for (const LinePair &pair : BoardLines::pairs(m_lines->edges())) {
        if (pair.id() == key)
            return pair;
    }
    return std::nullopt;
}

void LineEditPieces::refreshPopover()
{
    const std::optional<LinePair> pair = selectedPair();
    if (!pair) {
        m_popover->hide();
        return;
    }
    const auto end = [this](const QString &agent) {
        BoardLinePopover::End shown { m_layer->name(agent), TileFace::awake };
        if (m_platform) {
            for (const PlatformAgent &known : m_platform->agents()) {
                if (known.id == agent) {
                    shown.face = TileFace::forState(known.state);
                    break;
                }
            }
        }
        return shown;
    };
    QList<BoardTasks::Open> tasks;
    for (const LinesLayer::Drawn &line : m_layer->drawn()) {
        if (line.pair.id() == pair->id()) {
            tasks = line.tasks;
            break;
        }
    }
    const QPointer<BoardLinesModel> lines(m_lines);
    BoardLinePopover::Props props {
        .pair = *pair,
        .edge = linePieceEdge(*m_lines, *pair),
        .reversed = m_lines->reversed(),
        .from = end(pair->from),
        .to = end(pair->to),
        .tasks = BoardTasks::popoverLine(tasks, QDateTime(), &linePieceTime),
        .hasTasks = !tasks.isEmpty(),
        // Each action reads the lines as they are when it runs, never as they were drawn.
        .toggle =
            [lines, pair = *pair](LinePermission permission) {
                if (!lines)
                    return;
                const BoardEdge edge = linePieceEdge(*lines, pair);
                lines->commit(BoardLines::toggle(permission, edge.from, edge.to, lines->edges()));
            },
        .setBothWays =
            [lines, pair = *pair](bool on) {
                if (!lines)
                    return;
                lines->commit(BoardLines::setBothWays(on, pair.from, pair.to, lines->edges()));
                if (!on)
                    lines->setReversed(false);
            },
        .setReversed =
            [lines](bool reversed) {
                if (lines)
                    lines->setReversed(reversed);
            },
        .remove =
            [lines] {
                if (!lines || !lines->selected())
                    return;
                const LineKey key = *lines->selected();
                lines->commit(BoardLines::remove(key, lines->edges()));
                lines->setSelected(std::nullopt);
            },
    };
    m_popover->setProps(std::move(props));
    placePopover();
    if (!m_popover->isVisible()) {
        m_popover->show();
        m_popover->raise();
    }
}

void LineEditPieces::placePopover()
{
    if (!m_surface || !m_layer || !m_lines || !m_lines->selected())
        return;
    const auto route = m_layer->routes().constFind(*m_lines->selected());
    if (route == m_layer->routes().cend())
        return;
    CanvasView live = m_surface->live();
    live.zoom = BoardZoom::clamp(live.zoom);
    const QPointF middle = LinesGeometry::map(live, route->middle());
    const CanvasSize area = m_surface->model().size();
    const CanvasPoint centre = LinePopover::onBoard({ middle.x(), middle.y() }, area);
    m_popover->resize(m_popover->fittedSize());
    const QPointF body = QRectF(m_popover->body()).center();
    m_popover->move(QPoint(qRound(centre.x - body.x()), qRound(centre.y - body.y())));
}

} // namespace quenby
