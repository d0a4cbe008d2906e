#include "Shell/Board/Canvas/CanvasCardItem.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/PanProbe.h"
#include "Shell/Kit/KitMotionClock.h"
#include "Shell/Kit/KitShape.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace quenby {

CanvasCardItem::CanvasCardItem(QWidget *widget)
{
    setWidget(widget);
    setFlag(QGraphicsItem::ItemIsFocusable);
    setAcceptHoverEvents(true);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

CanvasCardItem::~CanvasCardItem() = default;

void CanvasCardItem::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    switch (mode) {
    case Mode::live:
        // Cached in device pixels: exact at the committed zoom, kept while only panning.
        setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        m_still = {};
        m_earlier = {};
        break;
    case Mode::scaled:
        // Its kept picture is drawn scaled: no cache of Qt's to draw afresh at the new zoom.
        setCacheMode(QGraphicsItem::NoCache);
        break;
    case Mode::still:
        setCacheMode(QGraphicsItem::NoCache);
        // Its still takes the place of the kept picture.
        m_picture = QPixmap();
        break;
    }
    notePictured();
    update();
}

void CanvasCardItem::notePictured()
{
    if (QWidget *card = widget())
        KitMotionClock::setPictured(*card, !drawsLive());
}

bool CanvasCardItem::eventFilter(QObject *object, QEvent *event)
{
    // A still shows what its widget looked like: a repaint the widget asks for is what makes it
    // worth taking again, and nothing else. Counted in every mode, so a still kept from an
    // earlier zoom is known to be outdated whenever the card changed after it.
    if (event->type() == QEvent::UpdateRequest && object == widget()) {
        ++m_changes;
        if (m_mode == Mode::still && !m_stale) {
            m_stale = true;
            if (m_staled)
                m_staled();
        }
    }
    return QGraphicsProxyWidget::eventFilter(object, event);
}

CanvasCardItem::PictureSize CanvasCardItem::pictureSize(QSizeF logical, double density)
{
    const double width = std::max(logical.width(), 0.0);
    const double height = std::max(logical.height(), 0.0);
    const double wanted = std::max(density, 0.0);
    if ((width * wanted) * (height * wanted) <= largestPicture)
        return { QSize(std::max(1, int(std::ceil(width * wanted))), std::max(1, int(std::ceil(height * wanted)))),
            wanted };
    // Whole pixels below the bound: each side rounded down, so the two together stay within it.
    const double held = std::sqrt(largestPicture / (width * height));
    const double across = std::clamp(std::floor(width * held), 1.0, largestPicture);
    const double down = std::clamp(std::floor(height * held), 1.0, std::floor(largestPicture / across));
    return { QSize(int(across), int(down)), held };
}

bool CanvasCardItem::stillFits(const Still &still, double zoom, double ratio) const
{
    const QWidget *card = widget();
    return card && !still.picture.isNull() && !outdated(still) && qFuzzyCompare(still.zoom, zoom)
        && qFuzzyCompare(still.ratio, ratio) && still.size == card->size();
}

bool CanvasCardItem::keepsStill(double zoom, double ratio) const
{
    return stillFits(m_still, zoom, ratio) || stillFits(m_earlier, zoom, ratio);
}

void CanvasCardItem::takeStill(double zoom, double ratio)
{
    QWidget *card = widget();
    if (!card)
        return;
    // A repaint the card asked for waits in the queue behind this turn (at low priority): taken
    // in now, so a change made just before never lets an earlier still pass for true.
    QCoreApplication::sendPostedEvents(card, QEvent::UpdateRequest);
    if (stillFits(m_earlier, zoom, ratio)) {
        std::swap(m_still, m_earlier);
    } else if (!stillFits(m_still, zoom, ratio)) {
        Still drawn = drawStill(zoom, ratio);
        const QSize pixels = m_still.picture.size();
        if (!outdated(m_still) && qint64(pixels.width()) * pixels.height() <= keptPixels)
            m_earlier = std::move(m_still);
        else
            m_earlier = {};
        m_still = std::move(drawn);
    }
    m_stale = false;
    update();
}

CanvasCardItem::Still CanvasCardItem::drawStill(double zoom, double ratio)
{
    QWidget *card = widget();
    const QSizeF logical = card->size();
    const double wanted = std::max(zoom, 0.01) * std::max(ratio, 1.0) * scale();
    const PictureSize size = pictureSize(logical, wanted);
    const double density = size.density;
    QPixmap picture(size.pixels);
    picture.fill(Qt::transparent);
    PanProbe::count(PanProbe::cardDrawn);
    const quint64 changes = m_changes;
    if (density >= 1) {
        // Text lays out for the picture's own density, as on a screen of that ratio.
        picture.setDevicePixelRatio(density);
        card->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    } else {
        // Scaled by the painter: a ratio below 1 is not honoured by widget rendering.
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(density, density);
        card->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Its own ratio makes its logical size the card's size on screen.
    picture.setDevicePixelRatio(std::max(ratio, 1.0));
    // Laying the card out to draw it asks for repaints of its own; they show in this very still,
    // so they change nothing that it or the one kept beside it shows.
    QCoreApplication::sendPostedEvents(card, QEvent::UpdateRequest);
    m_changes = changes;
    // A still held below the density asked for is never copied pixel for pixel: it is scaled
    // up to the card's place like a still of another zoom.
    return { .picture = picture,
        .drawnZoom = density < wanted ? zoom * density / wanted : zoom,
        .held = density < wanted,
        .zoom = zoom,
        .ratio = ratio,
        .size = card->size(),
        .changes = m_changes };
}

bool CanvasCardItem::attended() const
{
    const QGraphicsScene *owner = scene();
    const bool grabbed = owner && owner->mouseGrabberItem() == this;
    return m_hovered || hasFocus() || grabbed;
}

bool CanvasCardItem::drawsLive() const
{
    return m_mode != Mode::still || attended();
}

void CanvasCardItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QRectF box(QPointF(0, 0), size());
    if (m_mode == Mode::scaled) {
        // Never drawn whole before (built during the pinch): drawn once, then only scaled.
        if (m_picture.isNull())
            makePicture(*painter);
        // Unsmoothed: a filtered scale of every card costs more than a frame at ratio 2, and
        // the scaled picture stands only until the card is sharpened.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawPixmap(box, m_picture, QRectF(QPointF(0, 0), QSizeF(m_picture.size())));
        return;
    }
    if (drawsLive()) {
        PanProbe::count(PanProbe::cardDrawn);
        QGraphicsProxyWidget::paint(painter, option, widget);
        // Painted whole into Qt's cache of it: the one drawing of the widget is kept as well.
        if (cacheMode() != QGraphicsItem::NoCache && option && option->exposedRect.contains(box))
            keepPicture(*painter);
        return;
    }
    const QPixmap &still = m_still.picture;
    if (still.isNull()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(KitShape::roundedRect(box, 14), WorkspaceTheme::skeleton());
        return;
    }
    const QTransform shown = painter->worldTransform();
    const double drawnAt = m_still.drawnZoom * scale();
    if (shown.type() <= QTransform::TxScale && std::abs(shown.m11() - drawnAt) < 1e-6
        && std::abs(shown.m22() - drawnAt) < 1e-6) {
        // Shown at the zoom it was taken at: copied pixel for pixel, not scaled again.
        const qreal ratio = still.devicePixelRatio();
        const QPointF at = shown.map(QPointF(0, 0));
        painter->save();
        painter->resetTransform();
        painter->drawPixmap(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio), still);
        painter->restore();
        return;
    }
    // A still held coarser than its zoom is always shown so, and smoothed; one of another zoom
    // stands only until it is taken again, and a smoothed scale of every card at every step of
    // a zoom hands each to other threads and waits for them.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_still.held);
    painter->drawPixmap(box, still, QRectF(QPointF(0, 0), QSizeF(still.size())));
}

void CanvasCardItem::keepPicture(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const QTransform shown = painter.deviceTransform();
    if (!device || device->devType() != QInternal::Pixmap || shown.type() > QTransform::TxScale)
        return;
    const auto *cache = static_cast<const QPixmap *>(device);
    // In device pixels; the card must lie whole and on whole pixels in the cache's picture.
    const QRectF drawn = shown.mapRect(QRectF(QPointF(0, 0), size()));
    const QRect pixels = drawn.toAlignedRect();
    if (!cache->rect().contains(pixels) || std::abs(drawn.left() - pixels.left()) > 0.01
        || std::abs(drawn.top() - pixels.top()) > 0.01)
        return;
    // A pixmap being painted is copied deep: the copy holds what is drawn so far, all of it.
    m_picture = cache->copy(pixels);
    m_picture.setDevicePixelRatio(1);
}

void CanvasCardItem::makePicture(const QPainter &painter)
{
    QWidget *card = widget();
    if (!card)
        return;
    const QTransform shown = painter.deviceTransform();
    const PictureSize size = pictureSize(card->size(), std::max(std::hypot(shown.m11(), shown.m12()), 0.01));
    const double density = size.density;
    QPixmap picture(size.pixels);
    picture.fill(Qt::transparent);
    PanProbe::count(PanProbe::cardDrawn);
    QPainter into(&picture);
    into.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    into.scale(density, density);
    card->render(&into, QPoint(), QRegion(), QWidget::DrawChildren);
    into.end();
    m_picture = picture;
}

void CanvasCardItem::want()
{
    if (m_mode == Mode::scaled && m_wanted)
        m_wanted();
}

void CanvasCardItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    want();
    m_hovered = true;
    notePictured();
    update();
    QGraphicsProxyWidget::hoverEnterEvent(event);
}

void CanvasCardItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    notePictured();
    update();
    QGraphicsProxyWidget::hoverLeaveEvent(event);
}

void CanvasCardItem::focusInEvent(QFocusEvent *event)
{
    want();
    QGraphicsProxyWidget::focusInEvent(event);
    notePictured();
    update();
}

void CanvasCardItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsProxyWidget::focusOutEvent(event);
    notePictured();
    update();
}

void CanvasCardItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Taken where it was pressed first: sharpening may lay the widget out at another size.
    QGraphicsProxyWidget::mousePressEvent(event);
    want();
    notePictured();
}

} // namespace quenby
