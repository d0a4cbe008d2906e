#include "Shell/Board/Canvas/CanvasSurface.h"

#include "Board/BoardPan.h"
#include "Board/BoardZoom.h"
#include "Board/Canvas.h"
#include "Board/CanvasKeyboard.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/CanvasAccessible.h"
#include "Shell/Board/Canvas/CanvasCardItem.h"
#include "Shell/Board/Canvas/CanvasKeys.h"
#include "Shell/Board/Canvas/CanvasOverlays.h"
#include "Shell/Board/Canvas/CanvasPlainCard.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Board/Canvas/SurfaceDots.h"
#include "Shell/Board/Canvas/SurfaceWheel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMotionClock.h"
#include "Shell/NavigationGestures.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Testing/CanvasProbe.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QWidget *surfacePlainCard(const BoardCard &card)
{
    const QString line = card.kind == BoardCard::agentKind ? u"Agent"_s : card.kind;
    return new CanvasPlainCard({ .title = card.agent, .line = line });
}

} // namespace

CanvasSurface::CanvasSurface(CanvasSurfaceModel &model, Props props, Services services, QWidget *parent)
    : QGraphicsView(parent)
    , m_model(&model)
    , m_props(std::move(props))
    , m_services(std::move(services))
{
    if (!m_services.timer)
        m_services.timer = [] { return ActionTimer::eventLoop(); };
    if (!m_services.clock)
        m_services.clock = Clock::system();
    if (!m_services.swipedAt)
        m_services.swipedAt = [] { return NavigationGestures::swipedAt(); };
    m_scrollEnd = m_services.timer();
    m_wheelZoom = m_services.timer();

    // One factory for every canvas of the process: its cards live outside the widget tree.
    static const bool accessible = [] {
        QAccessible::installFactory(&CanvasAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    KitIdentity::setIdentifier(*this, u"board-canvas"_s);
    setAccessibleName(u"Board"_s);
    m_scene = new QGraphicsScene(this);
    // A few dozen cards are built at a time; an index would only cost on every move.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontAdjustForAntialiasing);
    setCacheMode(QGraphicsView::CacheNone);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The dots picture holds the board colour and covers the whole viewport: nothing under it
    // needs painting, not the viewport's own fill nor the page behind.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);

    m_overlays = new CanvasOverlays(*this, model,
        { .showMe =
                [this] {
                    if (m_props.showMe)
                        m_props.showMe();
                },
            .toggleHelp = [this] { setShowHelp(!m_showHelp); },
            .closeHelp = [this] { setShowHelp(false); },
            .topLeft = m_props.topLeft,
            .bottom = m_props.bottom });
    m_overlays->setAsking(m_props.asking, m_props.askingWords);

    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, this, [this] {
        if (m_props.escape && m_props.escape())
            return;
        if (m_showHelp)
            setShowHelp(false);
        else if (m_model)
            m_model->clearSelection();
    });

    m_committed = model.view();
    applyMapping(m_committed);
    connect(&model, &CanvasSurfaceModel::viewChanged, this, &CanvasSurface::modelViewChanged);
    connect(&model, &CanvasSurfaceModel::layoutChanged, this, &CanvasSurface::rebuild);
    connect(&model, &CanvasSurfaceModel::sizeChanged, this, &CanvasSurface::rebuild);
    connect(&model, &CanvasSurfaceModel::selectionChanged, this, &CanvasSurface::updateEscape);
    connect(&model, &CanvasSurfaceModel::selectionChanged, this, &CanvasSurface::followSelection);
    connect(&model, &CanvasSurfaceModel::coveredChanged, this, &CanvasSurface::updateEscape);
    m_shownSelection = model.selection();
    m_shownRatio = devicePixelRatioF();
    rebuild();
    updateEscape();
}

CanvasSurface::~CanvasSurface()
{
    setFilterInstalled(false);
    // The proxies own their widgets; the scene goes with this view.
    m_built.clear();
}

CanvasSurfaceModel &CanvasSurface::model() const
{
    return *m_model;
}

void CanvasSurface::setProps(Props props)
{
    const bool cardsChanged = !props.card != !m_props.card;
    m_props = std::move(props);
    m_overlays->setAsking(m_props.asking, m_props.askingWords);
    // An Escape taker handed over later (the lines layer's) may have something to close while
    // nothing on the canvas itself is selected.
    updateEscape();
    if (cardsChanged) {
        for (const Built &built : std::as_const(m_built))
            delete built.item;
        m_built.clear();
        rebuild();
    }
}

// ---- Mapping ---------------------------------------------------------------------------------

CanvasView CanvasSurface::live() const
{
    if (m_pinching)
        return *m_pinching;
    if (m_panView)
        return *m_panView;
    return m_committed;
}

QTransform CanvasSurface::liveShift() const
{
    const CanvasView shown = live();
    if (shown == m_committed || !(m_committed.zoom > 0))
        return {};
    // A surface point s of the committed view shows board point (s - offset) / zoom, which the
    // live view draws at its offset plus that point times its zoom.
    const double scale = shown.zoom / m_committed.zoom;
    return QTransform(scale, 0, 0, scale, shown.offset.x - m_committed.offset.x * scale,
        shown.offset.y - m_committed.offset.y * scale);
}

void CanvasSurface::applyMapping(const CanvasView &view)
{
    // The view keeps its scroll position in whole points; the fraction of the offset goes
    // into the transform, so a board point lands on offset + zoom × b exactly.
    const double zoom = BoardZoom::clamp(view.zoom);
    const double wholeX = std::round(view.offset.x);
    const double wholeY = std::round(view.offset.y);
    m_applying = true;
    setTransform(QTransform(zoom, 0, 0, zoom, view.offset.x - wholeX, view.offset.y - wholeY));
    const QSizeF shown = QSizeF(viewport()->size()) - QSizeF(1, 1);
    setSceneRect(QRectF(-view.offset.x / zoom, -view.offset.y / zoom, std::max(shown.width(), 0.0) / zoom,
        std::max(shown.height(), 0.0) / zoom));
    m_applying = false;
    viewport()->update();
}

QPointF CanvasSurface::toSurface(CanvasPoint board) const
{
    return viewportTransform().map(QPointF(board.x, board.y));
}

CanvasPoint CanvasSurface::toBoard(QPointF surface) const
{
    const QPointF board = viewportTransform().inverted().map(surface);
    return { board.x(), board.y() };
}

void CanvasSurface::scrollContentsBy(int dx, int dy)
{
    // The mapping is set whole by applyMapping(); nothing scrolls the viewport by pixels.
    if (m_applying)
        QGraphicsView::scrollContentsBy(dx, dy);
    else
        viewport()->update();
}

// ---- Hit tests -------------------------------------------------------------------------------

std::optional<CanvasPoint> CanvasSurface::boardPoint(QPointF global) const
{
    if (!m_props.active || !isVisible())
        return std::nullopt;
    const QPointF local = viewport()->mapFromGlobal(global);
    const QSizeF size = viewport()->size();
    if (local.x() < 0 || local.y() < 0 || local.x() >= size.width() || local.y() >= size.height())
        return std::nullopt;
    return CanvasPoint { local.x(), local.y() };
}

bool CanvasSurface::overCard(CanvasPoint p) const
{
    if (!m_model || m_committed.zoom < Canvas::zoomedOutBelow)
        return false;
    const CanvasView shown = live();
    for (const BoardCard &card : Canvas::visible(m_model->surfaceCards(), shown, m_model->size(), margin)) {
        if (shown.toScreen(card.frame).contains(p))
            return true;
    }
    return false;
}

std::optional<QUuid> CanvasSurface::focusedCard() const
{
    if (!m_model)
        return std::nullopt;
    // A card's widget lives in its own proxy window; find which built card holds the focus.
    QWidget *focus = keyboardWidget();
    if (!focus)
        return std::nullopt;
    for (auto it = m_built.cbegin(); it != m_built.cend(); ++it) {
        QWidget *card = it->item ? it->item->widget() : nullptr;
        if (card && (card == focus || card->isAncestorOf(focus))) {
            const QRect inCard(focus->mapTo(card, QPoint(0, 0)), focus->size());
            const QPointF centre = mapFromScene(it->item->mapToScene(QRectF(inCard).center()));
            return Canvas::top({ centre.x(), centre.y() }, m_model->surfaceCards(), m_committed);
        }
    }
    return std::nullopt;
}

QWidget *CanvasSurface::keyboardWidget() const
{
    QWidget *focus = window()->focusWidget();
    // Keys given to the canvas go on to the card whose item has the scene's focus.
    if ((focus == this || focus == viewport()) && m_scene->focusItem() && m_scene->focusItem()->isWidget()) {
        if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(m_scene->focusItem()); proxy && proxy->widget()) {
            QWidget *inner = proxy->widget()->focusWidget();
            return inner ? inner : proxy->widget();
        }
    }
    return focus;
}

// ---- Pan and pinch -------------------------------------------------------------------------

void CanvasSurface::pan(const CanvasView &to)
{
    if (!m_model)
        return;
    if (BoardPan::commits(m_committed, to, m_model->size())) {
        commit(to);
        return;
    }
    m_panView = to;
    applyMapping(to);
    Q_EMIT liveChanged();
}

void CanvasSurface::pinch(double factor, CanvasPoint around, bool ended)
{
    if (!m_model)
        return;
    if (!m_pinching)
        commitPan();
    const CanvasView start = m_pinching.value_or(m_committed);
    const double zoom = std::clamp(factor * start.zoom, BoardZoom::minimum, BoardZoom::maximum);
    CanvasView next;
    next.zoom = zoom;
    next.offset = { around.x - (around.x - start.offset.x) / start.zoom * zoom,
        around.y - (around.y - start.offset.y) / start.zoom * zoom };
    const double z0 = m_committed.zoom;
    if (!ended && z0 > 0 && !BoardZoom::commits(z0, zoom)) {
        if (!m_pinching) {
            for (const Built &built : std::as_const(m_built)) {
                if (built.item->mode() == CanvasCardItem::Mode::live)
                    built.item->setMode(CanvasCardItem::Mode::scaled);
            }
        }
        m_pinching = next;
        applyMapping(next);
        m_overlays->setPinching(zoom);
        Q_EMIT liveChanged();
        return;
    }
    const bool wasPinching = m_pinching.has_value();
    m_pinching.reset();
    m_overlays->setPinching(std::nullopt);
    m_model->setView(next);
    // The model may hold the view where it was (the same view, no signal): show it anyway.
    modelViewChanged();
    if (wasPinching) {
        // Pictures scaled during the pinch are drawn afresh, even where the zoom came back.
        QList<QUuid> scaled;
        for (auto it = m_built.cbegin(); it != m_built.cend(); ++it) {
            if (it->item->mode() == CanvasCardItem::Mode::scaled)
                scaled.append(it.key());
        }
        queueSharpen(scaled);
    }
}

void CanvasSurface::commitPan()
{
    m_scrollEnd->stop();
    if (m_panView)
        commit(*m_panView);
}

void CanvasSurface::commit(const CanvasView &view)
{
    m_panView.reset();
    if (m_model)
        m_model->setView(view);
    modelViewChanged();
}

void CanvasSurface::modelViewChanged()
{
    if (!m_model)
        return;
    const CanvasView next = m_model->view();
    // A fit, zoom or key applied to the model wins over a pan under way.
    m_panView.reset();
    if (m_pinching)
        return;
    const bool changed = !(next == m_committed);
    m_committed = next;
    applyMapping(next);
    if (changed || m_built.isEmpty())
        rebuild();
}

// ---- Cards -----------------------------------------------------------------------------------

QList<QUuid> CanvasSurface::builtCards() const
{
    return m_built.keys();
}

QWidget *CanvasSurface::cardWidget(const QUuid &id) const
{
    const auto found = m_built.constFind(id);
    return found != m_built.cend() && found->item ? found->item->widget() : nullptr;
}

QList<QWidget *> CanvasSurface::cardWidgets() const
{
    QList<QWidget *> found;
    if (!m_model)
        return found;
    for (const BoardCard &card : m_model->surfaceCards()) {
        if (QWidget *shown = cardWidget(card.id))
            found.append(shown);
    }
    return found;
}

CanvasCardItem *CanvasSurface::cardItem(const QUuid &id) const
{
    const auto found = m_built.constFind(id);
    return found != m_built.cend() ? found->item : nullptr;
}

double CanvasSurface::linesZ() const
{
    return m_model ? double(m_model->surfaceCards().size()) : 0;
}

void CanvasSurface::place(Built &built, int order) const
{
    const CanvasRect &frame = built.card.frame;
    QWidget *widget = built.item->widget();
    const bool scaled = m_model->drawnScaled(built.card);
    const double zoom = BoardZoom::clamp(m_committed.zoom);
    built.item->setPos(frame.x, frame.y);
    built.item->setZValue(order);
    if (scaled) {
        built.item->setScale(1);
        widget->resize(int(std::round(frame.w)), int(std::round(frame.h)));
    } else {
        // Laid out at its drawn size; the view's zoom then brings it back to board units.
        built.item->setScale(1 / zoom);
        widget->resize(int(std::round(frame.w * zoom)), int(std::round(frame.h * zoom)));
    }
}

void CanvasSurface::rebuild()
{
    if (!m_model)
        return;
    PanProbe::count(PanProbe::surface);
    const QList<BoardCard> &cards = m_model->surfaceCards();
    const QList<BoardCard> shown = Canvas::visible(cards, m_committed, m_model->size(), margin);
    QHash<QUuid, int> order;
    order.reserve(cards.size());
    for (int index = 0; index < cards.size(); ++index)
        order.insert(cards[index].id, index);

    // A committed zoom shows the cards already built as their pictures scaled; one that comes
    // into view with it is pictured once and shown so beside them, and waits with them for its
    // turn to be sharpened: a live card would be drawn afresh at every Ctrl+wheel notch still
    // to come. Only the cards in view tell: one kept unseen keeps the picture of an older zoom.
    const bool zooming = std::any_of(shown.cbegin(), shown.cend(), [this](const BoardCard &card) {
        const auto found = m_built.constFind(card.id);
        return found != m_built.cend() && found->drawnAt != 0 && !qFuzzyCompare(found->drawnAt, m_committed.zoom);
    });
    m_mostShown = std::max(m_mostShown, shown.size());
    QSet<QUuid> keep;
    keep.reserve(shown.size());
    QList<QUuid> fresh;
    for (const BoardCard &card : shown) {
        keep.insert(card.id);
        auto found = m_built.find(card.id);
        if (found == m_built.end()) {
            QWidget *widget = m_props.card ? m_props.card(card) : surfacePlainCard(card);
            auto *item = new CanvasCardItem(widget);
            if (zooming)
                item->setMode(CanvasCardItem::Mode::scaled);
            item->setWanted([this, id = card.id] { sharpenNow(id); });
            m_scene->addItem(item);
            found = m_built.insert(card.id, Built { item, card, 0 });
            markSelected(card.id);
            PanProbe::count(PanProbe::handedOver);
            place(*found, order.value(card.id));
            fresh.append(card.id);
            continue;
        }
        const bool moved = !(found->card == card);
        const bool rezoomed = !qFuzzyCompare(found->drawnAt, m_committed.zoom);
        // A move alone keeps the picture; a new size or zoom needs a new one.
        const bool resized = found->card.frame.w != card.frame.w || found->card.frame.h != card.frame.h;
        const double z = order.value(card.id);
        // A live card at a new zoom shows its last picture scaled until it is sharpened: the
        // frame of the commit draws no widget. Its new layout size waits for the sharpening.
        CanvasCardItem &item = *found->item;
        if (rezoomed && !resized && item.mode() == CanvasCardItem::Mode::live && !item.attended())
            item.setMode(CanvasCardItem::Mode::scaled);
        const bool waits = item.mode() == CanvasCardItem::Mode::scaled && !resized;
        if (moved || item.zValue() != z || (rezoomed && !waits && !m_model->drawnScaled(card))) {
            found->card = card;
            place(*found, int(z));
        }
        if (resized || rezoomed || item.mode() == CanvasCardItem::Mode::scaled)
            fresh.append(card.id);
    }
    // A card that left the view stays built while it is near, and, within what the view has
    // shown, while no more cards are built than it has shown at once: a zoom back out or a pan
    // back brings it again, and making a card's widget anew (its chat, its reply box, its text
    // shaped) costs far more than keeping one unseen, so zooming in and out of a fitted board
    // builds nothing after the first fit. The cards kept so never take more than the most the
    // board has already needed at once; past that the farthest from the view go first. A card
    // gone from the board, or moved where the view never was, goes.
    const CanvasRect seen = m_committed.shown(m_model->size());
    const CanvasRect near = seen.insetBy(-std::max(seen.w, seen.h) / 2);
    // With the margin cards are built within, so a card built at the edge of a view counts.
    const CanvasRect built = seen.insetBy(-margin / std::max(BoardZoom::clamp(m_committed.zoom), 1e-6));
    m_reach = m_reach ? m_reach->united(built) : built;
    const double midX = seen.x + seen.w / 2;
    const double midY = seen.y + seen.h / 2;
    std::vector<std::pair<double, QUuid>> far;
    for (auto it = m_built.begin(); it != m_built.end();) {
        const auto at = order.constFind(it.key());
        const bool stays = at != order.cend()
            && (keep.contains(it.key()) || cards[*at].frame.intersects(near) || cards[*at].frame.intersects(*m_reach));
        if (stays) {
            const CanvasRect &frame = cards[*at].frame;
            if (!keep.contains(it.key()) && !frame.intersects(near)) {
                const double dx = frame.x + frame.w / 2 - midX;
                const double dy = frame.y + frame.h / 2 - midY;
                far.emplace_back(dx * dx + dy * dy, it.key());
            }
            ++it;
            continue;
        }
        delete it->item;
        m_sharpen.removeAll(it.key());
        it = m_built.erase(it);
    }
    if (qsizetype(m_built.size()) > m_mostShown && !far.empty()) {
        std::sort(far.begin(), far.end(),
            [](const std::pair<double, QUuid> &a, const std::pair<double, QUuid> &b) { return a.first > b.first; });
        for (const auto &farthest : far) {
            if (qsizetype(m_built.size()) <= m_mostShown)
                break;
            const QUuid &id = farthest.second;
            const auto found = m_built.find(id);
            delete found->item;
            m_sharpen.removeAll(id);
            m_built.erase(found);
        }
    }
    queueSharpen(fresh);
    m_overlays->layOut(rect());
    viewport()->update();
    // Faces parked outside the old view may be inside the new one.
    KitMotionClock::shared().recheck();
}

void CanvasSurface::queueSharpen(const QList<QUuid> &ids)
{
    // Called with none at a pinch's end too: what waited through the pinch goes on.
    if (ids.isEmpty() && m_sharpen.isEmpty())
        return;
    // Hundreds of cards come at every commit of a fitted board: looked up in a set, not
    // searched for one by one in the list.
    QSet<QUuid> waiting(m_sharpen.cbegin(), m_sharpen.cend());
    for (const QUuid &id : ids) {
        if (!waiting.contains(id)) {
            waiting.insert(id);
            m_sharpen.append(id);
        }
    }
    // Put in order, and begun, once the Ctrl+wheel is quiet: the next notch orders them again.
    if (wheelZooming())
        return;
    // The middle of the view first: that is where the person looks.
    const CanvasPoint centre = m_committed.toCanvas({ width() / 2.0, height() / 2.0 });
    std::vector<std::pair<double, QUuid>> byDistance;
    byDistance.reserve(size_t(m_sharpen.size()));
    for (const QUuid &id : std::as_const(m_sharpen)) {
        const auto found = m_built.constFind(id);
        double distance = 0;
        if (found != m_built.cend()) {
            const CanvasRect &f = found->card.frame;
            const double dx = f.x + f.w / 2 - centre.x;
            const double dy = f.y + f.h / 2 - centre.y;
            distance = dx * dx + dy * dy;
        }
        byDistance.emplace_back(distance, id);
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
        [](const std::pair<double, QUuid> &a, const std::pair<double, QUuid> &b) { return a.first < b.first; });
    for (qsizetype index = 0; index < m_sharpen.size(); ++index)
        m_sharpen[index] = byDistance[size_t(index)].second;
    if (m_sharpenQueued)
        return;
    m_sharpenQueued = true;
    QTimer::singleShot(0, this, &CanvasSurface::sharpenSome);
}

void CanvasSurface::sharpenSome()
{
    m_sharpenQueued = false;
    // A card sharpened while a pinch or the Ctrl+wheel goes on would be drawn afresh at every
    // step, in the very turns the next steps wait for; the pinch's end, or the wheel's quiet,
    // queues its cards again.
    if (m_pinching || wheelZooming())
        return;
    for (int drawn = 0; drawn < sharpenPerTurn && !m_sharpen.isEmpty(); ++drawn) {
        auto found = m_built.find(m_sharpen.takeFirst());
        if (found != m_built.end())
            sharpen(*found);
    }
    if (!m_sharpen.isEmpty()) {
        m_sharpenQueued = true;
        QTimer::singleShot(0, this, &CanvasSurface::sharpenSome);
    }
}

bool CanvasSurface::wheelZooming() const
{
    return m_wheelZoom && m_wheelZoom->isActive();
}

void CanvasSurface::sharpenAll()
{
    while (!m_sharpen.isEmpty()) {
        auto found = m_built.find(m_sharpen.takeFirst());
        if (found != m_built.end())
            sharpen(*found);
    }
}

void CanvasSurface::sharpenNow(const QUuid &id)
{
    // Hovered, focused or pressed while scaled: drawn afresh now, not in its turn.
    const auto found = m_built.find(id);
    if (found == m_built.end() || m_pinching)
        return;
    m_sharpen.removeAll(id);
    sharpen(*found);
}

void CanvasSurface::sharpen(Built &built)
{
    PanProbe::count(PanProbe::sharpen);
    // Laid out for the committed zoom now, if a scaled picture stood in for it.
    place(built, int(built.item->zValue()));
    // A scaled card gets a new device cache, drawn at its next paint. A card live already keeps
    // its own: Qt draws it afresh itself when the zoom or size is new, so dropping it would only
    // draw a card built at this zoom a second time.
    built.item->setMode(CanvasCardItem::Mode::live);
    built.drawnAt = m_committed.zoom;
    viewport()->update();
}

// ---- Painting --------------------------------------------------------------------------------

void CanvasSurface::paintDots(const CanvasView &view)
{
    PanProbe::count(PanProbe::dots);
    const double s = SurfaceDots::spacing(view.zoom);
    const QSize area = viewport()->size();
    const qreal ratio = m_shownRatio;
    // One spacing more on every side: a live pan shifts the picture by less than a spacing. It
    // holds the board colour too, so a frame copies it whole instead of blending it. Made as
    // large as the widest spacing needs and painted again in place: a zoom step gets a new
    // spacing, and a new picture of the whole view at every notch cost more in fresh pages
    // than in painting.
    const double widest = std::max(s, SurfaceDots::grid * BoardZoom::maximum);
    const QSize pixels = (QSizeF(area.width() + 2 * widest, area.height() + 2 * widest) * ratio).toSize();
    if (m_dots.size() != pixels || m_dots.devicePixelRatio() != ratio) {
        m_dots = QPixmap();
        m_dots = QPixmap(pixels);
        m_dots.setDevicePixelRatio(ratio);
    }
    const QColor board = WorkspaceTheme::board();
    m_dots.fill(board);
    // One dot drawn once and stamped at every place: filling a path of thousands of circles
    // costs tens of milliseconds, and a pinch draws the dots at every step.
    const int side = int(std::ceil((SurfaceDots::diameter + 2) * ratio));
    QPixmap stamp(side, side);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    {
        QPainter dot(&stamp);
        dot.setRenderHint(QPainter::Antialiasing);
        dot.setPen(Qt::NoPen);
        dot.setBrush(WorkspaceTheme::dot());
        dot.drawEllipse(QRectF(1, 1, SurfaceDots::diameter, SurfaceDots::diameter));
    }
    // The dots are a lattice: one row of them stamped once, then that row stamped at every
    // row's place, a few hundred draws where each dot drawn alone made thousands.
    const double reach = SurfaceDots::diameter / 2 + 1;
    const SurfaceDots::Lattice places = SurfaceDots::lattice(view, { area.width() + s, area.height() + s });
    // On whole device pixels, so every dot looks the same.
    const auto device = [ratio](double at) { return std::round(at * ratio) / ratio; };
    // The row holds the board under its dots, so it is copied in place rather than blended,
    // which gives the same pixels while rows never meet (the closest spacing is wider than a
    // stamp); rows that could meet are blended over the board.
    const bool apart = SurfaceDots::closest * ratio >= side + 1;
    QPixmap row(QSize(m_dots.width(), side));
    row.setDevicePixelRatio(ratio);
    row.fill(apart ? board : QColor(Qt::transparent));
    {
        QPainter stamping(&row);
        for (const double x : places.columns)
            stamping.drawPixmap(QPointF(device(x + s - reach), 0), stamp);
    }
    QPainter painter(&m_dots);
    if (apart)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const double y : places.rows)
        painter.drawPixmap(QPointF(0, device(y + s - reach)), row);
    painter.end();
    m_dotsView = view;
    m_dotsSize = area;
    m_dotsRatio = ratio;
    m_dotsBoard = board;
}

void CanvasSurface::followRatio(qreal ratio)
{
    if (!(ratio > 0) || qFuzzyCompare(ratio, m_shownRatio))
        return;
    // Shown on a screen (or into a picture) of another pixel density: every card's picture and
    // the dots are drawn again for it.
    m_shownRatio = ratio;
    for (Built &built : m_built)
        built.drawnAt = 0;
    queueSharpen(m_built.keys());
}

void CanvasSurface::drawBackground(QPainter *painter, const QRectF &)
{
    followRatio(painter->device()->devicePixelRatioF());
    painter->save();
    painter->resetTransform();
    const QRect area = viewport()->rect();
    const CanvasView still = m_pinching ? *m_pinching : m_committed;
    if (!(m_dotsView == still) || m_dotsSize != area.size() || m_dots.isNull() || m_dotsRatio != m_shownRatio
        || m_dotsBoard != WorkspaceTheme::board())
        paintDots(still);
    CanvasPoint shift { -SurfaceDots::spacing(still.zoom), -SurfaceDots::spacing(still.zoom) };
    if (m_panView && !m_pinching) {
        PanProbe::count(PanProbe::dotsMoved);
        shift = SurfaceDots::follow(BoardPan::shift(m_committed, *m_panView), SurfaceDots::spacing(still.zoom));
    }
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawPixmap(QPointF(shift.x, shift.y), m_dots);
    painter->restore();
}

void CanvasSurface::drawForeground(QPainter *painter, const QRectF &)
{
    if (!m_lasso)
        return;
    painter->save();
    painter->resetTransform();
    const CanvasPoint a = m_committed.toScreen(m_lasso->from);
    const CanvasPoint b = m_committed.toScreen(m_lasso->to);
    const QRectF box(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
    painter->fillRect(box, WorkspaceTheme::drop());
    painter->setPen(QPen(WorkspaceTheme::coral(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

// ---- Size, showing and the filter ---------------------------------------------------------

void CanvasSurface::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    applyMapping(live());
    if (m_model)
        m_model->setSize({ double(viewport()->width()), double(viewport()->height()) });
    m_overlays->layOut(rect());
    CanvasProbe::probe(this, u"board"_s, rect());
}

void CanvasSurface::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    if (m_model)
        m_model->setSize({ double(viewport()->width()), double(viewport()->height()) });
    setFilterInstalled(true);
    CanvasProbe::probe(this, u"board"_s, rect());
}

void CanvasSurface::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    setFilterInstalled(false);
}

void CanvasSurface::setFilterInstalled(bool installed)
{
    if (installed == m_filtering || !qApp)
        return;
    m_filtering = installed;
    if (installed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CanvasSurface::ownWindow(QObject *watched) const
{
    return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window();
}

bool CanvasSurface::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A swallowed event is also accepted: the application hands a wheel or gesture that was
    // left unaccepted on to the receiver's parents, which would take it a second time.
    case QEvent::Wheel:
        if (ownWindow(watched) && wheel(static_cast<QWheelEvent &>(*event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::NativeGesture:
        if (ownWindow(watched) && gesture(static_cast<QNativeGestureEvent &>(*event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::ShortcutOverride:
        return ownWindow(watched) && key(static_cast<QKeyEvent &>(*event), true);
    case QEvent::KeyPress:
        return ownWindow(watched) && key(static_cast<QKeyEvent &>(*event), false);
    default:
        return false;
    }
}

bool CanvasSurface::wheel(QWheelEvent &event)
{
    if (!m_model || m_model->covered())
        return false;
    const std::optional<CanvasPoint> p = boardPoint(event.globalPosition());
    if (!p)
        return false;
    if (const auto swiped = m_services.swipedAt()) {
        if (m_services.clock->monotonic() - *swiped < afterSwipe)
            return true;
    }
    const SurfaceWheel delta
        = SurfaceWheel::read(event.pixelDelta(), event.angleDelta(), QApplication::wheelScrollLines());
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        // Started before the zoom, so the commit it makes queues its pictures to wait.
        const QPointer<CanvasSurface> self(this);
        m_wheelZoom->start(wheelZoomIdle, [self] {
            if (self)
                self->queueSharpen({});
        });
        m_model->zoom(std::exp(delta.dy * (delta.precise ? 0.004 : 0.04)), *p);
        return true;
    }
    if (overCard(*p))
        return false;
    const double k = delta.precise ? 1 : 8;
    pan(live().panned(k * delta.dx, k * delta.dy));
    const Qt::ScrollPhase phase = event.phase();
    if (phase == Qt::ScrollEnd) {
        commitPan();
    } else {
        const QPointer<CanvasSurface> self(this);
        m_scrollEnd->start(std::chrono::duration_cast<std::chrono::milliseconds>(BoardPan::scrollIdle), [self] {
            if (self)
                self->commitPan();
        });
    }
    return true;
}

bool CanvasSurface::gesture(QNativeGestureEvent &event)
{
    if (!m_model || m_model->covered())
        return false;
    const bool zooming = event.gestureType() == Qt::ZoomNativeGesture;
    const bool ending = event.gestureType() == Qt::EndNativeGesture;
    if (!zooming && !ending)
        return false;
    if (ending && !m_pinching)
        return false;
    const std::optional<CanvasPoint> p = boardPoint(event.globalPosition());
    if (!p)
        return false;
    pinch(zooming ? 1 + event.value() : 1, *p, ending);
    return true;
}

bool CanvasSurface::key(QKeyEvent &event, bool overriding)
{
    if (!m_props.active || !m_model || m_model->covered() || !isVisible())
        return false;
    // A modal dialog over the window has the keys.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window())
        return false;
    const std::optional<CanvasCommand> command = Canvas::command(CanvasKeys::key(event));
    if (!command)
        return false;
    if (CanvasKeys::typing(keyboardWidget())) {
        if (!Canvas::zoomsContent(*command))
            return false;
        const std::optional<QUuid> card = focusedCard();
        if (!card)
            return false;
        if (overriding) {
            event.accept();
            return true;
        }
        m_model->setSelection({ *card });
        perform(*command);
        return true;
    }
    if (overriding) {
        // Taken as a key press, not as some window shortcut.
        event.accept();
        return true;
    }
    perform(*command);
    return true;
}

// ---- Commands --------------------------------------------------------------------------------

void CanvasSurface::perform(const CanvasCommand &command)
{
    if (!m_model)
        return;
    using Kind = CanvasCommand::Kind;
    switch (command.kind()) {
    case Kind::nudge:
        m_model->nudge(command.dx(), command.dy());
        return;
    case Kind::arrange:
        m_model->arrange(command.arrangement());
        return;
    case Kind::card:
        m_model->showCard(command.index());
        return;
    case Kind::focus:
    case Kind::open: {
        const QSet<QUuid> selected = m_model->selection();
        if (selected.size() != 1 || !m_props.open)
            return;
        for (const BoardCard &card : m_model->surfaceCards()) {
            if (selected.contains(card.id)) {
                m_props.open(card);
                return;
            }
        }
        return;
    }
    case Kind::selectAll:
        m_model->selectAll();
        return;
    case Kind::next:
        m_model->step(false);
        return;
    case Kind::previous:
        m_model->step(true);
        return;
    case Kind::zoomIn:
        if (!m_model->zoomContent(1))
            m_model->zoom(1.25, std::nullopt);
        return;
    case Kind::zoomOut:
        if (!m_model->zoomContent(-1))
            m_model->zoom(0.8, std::nullopt);
        return;
    case Kind::actualSize:
        if (!m_model->zoomContent(0))
            m_model->zoom(1 / m_model->view().zoom, std::nullopt);
        return;
    case Kind::fitAll:
        m_model->fit();
        return;
    case Kind::fitSelection:
        m_model->fitSelection();
        return;
    case Kind::help:
        setShowHelp(!m_showHelp);
        return;
    }
}

void CanvasSurface::takeKeys()
{
    if (CanvasKeys::typing(keyboardWidget())) {
        m_scene->clearFocus();
        setFocus(Qt::MouseFocusReason);
    }
}

void CanvasSurface::setShowHelp(bool show)
{
    if (show == m_showHelp)
        return;
    m_showHelp = show;
    m_overlays->setShowHelp(show);
    updateEscape();
    Q_EMIT showHelpChanged();
}

void CanvasSurface::followSelection()
{
    if (!m_model)
        return;
    const QSet<QUuid> now = m_model->selection();
    // Only the cards whose selection changed are touched.
    QSet<QUuid> changed = now;
    changed.unite(m_shownSelection);
    changed.subtract(QSet<QUuid>(now).intersect(m_shownSelection));
    m_shownSelection = now;
    for (const QUuid &id : std::as_const(changed))
        markSelected(id);
}

void CanvasSurface::markSelected(const QUuid &id)
{
    auto *plain = qobject_cast<CanvasPlainCard *>(cardWidget(id));
    if (!plain || !m_model)
        return;
    CanvasPlainCard::Props props = plain->props();
    props.selected = m_shownSelection.contains(id);
    if (props.selected == plain->props().selected)
        return;
    plain->setProps(std::move(props));
    // A live card repaints itself; a scaled picture shows the old look until it is sharpened.
    if (const CanvasCardItem *item = cardItem(id); item && item->mode() == CanvasCardItem::Mode::scaled)
        queueSharpen({ id });
}

void CanvasSurface::updateEscape()
{
    const bool covered = !m_model || m_model->covered();
    const bool nothing = !m_model || (m_model->selection().isEmpty() && !m_showHelp);
    const bool taken = m_props.escape && m_props.escapes && m_props.escapes();
    m_escape->setEnabled(!covered && (!nothing || taken));
}

// ---- Background drag and click ---------------------------------------------------------------

void CanvasSurface::mousePressEvent(QMouseEvent *event)
{
    if (m_model && event->button() == Qt::LeftButton) {
        const QPointF at = event->position();
        if (!Canvas::top({ at.x(), at.y() }, m_model->surfaceCards(), live())) {
            m_press = Press { at, false, std::nullopt };
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void CanvasSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_press || !m_model) {
        if (m_props.boardHover && m_model) {
            const QPointF at = event->position();
            if (!Canvas::top({ at.x(), at.y() }, m_model->surfaceCards(), live()))
                m_props.boardHover(CanvasPoint { at.x(), at.y() });
        }
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPointF moved = event->position() - m_press->at;
    if (!m_press->dragging && std::hypot(moved.x(), moved.y()) < dragStart)
        return;
    m_press->dragging = true;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier)
        || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (!shift && !m_lasso) {
        if (!m_press->panStart)
            m_press->panStart = live();
        pan(m_press->panStart->panned(moved.x(), moved.y()));
        return;
    }
    const CanvasPoint from = m_committed.toCanvas({ m_press->at.x(), m_press->at.y() });
    const CanvasPoint to = m_committed.toCanvas({ event->position().x(), event->position().y() });
    m_lasso = Lasso { from, to };
    viewport()->update();
}

void CanvasSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_press || !m_model) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const Press press = *std::exchange(m_press, std::nullopt);
    if (!press.dragging) {
        const CanvasPoint at { press.at.x(), press.at.y() };
        if (!m_props.boardTap || !m_props.boardTap(at))
            m_model->clearSelection();
        takeKeys();
        return;
    }
    if (m_lasso) {
        QSet<QUuid> selection = m_model->selection();
        selection.unite(Canvas::lasso(m_lasso->from, m_lasso->to, m_model->surfaceCards()));
        m_lasso.reset();
        m_model->setSelection(std::move(selection));
        viewport()->update();
    }
    commitPan();
}

void CanvasSurface::leaveEvent(QEvent *event)
{
    if (m_props.boardHover)
        m_props.boardHover(std::nullopt);
    QGraphicsView::leaveEvent(event);
}

} // namespace quenby
