#include "Dictation/RecordingOverlay.h"

#include "Design/WorkspaceShadow.h"
#include "Dictation/RecordingHUD.h"
#include "Shell/Kit/KitIdentity.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Whether something composes this window's clear margin over what lies below it. On X11 that
// is a compositing manager, which owns the screen's _NET_WM_CM_S<n> selection; without one
// the margin would show black. Other platforms (Wayland, offscreen) compose every window.
bool overlayComposited()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return true;
    xcb_connection_t *connection = x11->connection();
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0)
        std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_intern_atom_cookie_t atomCookie
        = xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    // No such atom: no compositor ever announced itself on this server.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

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
    if (overlayComposited())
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
