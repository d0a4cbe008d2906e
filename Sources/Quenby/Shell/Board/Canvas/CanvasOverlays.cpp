#include "Shell/Board/Canvas/CanvasOverlays.h"

#include "Shell/Board/Canvas/CanvasAskingBanner.h"
#include "Shell/Board/Canvas/CanvasShortcutsHelp.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Board/Canvas/CanvasZoomBar.h"
#include "Shell/Board/Canvas/SurfaceMinimap.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace quenby {
namespace {

// Puts `widget` so that its frame (without its shadow band) has its top-left corner at `at`.
void overlayPlace(QWidget &widget, QPoint at)
{
    const QMargins band = KitOutsetItem::margins(widget);
    widget.resize(widget.sizeHint().expandedTo(widget.minimumSize()));
    widget.move(at - QPoint(band.left(), band.top()));
}

QSize overlayFrameSize(const QWidget &widget)
{
    const QMargins band = KitOutsetItem::margins(widget);
    return widget.sizeHint().expandedTo(widget.minimumSize()).shrunkBy(band);
}

} // namespace

CanvasOverlays::CanvasOverlays(QWidget &host, CanvasSurfaceModel &model, Hooks hooks)
    : QObject(&host)
    , m_host(&host)
    , m_model(&model)
{
    if (hooks.topLeft)
        m_topLeft = hooks.topLeft();
    if (hooks.bottom)
        m_bottom = hooks.bottom();
    for (QWidget *slot : { m_topLeft.data(), m_bottom.data() }) {
        if (slot) {
            slot->setParent(&host);
            // A slot that grows (an add panel opening in place of its button) moves what
            // must keep clear of it.
            slot->installEventFilter(this);
        }
    }
    // The bottom piece grows and shrinks with what it shows: the filter above places it again
    // whenever its own layout asks for another size, or it shows or hides.
    m_banner = new CanvasAskingBanner(std::move(hooks.showMe), &host);
    m_zoomBar = new CanvasZoomBar(model, std::move(hooks.toggleHelp), &host);
    // Its read-out takes the width of the zoom it shows: a new width places the row again.
    m_zoomBar->installEventFilter(this);
    m_minimap = new SurfaceMinimap(model, {}, &host);
    m_help = new CanvasShortcutsHelp(std::move(hooks.closeHelp), &host);
    m_help->hide();
    connect(&model, &CanvasSurfaceModel::layoutChanged, this, &CanvasOverlays::follow);
    follow();
}

CanvasOverlays::~CanvasOverlays() = default;

void CanvasOverlays::setAsking(const QSet<QUuid> &asking, const std::optional<QString> &words)
{
    m_asking = asking;
    m_words = words;
    m_minimap->setAsking(asking);
    follow();
}

void CanvasOverlays::setShowHelp(bool show)
{
    m_help->setVisible(show);
    if (show)
        m_help->raise();
    layOut(m_area);
}

void CanvasOverlays::setPinching(std::optional<double> zoom)
{
    m_zoomBar->setPinching(zoom);
}

bool CanvasOverlays::eventFilter(QObject *watched, QEvent *event)
{
    // Placing the slots resizes them; layOut() ignores what that sets off.
    const bool slot = watched == m_topLeft.data() || watched == m_bottom.data() || watched == m_zoomBar;
    switch (event->type()) {
    case QEvent::Resize:
        if (slot)
            layOut(m_area);
        break;
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::Hide:
        if (slot)
            layOut(m_area);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CanvasOverlays::follow()
{
    const bool banner = m_words && !m_asking.isEmpty();
    if (banner)
        m_banner->setText(*m_words);
    m_banner->setVisible(banner);
    m_minimap->setVisible(m_model && !m_model->surfaceCards().isEmpty());
    layOut(m_area);
}

void CanvasOverlays::layOut(const QRect &area)
{
    m_area = area;
    if (area.isEmpty() || m_placing)
        return;
    // Sizing the slots below resizes them: their filter must not lay out again meanwhile.
    const QScopedValueRollback placing(m_placing, true);
    const QSize bar = overlayFrameSize(*m_zoomBar);
    const int bottomLine = area.bottom() + 1 - edge;
    if (m_topLeft) {
        m_topLeft->adjustSize();
        const QPoint at(area.left() + edge + 9, area.top() + edge);
        // The slot's room ends 44 points above the bottom edge's inset, clear of the zoom bar: a
        // long add panel ends there and scrolls its list.
        const int tallest
            = bottomLine - slotFoot - at.y() + KitOutsetItem::margins(*m_topLeft).bottom();
        if (m_topLeft->height() > tallest)
            m_topLeft->resize(m_topLeft->width(), std::max(tallest, m_topLeft->minimumSizeHint().height()));
        m_topLeft->move(at);
    }
    if (m_banner->isVisibleTo(m_host)) {
        const QSize size = overlayFrameSize(*m_banner);
        // Centred at the top; made after the top-left slot, so it lies over it.
        overlayPlace(*m_banner, QPoint(area.center().x() - size.width() / 2 + 1, area.top() + edge));
    }
    overlayPlace(*m_zoomBar, { area.left() + edge, bottomLine - bar.height() });
    int right = area.right() + 1 - edge;
    int cornerHeight = bar.height();
    if (m_minimap->isVisibleTo(m_host)) {
        const QSize map = overlayFrameSize(*m_minimap);
        overlayPlace(*m_minimap, { right - map.width(), bottomLine - map.height() });
        right -= map.width() + spacing;
        cornerHeight = std::max(cornerHeight, map.height());
    }
    if (m_bottom && m_bottom->isVisibleTo(m_host)) {
        // Placed by its frame, like the zoom bar beside it: a shadow band around it falls over
        // the board. Between the corners, narrowed to the room there when it asks for more; only
        // a piece that cannot be that narrow goes above them, across the canvas, as it would
        // otherwise lie over the zoom bar or the minimap and take their clicks.
        const QSize piece = overlayFrameSize(*m_bottom);
        const int left = area.left() + edge + bar.width() + spacing;
        const QMargins band = KitOutsetItem::margins(*m_bottom);
        const int narrowest = m_bottom->minimumSizeHint().expandedTo(m_bottom->minimumSize()).width()
            - band.left() - band.right();
        if (piece.width() <= right - left) {
            overlayPlace(*m_bottom, { left + (right - left - piece.width()) / 2, bottomLine - piece.height() });
        } else if (narrowest <= right - left) {
            m_bottom->resize(right - left + band.left() + band.right(), piece.height() + band.top() + band.bottom());
            m_bottom->move(QPoint(left, bottomLine - piece.height()) - QPoint(band.left(), band.top()));
        } else {
            const int across = area.width() - 2 * edge;
            const int free = std::max(0, across - piece.width());
            overlayPlace(*m_bottom,
                { area.left() + edge + free / 2, bottomLine - cornerHeight - spacing - piece.height() });
        }
    }
    if (m_help->isVisibleTo(m_host)) {
        m_help->resize(m_help->sizeHint());
        m_help->move(area.center() - QPoint(m_help->width() / 2, m_help->height() / 2));
    }
}

} // namespace quenby
