#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasSize.h"
#include "Board/CanvasView.h"
#include "Board/LineKey.h"
#include "Board/PlatformTeam.h"
#include "Shell/Teams/Lines/LineRouteCache.h"

#include <QGraphicsView>
#include <QPointer>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QGraphicsProxyWidget;
class QNativeGestureEvent;
class QWheelEvent;

namespace quenby {

class ActionTimer;
class TeamAddProfile;
class TeamCardItem;
class TeamBoardFloat;
class TeamLinePopover;
class TeamLinesItem;
class TeamMemberCard;
class TeamsModel;
class ZoomKeys;
struct LinePair;
struct PlatformProfileSummary;

// The team editor's canvas: the open team's members as cards joined by lines on the dotted
// board, in a rounded panel. A canvas point p shows at offset + zoom × p; the view's own
// coordinates are those view points. Cards are live widgets scaled by the zoom (a team has
// at most 24), lines and the preview of a line being drawn are one item, and the add
// control, the line popover, the zoom keys and the hint float over the view as widgets.
//
// Every change of the team goes through TeamsModel::edit(), once per gesture, on release:
// the live state of a drag (`moving`, `linking`) stays here. Lines are routed with the pan
// taken out and drawn shifted by it, so a pan routes nothing and a zoom step routes again.
// A zoom step (Ctrl+scroll, a pinch, a zoom key) only shows what is drawn already: the cards'
// kept pictures and the lines' picture, scaled. Once the steps pause for `settleWait` the
// lines are routed and stroked and the cards drawn at the zoom reached; a press, an edit or
// any exact change of the view does the same at once.
// While shown, an application event filter takes Ctrl+scroll and pinches over the canvas;
// plain scrolling passes on to whatever holds the canvas.
//
// Main thread only.
class TeamBoardView final : public QGraphicsView
{
    Q_OBJECT

public:
    struct Props
    {
        // Opens a profile's page by its id.
        std::function<void(const QString &profile)> openProfile;
        // Whether a modal overlay covers the page, so scroll and pinch are not the canvas's;
        // empty looks for a shown scrim or modal widget in the window.
        std::function<bool()> covered;
        // The colour around the panel's rounded corners: what the canvas sits on.
        std::function<QColor()> ground;
        // The wait after the last zoom step; empty takes the event loop's timer.
        std::function<std::unique_ptr<ActionTimer>()> timer;
    };

    struct Moving
    {
        QString key;
        // Live top-left corner, whole canvas units.
        CanvasPoint from;

        friend bool operator==(const Moving &, const Moving &) = default;
    };

    struct Linking
    {
        QString from;
        // The pointer, in view points.
        CanvasPoint at;
        std::optional<QString> target;

        friend bool operator==(const Linking &, const Linking &) = default;
    };

    static constexpr std::chrono::milliseconds settleWait { 120 };
    static constexpr int minimumHeight = 360;
    static constexpr double radius = 18;
    static constexpr int inset = 14;
    static constexpr double popoverBelow = 70;
    static constexpr double popoverMargin = 8;
    static constexpr CanvasSize firstPopoverSize { 300, 190 };
    static constexpr double cardDragMinimum = 3;
    static constexpr double portDragMinimum = 2;
    static constexpr double panMinimum = 2;
    // The part of the canvas where new members are placed: less the add control's band at the
    // top, the bottom bar's band and a margin at both sides.
    static constexpr double placeTop = 64;
    static constexpr double placeBottom = 64;
    static constexpr double placeSide = 24;

    // Still-image renders only, none in normal use: the zoom applied on appearing (about the
    // top-left corner, with the first member selected and no fitting), and the member whose
    // card shows its menu as a still picture.
    static inline std::optional<double> renderZoom;
    static inline std::optional<QString> renderMenu;
    static void resetRenderSettings();

    TeamBoardView(TeamsModel &model, Props props = {}, QWidget *parent = nullptr);
    ~TeamBoardView() override;

    // ---- State ------------------------------------------------------------------------------

    [[nodiscard]] const CanvasView &view() const { return m_view; }
    void setView(const CanvasView &view);
    [[nodiscard]] const std::optional<QString> &fitted() const { return m_fitted; }
    [[nodiscard]] CanvasSize canvas() const { return m_canvas; }
    [[nodiscard]] CanvasSize popoverSize() const { return m_popoverSize; }
    [[nodiscard]] const std::optional<QString> &hovering() const { return m_hovering; }
    [[nodiscard]] const std::optional<QString> &hoveringPort() const { return m_hoveringPort; }
    [[nodiscard]] const std::optional<Moving> &moving() const { return m_moving; }
    [[nodiscard]] const std::optional<Linking> &linking() const { return m_linking; }
    [[nodiscard]] const QString &renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    [[nodiscard]] bool monitorsInstalled() const { return m_monitors; }

    // ---- Geometry ---------------------------------------------------------------------------

    // The team shown: the draft's, or an empty team while none is open.
    [[nodiscard]] PlatformTeam team() const;
    // Each member's card in view points, at its live position while it is dragged.
    [[nodiscard]] QHash<QString, CanvasRect> frames() const;
    // The routes of the lines, without the pan (add view().offset to draw them).
    [[nodiscard]] const QHash<LineKey, LineRoute> &routes() const { return m_routes; }
    // How many times the lines were routed.
    [[nodiscard]] int routings() const { return m_routeCache.routings(); }
    // A point of the screen as a point of this canvas; none outside it or while covered.
    [[nodiscard]] std::optional<CanvasPoint> canvasPoint(QPointF global) const;

    // ---- Operations -------------------------------------------------------------------------

    // Zooms by `factor` within the limits, keeping the canvas point under `around` there.
    // Both are zoom steps: drawn scaled until the steps pause.
    void zoomBy(double factor, CanvasPoint around);
    void zoomStep(bool in);
    // Whether zoom steps wait to be drawn exactly.
    [[nodiscard]] bool settling() const { return m_drawnZoom.has_value(); }
    // Draws what zoom steps left scaled exactly now: routes, strokes, cards at their zoom.
    void settle();
    void fit();
    // Fits the team once per opened team, on a measured size.
    void fitOnOpen(CanvasSize size);
    // Adds the profile as a member where the visible area has room; see TeamZoom.
    void addProfile(const PlatformProfileSummary &profile);
    // The inline rename's Return.
    void submitRename();
    void installMonitors();
    void removeMonitors();

    // ---- Pieces -----------------------------------------------------------------------------

    [[nodiscard]] TeamMemberCard *card(const QString &key) const;
    [[nodiscard]] TeamCardItem *cardItem(const QString &key) const;
    [[nodiscard]] TeamLinePopover *popover() const { return m_popover; }
    [[nodiscard]] TeamAddProfile *addControl() const { return m_addButton; }
    [[nodiscard]] ZoomKeys *zoomKeys() const { return m_zoomKeys; }
    [[nodiscard]] TeamLinesItem *linesItem() const { return m_linesItem; }
    // The still copy of the card menu, while `renderMenu` names a member.
    [[nodiscard]] QWidget *stillMenu() const { return m_stillMenu; }

    [[nodiscard]] bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    struct CardItem
    {
        TeamCardItem *proxy = nullptr;
        TeamMemberCard *widget = nullptr;
    };
    enum class Gesture { none, passThrough, card, port, line, backdrop };

    // A zoom step: the view changes, nothing is routed or drawn afresh until it settles.
    void zoomLive(const CanvasView &view);
    void draftChanged();
    void refresh();
    void syncCards();
    void placeCards();
    void syncLines();
    void syncPopover();
    void syncStillMenu();
    void layOutFloats();
    void placePopover();
    [[nodiscard]] bool covered() const;
    [[nodiscard]] bool wheel(QWheelEvent &event);
    [[nodiscard]] bool pinch(QNativeGestureEvent &event);
    [[nodiscard]] bool portsShown(const QString &key) const;
    // The topmost card whose body, or whose shown port, holds the view point.
    [[nodiscard]] std::optional<QString> cardAt(QPointF point) const;
    [[nodiscard]] std::optional<QString> portAt(QPointF point) const;
    // Whether the point lies on an item that is none of the canvas's own (a menu a card
    // opened in the scene), or such an item has the mouse.
    [[nodiscard]] bool foreignItemAt(QPointF point) const;
    // Whether the point lies on a card's own control (its menu or rename field).
    [[nodiscard]] bool onCardControl(QPointF point) const;
    void hover(QPointF point);
    void setHovering(std::optional<QString> key);
    void setHoveringPort(std::optional<QString> key);
    void setMoving(std::optional<Moving> moving);
    void setLinking(std::optional<Linking> linking);
    [[nodiscard]] QList<std::pair<QString, CanvasRect>> orderedFrames() const;
    [[nodiscard]] std::optional<LinePair> selectedPair() const;

    QPointer<TeamsModel> m_model;
    Props m_props;
    CanvasView m_view;
    std::optional<QString> m_fitted;
    std::optional<CanvasView> m_panStart;
    bool m_monitors = false;
    std::optional<QString> m_hovering;
    std::optional<QString> m_hoveringPort;
    CanvasSize m_canvas { 600, 420 };
    CanvasSize m_popoverSize = firstPopoverSize;
    std::optional<Moving> m_moving;
    std::optional<Linking> m_linking;
    QString m_renameText;
    std::unique_ptr<ActionTimer> m_settle;
    // The zoom the routes and pictures were made at, while zoom steps wait.
    std::optional<double> m_drawnZoom;
    LineRouteCache m_routeCache;
    QHash<LineKey, LineRoute> m_routes;
    std::optional<QString> m_teamID;
    bool m_measured = false;
    bool m_appeared = false;

    Gesture m_gesture = Gesture::none;
    QString m_gestureKey;
    std::optional<LineKey> m_gestureLine;
    QPointF m_pressAt;
    bool m_dragging = false;

    QPixmap m_dotStamp;
    QColor m_dotColour;

    QGraphicsScene *m_scene = nullptr;
    TeamLinesItem *m_linesItem = nullptr;
    std::map<QString, CardItem> m_cards;
    // Over the window, not in the scene: a menu is a window of its own, which the canvas's
    // edge does not clip.
    QPointer<QWidget> m_stillMenu;
    std::optional<QString> m_stillMenuKey;
    TeamBoardFloat *m_add = nullptr;
    TeamAddProfile *m_addButton = nullptr;
    TeamBoardFloat *m_zoomFloat = nullptr;
    ZoomKeys *m_zoomKeys = nullptr;
    TeamBoardFloat *m_hint = nullptr;
    TeamLinePopover *m_popover = nullptr;
};

} // namespace quenby
