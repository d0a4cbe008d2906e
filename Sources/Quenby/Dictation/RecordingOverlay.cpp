#include "Dictation/RecordingOverlay.h"

#include "Design/WorkspaceShadow.h"
#include "Desktop/DesktopCompositing.h"
#include "Dictation/RecordingHUD.h"
#include "Shell/Kit/KitIdentity.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>


#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

RecordingOverlay::RecordingOverlay(RecordingOverlayActions actions, std::function<QPoint()> pointer, QWidget *parent)
    : QWidget(parent,
        // Bypassing the window manager makes an X11 window unmanaged: never focused, never
        // decorated, and shown on whichever desktop is current, so the overlay follows the
        // person from desktop to desktop without a desktop hint Qt cannot set.
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::X11BypassWindowManagerHint)
    , m_pointer(std::move(pointer))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    KitIdentity::setIdentifier(*this, u"recording-overlay-window"_s);
    m_hud = new RecordingHUD(std::move(actions), this);
    m_hud->move(shadowMargin, shadowMargin);
}

RecordingOverlay::~RecordingOverlay() = default;

RecordingHUD *RecordingOverlay::hud() const
{
    return m_hud;
}

void RecordingOverlay::apply(const RecordingOverlayState &state)
{
    const RecordingOverlayState::Piece piece = state.shown();
    if (piece == RecordingOverlayState::Piece::none) {
        hide();
        // The hidden content lets go of its piece too, so nothing stale waits to be clicked.
        m_hud->setState({});
        return;
    }
    m_hud->setState(state);
    const QSize content = RecordingOverlayState::size(piece);
    setFixedSize(content + QSize(2 * shadowMargin, 2 * shadowMargin));
    // Where nothing composes the clear margin, the window is cut to the content's own outline:
    // no shadow then, but no black frame around the card either.
    if (DesktopCompositing::composited())
        clearMask();
    else
        setMask(QRegion(m_hud->outline().toFillPolygon().toPolygon()).translated(m_hud->pos()));
    place();
    show();
    raise();
    update();
}

void RecordingOverlay::refresh(const RecordingOverlayState &state)
{
    const RecordingOverlayState::Piece shownNow = isVisible() ? m_hud->piece() : RecordingOverlayState::Piece::none;
    if (state.shown() != shownNow) {
        apply(state);
        return;
    }
    if (shownNow == RecordingOverlayState::Piece::none)
        return;
    m_hud->setState(state);
    // The shadow takes the new appearance too.
    update();
}

QRect RecordingOverlay::placement(QSize size, const QRect &available)
{
    const int x = available.x() + (available.width() - size.width()) / 2;
    const int y = available.y() + available.height() - bottomGap - size.height();
    return { QPoint(x, y), size };
}

QScreen *RecordingOverlay::screenFor(QPoint point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

void RecordingOverlay::place()
{
    const QPoint pointer = m_pointer ? m_pointer() : QCursor::pos();
    // With no screen at all the window stays where it was.
    if (QScreen *screen = screenFor(pointer)) {
        const QRect frame = placement(m_hud->size(), screen->availableGeometry());
        move(frame.topLeft() - QPoint(shadowMargin, shadowMargin));
    }
}

QRect RecordingOverlay::contentGeometry() const
{
    return { mapToGlobal(m_hud->pos()), m_hud->size() };
}

void RecordingOverlay::paintEvent(QPaintEvent *)
{
    const QPainterPath outline = m_hud->outline();
    if (outline.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_hud->pos());
    // The card depth's shadow (blur 10, drop 3) fits inside the margin; a deeper one would be
    // cut off at the window's edge, and a wider margin would catch clicks meant for the
    // windows under it.
    const WorkspaceShadow::Style &style = WorkspaceShadow::card;
    m_shadow.paint(
        painter, outline, style.color.resolve(m_hud->state().appearance), style.blurRadius(), style.offset());
}

} // namespace quenby
