#pragma once

#include "Board/BoardCard.h"
#include "Board/CanvasCommand.h"
#include "Board/CanvasPoint.h"
#include "Board/CanvasView.h"

#include <QColor>
#include <QGraphicsView>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTransform>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAccessibleInterface;
class QGraphicsProxyWidget;
class QKeyEvent;
class QNativeGestureEvent;
class QWheelEvent;
class QGraphicsScene;
class QShortcut;

namespace quenby {

class ActionTimer;
class CanvasCardItem;
class CanvasOverlays;
class CanvasSurfaceModel;
class Clock;

// The pannable, zoomable board canvas: a graphics view over a scene in board units, so board
// point b is drawn at offset + zoom × b (the zoom in the view's transform, the offset in its
// scene rectangle). Each visible card is its widget in a proxy item, cached as a picture at
// its drawn size. A pan or pinch changes only that mapping: the cards already drawn move or
// scale as they are; when the view is committed the visible set is diffed by card id and the
// cards' pictures are drawn afresh a few per turn, the middle first, each showing its last
// picture scaled until then (one hovered, focused or pressed is drawn afresh at once).
//
// The dots are painted once per committed view into a picture a spacing larger on every side
// and only shifted while a pan is live; the lasso is drawn over the cards; the overlays (zoom
// bar, minimap, asking banner, shortcuts) are widgets over the view. Every hit test is a pure
// function of the model's cards and the view, never a look-up of the scene's items.
//
// While it shows, one application event filter takes the wheel, pinches and the canvas's
// keys of its own window (and only those): a scroll over a card at a zoom of 0.6 or more, a
// key typed into a text field or terminal, and everything while the board is covered or
// inactive go on to their targets.
class CanvasSurface final : public QGraphicsView
{
    Q_OBJECT

public:
    using CardFactory = std::function<QWidget *(const BoardCard &)>;

    // Cards outside the view widened by this many points are not built.
    static constexpr double margin = 200;
    // Pictures of cards drawn afresh per turn of the event loop after a commit.
    static constexpr int sharpenPerTurn = 6;
    // Card pictures wait while Ctrl+wheel notches come closer together than this: each notch
    // is a new zoom, and a picture drawn for one is thrown away by the next.
    static constexpr std::chrono::milliseconds wheelZoomIdle { 150 };
    // Scrolls are ignored this long after a page swipe.
    static constexpr std::chrono::milliseconds afterSwipe { 600 };
    // A background drag starts after this many points.
    static constexpr double dragStart = 2;

    struct Props
    {
        // Off: scrolls, pinches and keys are left alone.
        bool active = true;
        QSet<QUuid> asking;
        std::optional<QString> askingWords;
        std::function<void()> showMe;
        std::function<void(const BoardCard &)> open;
        // Makes the widget of one card; empty makes a plain card with the card's title.
        CardFactory card;
        std::function<QWidget *()> topLeft;
        std::function<QWidget *()> bottom;
        // A click on the background at a surface point; true when it was handled.
        std::function<bool(CanvasPoint)> boardTap;
        std::function<void(std::optional<CanvasPoint>)> boardHover;
        // Escape's first taker (the lines layer); true when it took the key.
        std::function<bool()> escape;
        // Whether that taker has something Escape closes now. With nothing of its own to close,
        // nothing selected and no help shown, the board leaves Escape to the window.
        std::function<bool()> escapes;
        // Elements of things painted over the cards (the lines), read after the cards.
        std::function<QList<QAccessibleInterface *>()> accessibleExtras;
    };

    struct Services
    {
        // The scroll end's wait and the wait for Ctrl+wheel notches to stop; empty takes the
        // event loop's timer.
        std::function<std::unique_ptr<ActionTimer>()> timer;
        // For the quiet after a page swipe; null takes the system clock.
        std::shared_ptr<Clock> clock;
        // When a page swipe last happened; empty reads the window's navigation gestures.
        std::function<std::optional<std::chrono::nanoseconds>()> swipedAt;
    };

    struct Lasso
    {
        CanvasPoint from;
        CanvasPoint to;
    };

    CanvasSurface(CanvasSurfaceModel &model, Props props, Services services = {}, QWidget *parent = nullptr);
    ~CanvasSurface() override;

    // Out of line: files that only hold a surface need not see the model's class.
    [[nodiscard]] CanvasSurfaceModel &model() const;
    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // ---- Views and mapping -----------------------------------------------------------------

    // What the person sees now: the pinch under way, else the pending pan, else the model's.
    [[nodiscard]] CanvasView live() const;
    [[nodiscard]] const std::optional<CanvasView> &pinching() const { return m_pinching; }
    [[nodiscard]] const std::optional<CanvasView> &pendingPan() const { return m_panView; }
    // How the drawn cards are shifted and scaled from where the model's view puts them, while
    // a pan or pinch is live; the identity once it is committed, so a pan that ends always
    // leaves the cards where the model says they are.
    [[nodiscard]] QTransform liveShift() const;
    // Surface point of a board point under the live view, and back, through the view's own
    // transform.
    [[nodiscard]] QPointF toSurface(CanvasPoint board) const;
    [[nodiscard]] CanvasPoint toBoard(QPointF surface) const;

    // ---- Hit tests ---------------------------------------------------------------------------

    // The surface point of a global position on this surface's window, when it lies on the
    // surface (left and top edges in, right and bottom out) and the surface is active.
    [[nodiscard]] std::optional<CanvasPoint> boardPoint(QPointF global) const;
    // Whether a scroll at the point belongs to a card: never below a committed zoom of 0.6.
    [[nodiscard]] bool overCard(CanvasPoint surface) const;
    // The widget keys typed in this window go to: the window's focus widget, or, while the
    // canvas has the focus, the focused widget of the card whose item has the scene's focus.
    [[nodiscard]] QWidget *keyboardWidget() const;
    // The card the keyboard focus lies on, when it lies on this board.
    [[nodiscard]] std::optional<QUuid> focusedCard() const;

    // ---- Pan, pinch, lasso -----------------------------------------------------------------

    void pan(const CanvasView &to);
    void pinch(double factor, CanvasPoint around, bool ended);
    void commitPan();
    void commit(const CanvasView &view);
    [[nodiscard]] const std::optional<Lasso> &lasso() const { return m_lasso; }

    // ---- Keys ----------------------------------------------------------------------------------

    void perform(const CanvasCommand &command);
    // Takes the keyboard back from a text field or terminal, so the next key reaches the canvas.
    void takeKeys();
    [[nodiscard]] bool showHelp() const { return m_showHelp; }
    void setShowHelp(bool show);
    [[nodiscard]] QShortcut *escapeShortcut() const { return m_escape; }
    // Asks the Escape taker again whether it has something to close (it tells when that changes).
    void updateEscape();

    // ---- Cards ---------------------------------------------------------------------------------

    // The cards built now, by id.
    [[nodiscard]] QList<QUuid> builtCards() const;
    [[nodiscard]] QWidget *cardWidget(const QUuid &id) const;
    // The widgets of the built cards in drawing order; none once the model is gone.
    [[nodiscard]] QList<QWidget *> cardWidgets() const;
    [[nodiscard]] CanvasCardItem *cardItem(const QUuid &id) const;
    // Card pictures still waiting to be drawn afresh.
    [[nodiscard]] int unsharpened() const { return int(m_sharpen.size()); }
    // Whether Ctrl+wheel notches are still coming, so the waiting pictures wait for them to stop.
    [[nodiscard]] bool wheelZooming() const;
    // Draws every waiting picture now (renders and tests).
    void sharpenAll();
    [[nodiscard]] CanvasOverlays &overlays() const { return *m_overlays; }

    // The scene z of the team-run outlines (under the cards) and of the lines between cards
    // (one above the top card).
    [[nodiscard]] static constexpr double underlayZ() { return -1; }
    [[nodiscard]] double linesZ() const;

    // The one application filter: the wheel, pinches and keys of this surface's window.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void showHelpChanged();
    // A pan step or pinch step moved the live view (not the model's).
    void liveChanged();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Built
    {
        CanvasCardItem *item = nullptr;
        BoardCard card;
        // Zoom its picture was last drawn at.
        double drawnAt = 0;
    };
    struct Press
    {
        QPointF at;
        bool dragging = false;
        std::optional<CanvasView> panStart;
    };

    void applyMapping(const CanvasView &view);
    void modelViewChanged();
    void rebuild();
    void place(Built &built, int order) const;
    void queueSharpen(const QList<QUuid> &ids);
    void sharpenSome();
    void sharpen(Built &built);
    void sharpenNow(const QUuid &id);
    void paintDots(const CanvasView &view);
    void followRatio(qreal ratio);
    void followSelection();
    void markSelected(const QUuid &id);
    void setFilterInstalled(bool installed);
    [[nodiscard]] bool ownWindow(QObject *watched) const;
    bool wheel(QWheelEvent &event);
    bool gesture(QNativeGestureEvent &event);
    bool key(QKeyEvent &event, bool overriding);

    QPointer<CanvasSurfaceModel> m_model;
    Props m_props;
    Services m_services;
    QGraphicsScene *m_scene = nullptr;
    CanvasOverlays *m_overlays = nullptr;
    QShortcut *m_escape = nullptr;
    std::unique_ptr<ActionTimer> m_scrollEnd;
    std::unique_ptr<ActionTimer> m_wheelZoom;

    QHash<QUuid, Built> m_built;
    // The most cards the view has shown at once: cards out of view stay built up to this many.
    qsizetype m_mostShown = 0;
    // What the committed views have shown, together: a card kept unseen lies within it.
    std::optional<CanvasRect> m_reach;
    QList<QUuid> m_sharpen;
    bool m_sharpenQueued = false;
    CanvasView m_committed;
    std::optional<CanvasView> m_panView;
    std::optional<CanvasView> m_pinching;
    std::optional<Lasso> m_lasso;
    std::optional<Press> m_press;
    QSet<QUuid> m_shownSelection;
    bool m_showHelp = false;
    bool m_filtering = false;
    bool m_applying = false;

    // The dots as a raster picture: painting a path of thousands of dots each frame costs far
    // more than one copy of pixels.
    QPixmap m_dots;
    qreal m_dotsRatio = 0;
    QColor m_dotsBoard;
    // Device pixels per point of the last paint: pictures are drawn at it.
    qreal m_shownRatio = 1;
    CanvasView m_dotsView;
    QSize m_dotsSize;
};

} // namespace quenby
