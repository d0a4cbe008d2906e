/*
 * Shows a team's draft as cards joined by lines on a canvas that pans and zooms, and turns the
 * pointer's gestures into edits of that draft. The model holds the draft and the selection; the
 * view holds the pan and zoom, the hover and the gesture under way. Edits go to the model, whose
 * signals come back through draftChanged and refresh, and the sync methods bring cards, lines and
 * popover in line with it. The scene is kept as large as the viewport and never scrolled: pan and
 * zoom are worked into each item's position and scale. A run of zoom steps scales what is already
 * drawn, and settle draws it exactly once the steps pause.
 */
#include "Shell/Teams/TeamBoardView.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardLines.h"
#include "Board/LinePopover.h"
#include "Board/LineRouting.h"
#include "Board/TeamCard.h"
#include "Board/TeamDraft.h"
#include "Board/TeamWords.h"
#include "Board/TeamZoom.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Shell/Board/Canvas/SurfaceDots.h"
#include "Shell/Board/Canvas/SurfaceWheel.h"
#include "Shell/Board/Canvas/ZoomKeys.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/ProfileTile.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/TeamLinePopover.h"
#include "Shell/Teams/Lines/TeamLinesItem.h"
#include "Shell/Teams/TeamAddProfile.h"
#include "Shell/Teams/TeamBoardFloat.h"
#include "Shell/Teams/TeamCardItem.h"
#include "Shell/Teams/TeamMemberCard.h"
#include "Shell/Teams/TeamsModel.h"
#include "Support/ActionTimer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr double kTeamHintSize = 11.5;
constexpr int kTeamHintAcross = 12;
constexpr int kTeamHintDown = 7;
constexpr int kTeamBarGap = 12;
constexpr double kTeamStillMenuWidth = TeamMemberCard::menuWidth;
constexpr double kTeamStillMenuPadding = TeamMemberCard::menuPadding;
constexpr double kTeamLeadDimmed = 0.45;

// The hint's words on one line, cut at the end when the bar is narrow. It takes no clicks:
// they reach the canvas beneath.
class TeamBoardHint final : public QWidget
{
public:
    explicit TeamBoardHint(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_words(TeamWords::editorHint.toString())
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return { int(std::ceil(metrics.horizontalAdvance(m_words))), int(std::ceil(metrics.height())) };
    }
    // A minimum width of zero lets the layout squeeze the hint, and paintEvent then elides the
    // words to the width it got.
    [[nodiscard]] QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }
    // Hides QWidget::font, so measuring and painting use this font without it being set on the
    // widget.
    [[nodiscard]] QFont font() const { return WorkspaceFont::font(kTeamHintSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont shown = font();
        painter.setFont(shown);
        painter.setPen(WorkspaceTheme::secondary());
        const QString text = QFontMetricsF(shown).elidedText(m_words, Qt::ElideRight, width());
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

private:
    QString m_words;
};

// A row of the still card menu shown faded: the row drawn into a picture, the picture drawn
// at the given opacity. A graphics effect would be lost inside the scene's proxy.
class TeamStillFaded final : public QWidget
{
public:
    // Takes the row over as a child. It is kept hidden so that Qt does not paint it at full
    // strength; paintEvent renders it by hand.
    TeamStillFaded(QWidget *row, double opacity)
        : m_row(row)
        , m_opacity(opacity)
    {
        m_row->setParent(this);
        m_row->hide();
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    [[nodiscard]] QSize sizeHint() const override { return m_row->sizeHint(); }
    [[nodiscard]] QSize minimumSizeHint() const override { return m_row->minimumSizeHint(); }

protected:
    // The row is in no layout, so its size has to be passed on here.
    void resizeEvent(QResizeEvent *) override { m_row->resize(size()); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        const qreal ratio = painter.device()->devicePixelRatioF();
        // Made in device pixels: a row of 200 by 30 at a ratio of 2 gives a picture of 400 by 60,
        // which the ratio set below brings back to 200 by 30 when drawn.
        QPixmap picture(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        m_row->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.drawPixmap(0, 0, picture);
    }

private:
    QWidget *m_row;
    double m_opacity;
};

// One member's card in canvas units, without the pan.
CanvasRect teamCardUnpanned(CanvasPoint at, double zoom)
{
    // A card at (100, 50) with a zoom of 0.5 lands at (50, 25), at half its size. Leaving the pan
    // out keeps these rectangles the same while the canvas is dragged.
    return { at.x * zoom, at.y * zoom, TeamCard::size.w * zoom, TeamCard::size.h * zoom };
}

double teamDistance(QPointF d)
{
    return std::hypot(d.x(), d.y());
}

QPointF teamPoint(CanvasPoint p)
{
    return { p.x, p.y };
}

} // namespace

// While renderZoom is set, fitOnOpen does nothing and the first show applies that zoom instead.
// renderMenu holds the key of the card beside which syncStillMenu puts a copy of the menu.
void TeamBoardView::resetRenderSettings()
{
    renderZoom.reset();
    renderMenu.reset();
}

TeamBoardView::TeamBoardView(TeamsModel &model, Props props, QWidget *parent)
    : QGraphicsView(parent)
    , m_model(&model)
    , m_props(std::move(props))
    , m_view(TeamZoom::start)
{
    // The timer that delays the exact drawing after zoom steps; a caller can supply its own
    // through the props.
    m_settle = m_props.timer ? m_props.timer() : ActionTimer::eventLoop();
    KitIdentity::setIdentifier(*this, u"team-board"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without anchors the view does not shift the scene on a resize or a transform, so scene and
    // viewport coordinates stay the same. The hit tests and the drawing of dots and corners rely
    // on that.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    // Every pan moves the dots, the cards and the lines at once.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_scene = new QGraphicsScene(this);
    // Each pan moves the cards, so an index of their positions would have to be kept up to date at
    // every step for a handful of items.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(m_scene);
    m_linesItem = new TeamLinesItem;
    m_linesItem->setZValue(0);
    m_scene->addItem(m_linesItem);

    m_addButton = new TeamAddProfile([this](const PlatformProfileSummary &profile) { addProfile(profile); });
    m_add = new TeamBoardFloat(m_addButton, {}, viewport());

    m_zoomKeys = new ZoomKeys({ .zoom = m_view.zoom,
        .fitHelp = u"Show every card"_s,
        .zoomOut = [this] { zoomStep(false); },
        .zoomIn = [this] { zoomStep(true); },
        .fit = [this] { fit(); } });
    m_zoomFloat = new TeamBoardFloat(m_zoomKeys, QMargins(3, 3, 3, 3), viewport());
    KitIdentity::setIdentifier(*m_zoomFloat, u"team-board-zoom"_s);

    m_hint = new TeamBoardFloat(
        new TeamBoardHint, QMargins(kTeamHintAcross, kTeamHintDown, kTeamHintAcross, kTeamHintDown), viewport());
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_popover = new TeamLinePopover({},
        { .toggle =
                [this](LinePermission permission) {
                    // The pair is looked up at each press and not captured, since the draft may
                    // have changed after the popover was filled. The other handlers do the same.
                    const std::optional<LinePair> pair = selectedPair();
                    if (!pair || !m_model)
                        return;
                    // With a pair from A to B that also has a way back, reversed swaps the ends,
                    // so the permission is toggled on the line from B to A. Without a way back the
                    // swap is ignored. syncPopover chooses the same ends, and the two must agree
                    // or the popover would show one direction and change the other.
                    const bool back = m_model->reversed() && pair->back;
                    const QString a = back ? pair->to : pair->from;
                    const QString b = back ? pair->from : pair->to;
                    m_model->edit([&](TeamDraft &draft) {
                        draft.team.edges = BoardLines::toggle(permission, a, b, draft.team.edges);
                    });
                },
            .setBothWays =
                [this](bool on) {
                    const std::optional<LinePair> pair = selectedPair();
                    if (!pair || !m_model)
                        return;
                    m_model->edit([&](TeamDraft &draft) {
                        draft.team.edges = BoardLines::setBothWays(on, pair->from, pair->to, draft.team.edges);
                    });
                },
            .deleteLine =
                [this] {
                    const std::optional<LinePair> pair = selectedPair();
                    if (!pair || !m_model)
                        return;
                    // edit runs the model's listeners, so the model is held by a guarded pointer
                    // and tested again before the selection is cleared.
                    const QPointer<TeamsModel> model = m_model;
                    model->edit(
                        [&](TeamDraft &draft) { draft.team.edges = BoardLines::remove(pair->id(), draft.team.edges); });
                    if (model)
                        model->setSelectedLine(std::nullopt);
                },
            .setReversed =
                [this](bool reversed) {
                    if (m_model)
                        m_model->setReversed(reversed);
                } },
        viewport());
    m_popover->hide();

    connect(&model, &TeamsModel::draftChanged, this, &TeamBoardView::draftChanged);
    connect(&model, &TeamsModel::selectedNodeChanged, this, &TeamBoardView::refresh);
    connect(&model, &TeamsModel::selectedLineChanged, this, &TeamBoardView::refresh);
    connect(&model, &TeamsModel::reversedChanged, this, &TeamBoardView::refresh);
    connect(&model, &TeamsModel::renamingNodeChanged, this, &TeamBoardView::refresh);
    // A rename field's text belongs to the team it was opened in; the model closes the field
    // when another team is opened, and the text goes with it.
    connect(&model, &TeamsModel::selectedChanged, this, [this] { m_renameText.clear(); });
    connect(&model.platform(), &PlatformModel::profilesChanged, this, [this] {
        if (m_model)
            m_addButton->setProfiles(m_model->platform().profiles());
        refresh();
    });
    connect(&model.platform(), &PlatformModel::profileDocumentsChanged, this, &TeamBoardView::refresh);
    // The signal above reports later changes; the profiles already there have to be filled in by
    // hand.
    m_addButton->setProfiles(model.platform().profiles());
    // Remembered so that draftChanged can tell the opening of another team from an edit of this
    // one.
    m_teamID = model.draft() ? std::optional(model.draft()->team.id) : std::nullopt;
    refresh();
}

TeamBoardView::~TeamBoardView()
{
    // The filter sits on the application, and the still menu is a child of the window, not of this
    // view. The base destructor would not delete that menu.
    removeMonitors();
    delete m_stillMenu.data();
}

// ---- State -------------------------------------------------------------------------------------

void TeamBoardView::setView(const CanvasView &view)
{
    // Even with nothing to move, zoom steps may still be waiting for their exact drawing, so a
    // caller of setView ends up with an exact picture either way.
    if (view == m_view) {
        settle();
        return;
    }
    // The waiting state is dropped before the new view is taken, as syncCards reads m_drawnZoom to
    // decide whether the cards are shown scaled.
    if (m_drawnZoom) {
        m_drawnZoom.reset();
        m_settle->stop();
        syncCards();
    }
    m_view = view;
    m_zoomKeys->setZoom(m_view.zoom);
    placeCards();
    syncLines();
    syncPopover();
    syncStillMenu();
    viewport()->update();
}

void TeamBoardView::setRenameText(const QString &text)
{
    if (text == m_renameText)
        return;
    // Kept here as well as in the card's field: submitRename reads this copy, and a card made anew
    // while its field is open is filled from it.
    m_renameText = text;
    if (m_model && m_model->renamingNode()) {
        if (TeamMemberCard *renaming = card(*m_model->renamingNode()))
            renaming->setRenameText(text);
    }
}

// ---- Geometry ----------------------------------------------------------------------------------

PlatformTeam TeamBoardView::team() const
{
    if (m_model && m_model->draft())
        return m_model->draft()->team;
    return {};
}

QList<std::pair<QString, CanvasRect>> TeamBoardView::orderedFrames() const
{
    QList<std::pair<QString, CanvasRect>> frames;
    if (!m_model || !m_model->draft())
        return frames;
    const QList<TeamNode> &nodes = m_model->draft()->team.nodes;
    frames.reserve(nodes.size());
    QSet<QString> seen;
    for (const TeamNode &node : nodes) {
        // When a key occurs twice the first node counts. syncCards goes by the same rule, so each
        // card has exactly one frame.
        if (seen.contains(node.key))
            continue;
        seen.insert(node.key);
        // A dragged card is shown at its live place while the draft keeps the old one until the
        // button is released.
        const CanvasPoint at = m_moving && m_moving->key == node.key ? m_moving->from : CanvasPoint { node.x, node.y };
        frames.append({ node.key, teamCardUnpanned(at, m_view.zoom) });
    }
    return frames;
}

QHash<QString, CanvasRect> TeamBoardView::frames() const
{
    // Adds the pan to the frames. A card at (100, 50), with a zoom of 2 and an offset of (10, 20),
    // is shown at (210, 120).
    QHash<QString, CanvasRect> shown;
    for (const auto &[key, rect] : orderedFrames())
        shown.insert(key, { rect.x + m_view.offset.x, rect.y + m_view.offset.y, rect.w, rect.h });
    return shown;
}

std::optional<CanvasPoint> TeamBoardView::canvasPoint(QPointF global) const
{
    // No point means the event is not for the canvas: the view is hidden, something covers it, or
    // the pointer is outside the viewport. wheel and pinch then let the event pass.
    if (!isVisible() || covered())
        return std::nullopt;
    const QPointF local = viewport()->mapFromGlobal(global);
    if (!QRectF(viewport()->rect()).contains(local))
        return std::nullopt;
    return CanvasPoint { local.x(), local.y() };
}

bool TeamBoardView::covered() const
{
    // A callback in the props decides alone when given. Otherwise a modal widget other than this
    // window, or a visible scrim inside the window, counts as a cover.
    if (m_props.covered)
        return m_props.covered();
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window())
        return true;
    const QList<KitScrim *> scrims = window()->findChildren<KitScrim *>();
    return std::any_of(
        scrims.begin(), scrims.end(), [this](const KitScrim *scrim) { return scrim->isVisibleTo(window()); });
}

// ---- Operations --------------------------------------------------------------------------------

void TeamBoardView::zoomBy(double factor, CanvasPoint around)
{
    zoomLive(m_view.zoomed(factor, around));
}

void TeamBoardView::zoomStep(bool in)
{
    zoomLive(TeamZoom::zoomed(m_view, in, m_canvas));
}

// Takes a zoom step without drawing everything anew: the cards are shown scaled and the lines item
// is scaled as a whole. Drawn at 1 and then stepped to 1.1 and 1.21, m_drawnZoom stays at 1, so
// the lines are scaled by 1.1 and then by 1.21 while their routes stay as they were. settle ends
// this state.
void TeamBoardView::zoomLive(const CanvasView &view)
{
    // Mid-gesture the live card or line follows the pointer: drawn exactly at every step.
    if (m_gesture != Gesture::none || m_moving || m_linking || !(m_view.zoom > 0)) {
        setView(view);
        return;
    }
    if (view == m_view)
        return;
    const bool first = !m_drawnZoom;
    if (first)
        m_drawnZoom = m_view.zoom;
    m_view = view;
    m_zoomKeys->setZoom(m_view.zoom);
    // The first step alone switches the cards to scaled drawing; the later ones just place them.
    if (first)
        syncCards();
    placeCards();
    m_linesItem->setOffset(teamPoint(m_view.offset));
    m_linesItem->setScale(m_view.zoom / *m_drawnZoom);
    placePopover();
    syncStillMenu();
    viewport()->update();
    const QPointer<TeamBoardView> self(this);
    // Started at each step with the same wait. The guarded pointer covers a timer that fires after
    // the view is gone.
    m_settle->start(settleWait, [self] {
        if (self)
            self->settle();
    });
}

void TeamBoardView::settle()
{
    if (!m_drawnZoom)
        return;
    // Cleared before the sync calls: syncCards would otherwise leave the cards scaled.
    m_drawnZoom.reset();
    m_settle->stop();
    syncCards();
    syncLines();
    syncPopover();
    viewport()->update();
}

void TeamBoardView::fit()
{
    setView(TeamZoom::fit(team().nodes, m_canvas));
}

void TeamBoardView::fitOnOpen(CanvasSize size)
{
    if (renderZoom)
        return;
    const PlatformTeam shown = team();
    // Each opened team is fitted once, so a later resize or edit does not throw away the person's
    // own pan and zoom.
    if (m_fitted && *m_fitted == shown.id)
        return;
    // Before a real layout the size is no use for fitting. Returning here and for an empty team
    // leaves m_fitted unset, so a later call can still fit.
    if (!(size.w > 1 && size.h > 1))
        return;
    if (shown.nodes.isEmpty())
        return;
    m_fitted = shown.id;
    setView(TeamZoom::fit(shown.nodes, size));
}

void TeamBoardView::addProfile(const PlatformProfileSummary &profile)
{
    if (!m_model || !m_model->draft())
        return;
    // The card is added to a copy first. When add refuses, its words go to the model and the draft
    // stays untouched; otherwise the copy replaces the draft in one edit.
    TeamDraft copy = *m_model->draft();
    const CanvasRect area = TeamZoom::placeable(m_view, m_canvas, placeTop, placeBottom, placeSide);
    const CanvasPoint spot = copy.freeSpot(area, TeamCard::size, TeamCard::gap, TeamCard::columns);
    const TeamDraft::Added added = copy.add(profile.id, profile.name, spot);
    if (const auto *refused = std::get_if<TeamDraft::Refusal>(&added)) {
        m_model->setFailure(refused->words);
        return;
    }
    // The listeners that edit runs might destroy this view, so it is tested before its members are
    // used again. spot, area and copy are locals and outlive the call.
    const QPointer<TeamBoardView> self(this);
    m_model->edit([&copy](TeamDraft &draft) { draft = copy; });
    if (!self)
        return;
    // The spot found can lie outside the part of the canvas free of controls; the whole team is
    // then fitted so that the new card is in sight.
    if (!TeamZoom::shows(spot, area))
        setView(TeamZoom::fit(copy.team.nodes, m_canvas));
}

void TeamBoardView::submitRename()
{
    if (!m_model || !m_model->renamingNode())
        return;
    const QString key = *m_model->renamingNode();
    // Key and text are copied before the edit, so what the model's signals do to the members
    // meanwhile does not change what is renamed.
    const QString text = m_renameText;
    const QPointer<TeamsModel> model = m_model;
    model->edit([&](TeamDraft &draft) { draft.rename(key, text); });
    // The field closes whatever the draft makes of the text.
    if (model)
        model->setRenamingNode(std::nullopt);
}

void TeamBoardView::installMonitors()
{
    // The flag keeps install and remove in pairs, since showEvent, hideEvent and the destructor
    // can each call them more than once.
    if (m_monitors || !qApp)
        return;
    m_monitors = true;
    // On the application the filter sees wheel and pinch events before the widget under the
    // pointer does, so zooming also works over the cards and the floating controls.
    qApp->installEventFilter(this);
}

void TeamBoardView::removeMonitors()
{
    if (!m_monitors || !qApp)
        return;
    m_monitors = false;
    qApp->removeEventFilter(this);
}

TeamMemberCard *TeamBoardView::card(const QString &key) const
{
    const auto found = m_cards.find(key);
    return found == m_cards.end() ? nullptr : found->second.widget;
}

TeamCardItem *TeamBoardView::cardItem(const QString &key) const
{
    const auto found = m_cards.find(key);
    return found == m_cards.end() ? nullptr : found->second.proxy;
}

// ---- Monitors ----------------------------------------------------------------------------------

bool TeamBoardView::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other windows, and those sent to objects that are not widgets, pass through
    // untouched.
    const bool own = watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window();
    if (!own)
        return false;
    // A swallowed event is also accepted, so the application does not hand it on to the
    // receiver's parents, which would take it a second time.
    switch (event->type()) {
    case QEvent::Wheel:
        if (wheel(static_cast<QWheelEvent &>(*event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::NativeGesture:
        if (pinch(static_cast<QNativeGestureEvent &>(*event))) {
            event->accept();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TeamBoardView::wheel(QWheelEvent &event)
{
    // Without Ctrl the wheel is left alone, and wheelEvent passes it on to the page around the
    // canvas.
    if (!event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    const std::optional<CanvasPoint> p = canvasPoint(event.globalPosition());
    if (!p)
        return false;
    const SurfaceWheel delta
        = SurfaceWheel::read(event.pixelDelta(), event.angleDelta(), QApplication::wheelScrollLines());
    zoomBy(CanvasView::wheelZoom(delta.dy, delta.precise), *p);
    return true;
}

bool TeamBoardView::pinch(QNativeGestureEvent &event)
{
    if (event.gestureType() != Qt::ZoomNativeGesture)
        return false;
    const std::optional<CanvasPoint> p = canvasPoint(event.globalPosition());
    if (!p)
        return false;
    // The gesture reports a change, not a factor: a value of 0.05 zooms by 1.05 around the
    // pointer.
    zoomBy(1 + event.value(), *p);
    return true;
}

// ---- Events ------------------------------------------------------------------------------------

void TeamBoardView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    const QSize area = viewport()->size();
    // Set before the calls below, since fitOnOpen, layOutFloats and refresh all work from the new
    // size.
    m_canvas = { double(area.width()), double(area.height()) };
    // The scene is exactly as large as the viewport, which leaves nothing to scroll and keeps both
    // coordinate systems the same.
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(area)));
    m_linesItem->setArea(QSizeF(area));
    m_measured = true;
    fitOnOpen(m_canvas);
    layOutFloats();
    refresh();
}

void TeamBoardView::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    installMonitors();
    // The event filter is installed at each show, while what follows is done at the first one
    // only.
    if (m_appeared)
        return;
    m_appeared = true;
    if (!renderZoom)
        return;
    // renderZoom is a factor on the zoom in force, applied around the top-left corner.
    setView(m_view.zoomed(*renderZoom, { 0, 0 }));
    if (m_model) {
        const PlatformTeam shown = team();
        m_model->setSelectedNode(shown.nodes.isEmpty() ? std::nullopt : std::optional(shown.nodes.first().key));
    }
}

void TeamBoardView::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    removeMonitors();
}

void TeamBoardView::wheelEvent(QWheelEvent *event)
{
    // Plain scrolling is not the canvas's: the page that holds it scrolls.
    event->ignore();
}

void TeamBoardView::mousePressEvent(QMouseEvent *event)
{
    // What a press hits is worked out on the exact routes and cards.
    settle();
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    m_pressAt = p;
    m_dragging = false;
    m_gestureLine.reset();
    // The order of the tests decides what a press means. A port is tried before the card it
    // belongs to, and a menu button or rename field before the card's body, or a press on either
    // would start a card drag. Lines lie beneath the cards and come last before the empty canvas.
    if (foreignItemAt(p)) {
        // A card's menu shows inside the scene, and a menu that shows takes every click.
        m_gesture = Gesture::passThrough;
        QGraphicsView::mousePressEvent(event);
    } else if (const std::optional<QString> port = portAt(p)) {
        m_gesture = Gesture::port;
        m_gestureKey = *port;
    } else if (onCardControl(p)) {
        m_gesture = Gesture::passThrough;
        QGraphicsView::mousePressEvent(event);
    } else if (const std::optional<QString> key = cardAt(p)) {
        m_gesture = Gesture::card;
        m_gestureKey = *key;
    } else if (const std::optional<LineKey> line = m_linesItem->lineAt(p)) {
        m_gesture = Gesture::line;
        m_gestureLine = line;
    } else {
        m_gesture = Gesture::backdrop;
    }
    event->accept();
}

void TeamBoardView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is one more click here; the rename field takes its own.
    if (onCardControl(event->position())) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends a double click in place of the second press. Taken as a press it starts a gesture,
    // so the release that follows has something to finish.
    mousePressEvent(event);
}

void TeamBoardView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    // With no gesture under way a move just updates the hover. A press handed to the scene has its
    // moves handed on as well.
    if (m_gesture == Gesture::none || m_gesture == Gesture::passThrough) {
        if (m_gesture == Gesture::none)
            hover(p);
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPointF d = p - m_pressAt;
    switch (m_gesture) {
    case Gesture::port: {
        // The distance counts until the drag has begun. From then on m_dragging stays set, so
        // moving back near the start still follows the pointer. Cards and the canvas work the same
        // way with their own distances.
        if (!m_dragging && teamDistance(d) < portDragMinimum)
            return;
        m_dragging = true;
        std::optional<QString> target;
        for (const auto &[key, rect] : orderedFrames()) {
            if (key == m_gestureKey)
                continue;
            const QRectF shown(rect.x + m_view.offset.x, rect.y + m_view.offset.y, rect.w, rect.h);
            // The loop runs on after a hit: later cards lie in front, so the last match is the one
            // seen under the pointer.
            if (shown.contains(p))
                target = key;
        }
        setLinking(Linking { m_gestureKey, { p.x(), p.y() }, target });
        return;
    }
    case Gesture::card: {
        if (!m_dragging && teamDistance(d) < cardDragMinimum)
            return;
        m_dragging = true;
        // The draft still holds the place where the drag began, and d is the whole way since the
        // press. Each step is thus worked out afresh, and rounding does not add up.
        const std::optional<TeamNode> node = team().node(m_gestureKey);
        if (!node)
            return;
        setMoving(Moving { m_gestureKey, TeamZoom::moved(*node, d.x(), d.y(), m_view.zoom) });
        return;
    }
    case Gesture::backdrop: {
        if (!m_dragging && teamDistance(d) < panMinimum)
            return;
        m_dragging = true;
        // Set at the first step past the threshold. syncCards then takes the cards out of live
        // drawing for the length of the pan, apart from one with an open menu or rename field.
        if (!m_panStart) {
            m_panStart = m_view;
            syncCards();
        }
        // Panned from the view at the start by the whole distance, not from the last step.
        setView(m_panStart->panned(d.x(), d.y()));
        return;
    }
    case Gesture::line:
    case Gesture::none:
    case Gesture::passThrough:
        return;
    }
}

void TeamBoardView::mouseReleaseEvent(QMouseEvent *event)
{
    // The gesture is ended before anything else, so the refreshes set off by the edits below
    // already find the view at rest.
    const Gesture gesture = std::exchange(m_gesture, Gesture::none);
    const bool dragged = std::exchange(m_dragging, false);
    const QPointF p = event->position();
    const QPointF d = p - m_pressAt;
    const QPointer<TeamBoardView> self(this);
    const QPointer<TeamsModel> model = m_model;
    switch (gesture) {
    case Gesture::passThrough:
    case Gesture::none:
        QGraphicsView::mouseReleaseEvent(event);
        return;
    case Gesture::port: {
        // Copied before setLinking clears it. The preview line and the target's mark go first,
        // then the draft is changed.
        const std::optional<Linking> linked = m_linking;
        setLinking(std::nullopt);
        setHoveringPort(std::nullopt);
        if (model && linked && linked->target) {
            const QString from = linked->from;
            const QString to = *linked->target;
            model->edit([&](TeamDraft &draft) { draft.connect(from, to); });
        }
        break;
    }
    case Gesture::card: {
        if (dragged) {
            // Read before the edit, so the same sum as in mouseMoveEvent gives the same end point.
            const std::optional<TeamNode> node = team().node(m_gestureKey);
            setMoving(std::nullopt);
            if (model && node) {
                const QString key = m_gestureKey;
                const CanvasPoint to = TeamZoom::moved(*node, d.x(), d.y(), m_view.zoom);
                model->edit([&](TeamDraft &draft) { draft.move(key, to); });
            }
        } else if (model) {
            // A press that never became a drag is a click and selects the card. The selected line
            // is cleared with it, so a card and a line are not left selected together.
            model->setSelectedNode(m_gestureKey);
            // Each setter can run listeners, so the guarded pointer is tested before every further
            // use of the model.
            if (model)
                model->setSelectedLine(std::nullopt);
        }
        break;
    }
    case Gesture::line:
        if (model && m_gestureLine) {
            const LineKey line = *m_gestureLine;
            model->setSelectedLine(line);
            if (model)
                model->setSelectedNode(std::nullopt);
            if (model)
                model->setReversed(false);
        }
        break;
    case Gesture::backdrop:
        if (dragged) {
            // Cleared before syncCards, which reads it to decide whether the cards are drawn live.
            m_panStart.reset();
            syncCards();
        } else if (model) {
            model->setSelectedNode(std::nullopt);
            if (model)
                model->setSelectedLine(std::nullopt);
        }
        break;
    }
    if (!self)
        return;
    hover(p);
    event->accept();
}

void TeamBoardView::leaveEvent(QEvent *event)
{
    QGraphicsView::leaveEvent(event);
    // During a gesture the hover stays as it is when the pointer leaves; the release works it out
    // anew.
    if (m_gesture != Gesture::none)
        return;
    setHovering(std::nullopt);
    setHoveringPort(std::nullopt);
}

// ---- Hits --------------------------------------------------------------------------------------

bool TeamBoardView::portsShown(const QString &key) const
{
    if (m_model && m_model->selectedNode() == key)
        return true;
    // A hovered port counts by itself: when the pointer leaves the card but is still within reach
    // of the port, the ports would otherwise vanish beneath it.
    return m_hovering == key || m_hoveringPort == key || (m_linking && m_linking->from == key);
}

std::optional<QString> TeamBoardView::portAt(QPointF point) const
{
    const QList<std::pair<QString, CanvasRect>> shown = orderedFrames();
    // portHit is the full width of the target, so half of it is the radius, scaled with the card.
    // A width of 20 at a zoom of 0.5 gives a reach of 5.
    const double reach = TeamMemberCard::portHit / 2 * m_view.zoom;
    // Walked from the back of the list, as later cards lie in front and must be hit first.
    for (auto each = shown.crbegin(); each != shown.crend(); ++each) {
        if (!portsShown(each->first))
            continue;
        const QPointF corner(each->second.x + m_view.offset.x, each->second.y + m_view.offset.y);
        for (const QPointF &port : TeamMemberCard::ports()) {
            if (teamDistance(point - (corner + port * m_view.zoom)) <= reach)
                return each->first;
        }
    }
    return std::nullopt;
}

std::optional<QString> TeamBoardView::cardAt(QPointF point) const
{
    const QList<std::pair<QString, CanvasRect>> shown = orderedFrames();
    for (auto each = shown.crbegin(); each != shown.crend(); ++each) {
        const QRectF box(
            each->second.x + m_view.offset.x, each->second.y + m_view.offset.y, each->second.w, each->second.h);
        // Tested against the rounded shape, so a press just outside a corner reaches the line or
        // canvas beneath.
        if (KitShape::roundedRect(box, TeamMemberCard::radius * m_view.zoom).contains(point))
            return each->first;
    }
    return std::nullopt;
}

bool TeamBoardView::foreignItemAt(QPointF point) const
{
    // An item that holds the mouse gets the press wherever it falls.
    if (m_scene->mouseGrabberItem())
        return true;
    const QGraphicsItem *top = itemAt(point.toPoint());
    if (!top || top == m_linesItem)
        return false;
    // Anything that is neither the lines nor one of the cards' own proxies is foreign.
    return std::none_of(m_cards.cbegin(), m_cards.cend(), [top](const auto &card) { return card.second.proxy == top; });
}

bool TeamBoardView::onCardControl(QPointF point) const
{
    const std::optional<QString> key = cardAt(point);
    if (!key)
        return false;
    const auto found = m_cards.find(*key);
    if (found == m_cards.end())
        return false;
    // Mapping through the proxy undoes its position and scale, which gives a point in the widget's
    // own coordinates at any zoom.
    const QPointF local = found->second.proxy->mapFromScene(mapToScene(point.toPoint()));
    const QWidget *child = found->second.widget->childAt(local.toPoint());
    // childAt gives the innermost widget, which may be a part of the button or field, so its
    // parents are tried as well.
    for (; child; child = child->parentWidget()) {
        if (child == found->second.widget->menuButton() || child == found->second.widget->renameField())
            return child->isVisible();
    }
    return false;
}

void TeamBoardView::hover(QPointF point)
{
    // The port is looked up before setHovering: portAt finds only ports that are shown, and the
    // card left behind may be showing them just because m_hovering still names it.
    setHoveringPort(portAt(point));
    setHovering(cardAt(point));
}

void TeamBoardView::setHovering(std::optional<QString> key)
{
    // The pointer moves far more often than the card under it changes, so an unchanged key returns
    // before the cards are synced.
    if (key == m_hovering)
        return;
    m_hovering = std::move(key);
    syncCards();
}

void TeamBoardView::setHoveringPort(std::optional<QString> key)
{
    if (key == m_hoveringPort)
        return;
    m_hoveringPort = std::move(key);
    syncCards();
}

void TeamBoardView::setMoving(std::optional<Moving> moving)
{
    if (moving == m_moving)
        return;
    m_moving = std::move(moving);
    // Only the place of a card changes here, so the cards need moving but no new props. The lines
    // are routed again, as their ends and obstacles moved.
    placeCards();
    syncLines();
    syncPopover();
    syncStillMenu();
}

void TeamBoardView::setLinking(std::optional<Linking> linking)
{
    if (linking == m_linking)
        return;
    m_linking = std::move(linking);
    syncCards();
    syncLines();
}

// ---- Drawing -----------------------------------------------------------------------------------

void TeamBoardView::draftChanged()
{
    const std::optional<QString> id
        = m_model && m_model->draft() ? std::optional(m_model->draft()->team.id) : std::nullopt;
    // A drag or a link begun in one team must not be finished in another, so both are dropped with
    // the gesture. An edit of the same team leaves them alone.
    if (id != m_teamID) {
        m_teamID = id;
        m_moving.reset();
        m_linking.reset();
        m_gesture = Gesture::none;
        // Before the first resize m_canvas holds no real size; resizeEvent does the fitting then.
        if (m_measured)
            fitOnOpen(m_canvas);
    }
    refresh();
}

void TeamBoardView::refresh()
{
    // Everything below is drawn at the exact zoom, so a waiting settle has nothing left to do.
    if (m_drawnZoom) {
        m_drawnZoom.reset();
        m_settle->stop();
    }
    syncCards();
    placeCards();
    syncLines();
    syncPopover();
    syncStillMenu();
    m_zoomKeys->setZoom(m_view.zoom);
    viewport()->update();
}

// Matches the cards in the scene to the nodes of the draft by key: a known card gets new props, a
// new node gets a card, and cards whose node is gone are removed at the end. It reads the hover,
// the link, the pan and the waiting zoom as well, so a change to any of these has to call it.
void TeamBoardView::syncCards()
{
    const PlatformTeam shown = team();
    const PlatformModel *platform = m_model ? &m_model->platform() : nullptr;
    QSet<QString> present;
    int order = 0;
    for (const TeamNode &node : shown.nodes) {
        if (present.contains(node.key))
            continue;
        present.insert(node.key);
        QString runtime;
        if (platform) {
            // A profile whose document is not at hand leaves the runtime empty.
            if (const std::optional<PlatformDocument> document = platform->document(node.profile))
                runtime = document->runtimeType().value_or(QString());
        }
        const bool renaming = m_model && m_model->renamingNode() == node.key;
        TeamMemberCard::Props props { .node = node,
            .profileName
            = ProfileTile::name(node.profile, platform ? platform->profiles() : QList<PlatformProfileSummary> {}),
            .runtime = runtime,
            .selected = m_model && m_model->selectedNode() == node.key,
            .linkTarget = m_linking && m_linking->target == node.key,
            .portsShown = portsShown(node.key),
            .renaming = renaming };
        auto found = m_cards.find(node.key);
        if (found == m_cards.end()) {
            const QString key = node.key;
            // The actions hold the key and a guarded pointer and look the node up when run, as the
            // draft can change many times in the life of a card.
            const QPointer<TeamBoardView> self(this);
            TeamMemberCard::Actions actions {
                .makeLead =
                    [self, key] {
                        if (self && self->m_model)
                            self->m_model->edit([&](TeamDraft &draft) { draft.setLead(key); });
                    },
                .openProfile =
                    [self, key] {
                        if (!self || !self->m_props.openProfile)
                            return;
                        if (const std::optional<TeamNode> member = self->team().node(key))
                            self->m_props.openProfile(member->profile);
                    },
                .rename =
                    [self, key] {
                        if (!self || !self->m_model)
                            return;
                        const std::optional<TeamNode> member = self->team().node(key);
                        if (!member)
                            return;
                        // The text is in place before setRenamingNode, whose signal leads to a
                        // refresh that may hand m_renameText to the card.
                        self->m_renameText = member->name;
                        if (TeamMemberCard *shown = self->card(key))
                            shown->setRenameText(member->name);
                        self->m_model->setRenamingNode(key);
                    },
                .remove =
                    [self, key] {
                        if (!self || !self->m_model)
                            return;
                        const QPointer<TeamsModel> model = self->m_model;
                        model->edit([&](TeamDraft &draft) { draft.remove(key); });
                        if (model)
                            model->setSelectedNode(std::nullopt);
                    },
                .renameEdited =
                    [self](const QString &text) {
                        if (self)
                            self->m_renameText = text;
                    },
                .renameSubmitted =
                    [self] {
                        if (self)
                            self->submitRename();
                    },
            };
            auto *widget = new TeamMemberCard(props, std::move(actions));
            // A card made while its node is being renamed takes up the text typed so far.
            if (renaming)
                widget->setRenameText(m_renameText);
            auto *proxy = new TeamCardItem;
            proxy->setWidget(widget);
            m_scene->addItem(proxy);
            proxy->setAcceptHoverEvents(true);
            // An open menu belongs to a card drawn live, whatever the pointer does meanwhile.
            connect(widget, &TeamMemberCard::menuShownChanged, this, &TeamBoardView::syncCards, Qt::QueuedConnection);
            // Kept as pixels of the screen: a pan copies the picture, a zoom draws it anew.
            found = m_cards.emplace(node.key, CardItem { proxy, widget }).first;
        } else {
            // Just when renaming begins. At later syncs the field keeps its own text, so typing is
            // not overwritten.
            if (renaming && !found->second.widget->props().renaming)
                found->second.widget->setRenameText(m_renameText);
            // Equal props are skipped, so a hover or a pan step leaves the unaffected cards as
            // they are.
            if (!(found->second.widget->props() == props)) {
                found->second.widget->setProps(std::move(props));
                found->second.proxy->changed();
            }
        }
        // While empty space is dragged nothing on a card changes: a pan frame copies the cards'
        // pictures, and the cards are drawn live again when it ends.
        const bool attended = renaming || found->second.widget->menuShown();
        found->second.proxy->setLive(!m_panStart || attended);
        found->second.proxy->setScaled(m_drawnZoom && !attended);
        // Cards are stacked from 1 upwards in the order of the draft, above the lines at 0. The
        // hit tests walk the same order backwards.
        found->second.proxy->setZValue(1 + order++);
    }
    for (auto each = m_cards.begin(); each != m_cards.end();) {
        if (present.contains(each->first)) {
            ++each;
            continue;
        }
        TeamCardItem *proxy = each->second.proxy;
        // Taken out of the map first, so card and cardItem no longer hand it out while it waits to
        // be deleted. The proxy owns its widget and takes it along.
        each = m_cards.erase(each);
        m_scene->removeItem(proxy);
        // Deleted later: the card may be the one whose menu item is being run.
        proxy->deleteLater();
    }
}

void TeamBoardView::placeCards()
{
    const QHash<QString, CanvasRect> shown = frames();
    for (auto &[key, item] : m_cards) {
        const auto frame = shown.constFind(key);
        if (frame == shown.cend())
            continue;
        item.proxy->setScale(m_view.zoom);
        // The widget is larger than the card by a margin on each side, which scales with it. With
        // a frame at x 210, a margin of 10 and a zoom of 2, the proxy goes to 190.
        item.proxy->setPos(
            frame->x - TeamMemberCard::margin * m_view.zoom, frame->y - TeamMemberCard::margin * m_view.zoom);
    }
}

void TeamBoardView::syncLines()
{
    const PlatformTeam shown = team();
    const QList<LinePair> pairs = BoardLines::pairs(shown.edges);
    QHash<QString, CanvasRect> ends;
    QList<CanvasRect> obstacles;
    const QList<std::pair<QString, CanvasRect>> ordered = orderedFrames();
    obstacles.reserve(ordered.size());
    for (const auto &[key, rect] : ordered) {
        ends.insert(key, rect);
        obstacles.append(rect);
    }
    // The frames carry the zoom but not the pan, so panning hands the cache the same input as
    // before and just moves the offset below.
    m_routes = m_routeCache.routes(pairs, ends, obstacles);
    const std::optional<LineKey> selected = m_model ? m_model->selectedLine() : std::nullopt;
    QList<TeamLinesItem::Line> lines;
    lines.reserve(pairs.size());
    for (const LinePair &pair : pairs) {
        const auto route = m_routes.constFind(pair.id());
        // A pair for which no route came back is left out of the drawing.
        if (route == m_routes.cend())
            continue;
        lines.append({ pair, *route, selected == pair.id() });
    }
    m_linesItem->setLines(std::move(lines));
    m_linesItem->setOffset(teamPoint(m_view.offset));
    // The routes now fit the current zoom, so the scale left by zoomLive is undone.
    m_linesItem->setScale(1);

    std::optional<LineRoute> preview;
    if (m_linking) {
        // These frames include the pan, unlike those above, because the pointer's place is in
        // viewport coordinates. The free end is a rectangle of no size at the pointer.
        const QHash<QString, CanvasRect> all = frames();
        const auto from = all.constFind(m_linking->from);
        if (from != all.cend())
            preview = LineRouting::route(*from, CanvasRect { m_linking->at.x, m_linking->at.y, 0, 0 }, {});
    }
    m_linesItem->setPreview(std::move(preview));
}

std::optional<LinePair> TeamBoardView::selectedPair() const
{
    // A selected line without a route has no middle to put the popover at, so it counts as no
    // selection.
    if (!m_model || !m_model->selectedLine() || !m_routes.contains(*m_model->selectedLine()))
        return std::nullopt;
    for (const LinePair &pair : BoardLines::pairs(team().edges)) {
        if (pair.id() == *m_model->selectedLine())
            return pair;
    }
    return std::nullopt;
}

void TeamBoardView::syncPopover()
{
    const std::optional<LinePair> pair = selectedPair();
    if (!pair) {
        m_popover->hide();
        return;
    }
    const PlatformTeam shown = team();
    const auto name = [&shown](const QString &key) {
        const std::optional<TeamNode> node = shown.node(key);
        // An end whose node is not in the team is shown by its key.
        return node ? node->name : key;
    };
    const bool back = m_model->reversed() && pair->back;
    const QString a = back ? pair->to : pair->from;
    const QString b = back ? pair->from : pair->to;
    // Starts from the pair's own forward permissions; the draft's edge in the chosen direction,
    // when there is one, replaces it.
    BoardEdge edited { .from = a, .to = b, .may = pair->forward };
    const auto first = std::find_if(shown.edges.cbegin(), shown.edges.cend(),
        [&](const BoardEdge &edge) { return edge.from == a && edge.to == b; });
    if (first != shown.edges.cend())
        edited = *first;
    const auto check = [&edited](LinePermission permission) {
        const bool on = edited.may.contains(permission);
        // The second value marks a permission that is on and cannot be turned off.
        return TeamLinePopover::Check { on, on && !BoardLines::canTurnOff(permission, edited) };
    };
    TeamLinePopover::Props props { .title = BoardCanvasWords::LineWords::pill(name(a), name(b)),
        .directions = std::nullopt,
        .reversed = m_model->reversed(),
        .messages = check(LinePermission::sendMessage),
        .tasks = check(LinePermission::delegateTask),
        .bothWays = pair->back.has_value() };
    // The choice between two directions is offered just when the line goes both ways.
    if (pair->back) {
        props.directions = std::pair { BoardCanvasWords::LineWords::pill(name(pair->from), name(pair->to)),
            BoardCanvasWords::LineWords::pill(name(pair->to), name(pair->from)) };
    }
    m_popover->setProps(std::move(props));
    m_popover->show();
    m_popover->raise();
    placePopover();
}

void TeamBoardView::placePopover()
{
    const std::optional<LinePair> pair = selectedPair();
    if (!pair || !m_popover->isVisibleTo(this))
        return;
    const LineRoute route = m_routes.value(pair->id());
    const CanvasPoint middle = route.middle();
    // The routes are at the zoom they were made at while zoom steps wait.
    const double scale = m_linesItem->scale();
    // A route made at a zoom of 1 with its middle at (200, 100), scaled by 1.5 and offset by (10,
    // 20), puts the popover's point at (310, 170).
    const CanvasPoint at { middle.x * scale + m_view.offset.x, middle.y * scale + m_view.offset.y };
    m_popover->adjustSize();
    const QRect card = m_popover->card();
    // The first placement guesses the size; from then on the card's own size is used.
    const CanvasSize measured { double(card.width()), double(card.height()) };
    if (measured.w > 0 && measured.h > 0)
        m_popoverSize = measured;
    const CanvasPoint centre = LinePopover::center(at, m_popoverSize, m_canvas, popoverBelow, popoverMargin);
    const QPointF topLeft(centre.x - m_popoverSize.w / 2, centre.y - m_popoverSize.h / 2);
    // The popover's visible card starts some way inside the widget, so that distance is taken off
    // to put the card itself at topLeft.
    m_popover->move((topLeft - QPointF(card.topLeft())).toPoint());
}

void TeamBoardView::syncStillMenu()
{
    const std::optional<TeamNode> node = renderMenu ? team().node(*renderMenu) : std::nullopt;
    // The copy lives among the window's children, which may be being shown or laid out right
    // now: an old one goes on a later turn.
    const auto drop = [this] {
        if (m_stillMenu) {
            m_stillMenu->hide();
            m_stillMenu->deleteLater();
        }
        m_stillMenu = nullptr;
        m_stillMenuKey.reset();
    };
    if (!node) {
        drop();
        return;
    }
    QWidget *over = window();
    // Built anew for another card or another window; otherwise the copy is kept and just moved.
    if (!m_stillMenu || m_stillMenuKey != node->key || m_stillMenu->parentWidget() != over) {
        drop();
        auto *rows = new QWidget;
        rows->setAttribute(Qt::WA_TranslucentBackground);
        auto *column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QWidget *lead = new MenuRow({ .title = u"Make lead"_s, .glyph = KitGlyph::crown });
        // The lead cannot be made lead again, so that row is shown faded.
        if (node->lead)
            lead = new TeamStillFaded(lead, kTeamLeadDimmed);
        column->addWidget(lead);
        column->addWidget(new MenuRow({ .title = u"Open profile"_s, .glyph = KitGlyph::open }));
        column->addWidget(new MenuRow({ .title = u"Rename in this team\u2026"_s, .glyph = KitGlyph::edit }));
        column->addWidget(new MenuDivider);
        column->addWidget(new MenuRow({ .title = u"Remove from team"_s, .glyph = KitGlyph::x, .danger = true }));
        auto *still = new KitPopover(
            { .width = kTeamStillMenuWidth, .padding = kTeamStillMenuPadding, .dialog = false }, rows, over);
        still->setAttribute(Qt::WA_TranslucentBackground);
        still->setAttribute(Qt::WA_TransparentForMouseEvents);
        still->adjustSize();
        still->show();
        m_stillMenu = still;
        m_stillMenuKey = node->key;
    }
    // Beside the card's ••• as the menu opens, at the menu's own size whatever the zoom, and
    // kept inside the window as a desktop menu is kept on its screen.
    const QHash<QString, CanvasRect> shown = frames();
    const CanvasRect frame = shown.value(node->key);
    const int band = KitPopover::band;
    const QPointF corner(TeamCard::size.w - 40, TeamCard::size.h - 6);
    // The corner is measured in the card's own units and scaled with the zoom; frame already has
    // zoom and pan in it.
    const QPoint inView = mapFromScene(QPointF(frame.x, frame.y) + corner * m_view.zoom);
    QPoint at = viewport()->mapTo(over, inView) - QPoint(band, band);
    const QSize size = m_stillMenu->size();
    // The shadow band may hang over the window's edge. With a window 800 wide, a band of 20 and a
    // copy 240 wide, x stays between -20 and 580. The inner max keeps the upper bound from falling
    // below the lower one in a small window, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), -band, std::max(-band, over->width() + band - size.width())));
    at.setY(std::clamp(at.y(), -band, std::max(-band, over->height() + band - size.height())));
    m_stillMenu->move(at);
    m_stillMenu->raise();
}

void TeamBoardView::layOutFloats()
{
    const QSize area = viewport()->size();
    m_add->placeBody({ inset, inset });
    const QSize zoomSize = m_zoomFloat->bodySize();
    const int bottom = area.height() - inset;
    m_zoomFloat->placeBody({ inset, bottom - zoomSize.height() });
    // Between the zoom keys and the right edge, centred, at least 12 from both.
    const QSize hintSize = m_hint->bodySize();
    // With an inset of 12, zoom keys 100 wide and an area of 600, left is 12 + 100 + 12 = 124 and
    // room is 600 - 12 - 12 - 124 = 452. A hint 300 wide keeps its width and starts at 124 + 76 =
    // 200.
    const int left = inset + zoomSize.width() + kTeamBarGap;
    const int room = area.width() - inset - kTeamBarGap - left;
    const int width = std::clamp(hintSize.width(), 0, std::max(room, 0));
    // After the padding on both sides more than 24 must remain for the words: a hint of 48 or less
    // is hidden.
    m_hint->setVisible(width > 2 * kTeamHintAcross + 24);
    m_hint->placeBody({ left + (std::max(room, 0) - width) / 2, bottom - hintSize.height() }, width);
    m_add->raise();
    m_zoomFloat->raise();
    m_hint->raise();
    // Raised last, so the popover lies over the other floating pieces.
    m_popover->raise();
}

void TeamBoardView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, WorkspaceTheme::board());
    // One dot drawn once and stamped at every place: a path of a thousand circles is
    // flattened anew at every frame of a pan.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QColor dot = WorkspaceTheme::dot();
    // The stamp is made again when the view moves to a screen of another density or the theme
    // changes the colour of the dots.
    if (m_dotStamp.isNull() || m_dotStamp.devicePixelRatio() != ratio || m_dotColour != dot) {
        // One unit is left free on each side of the dot for its softened edge; reach below takes
        // the same unit into account.
        const int side = int(std::ceil((SurfaceDots::diameter + 2) * ratio));
        m_dotStamp = QPixmap(side, side);
        m_dotStamp.setDevicePixelRatio(ratio);
        m_dotStamp.fill(Qt::transparent);
        QPainter stamp(&m_dotStamp);
        stamp.setRenderHint(QPainter::Antialiasing);
        stamp.setPen(Qt::NoPen);
        stamp.setBrush(dot);
        stamp.drawEllipse(QRectF(1, 1, SurfaceDots::diameter, SurfaceDots::diameter));
        m_dotColour = dot;
    }
    const double reach = SurfaceDots::diameter / 2 + 1;
    for (const QPointF &centre : SurfaceDots::centres(m_view, m_canvas)) {
        // On whole device pixels, so every dot looks the same.
        const QPointF corner(centre.x() - reach, centre.y() - reach);
        // At a ratio of 2 a corner at 10.3 becomes 20.6 device pixels, rounds to 21 and is drawn
        // at 10.5.
        painter->drawPixmap(
            QPointF(std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio), m_dotStamp);
    }
}

// Runs after the items are drawn, so it also covers cards and lines that reach into the panel's
// rounded corners.
void TeamBoardView::drawForeground(QPainter *painter, const QRectF &)
{
    const QRectF panel(QPointF(0, 0), QSizeF(viewport()->size()));
    // Only the four corners lie outside the rounded panel: filling the whole rectangle less
    // the panel would rasterise every pixel of it at every frame.
    QPainterPath corners;
    const QPainterPath rounded = KitShape::roundedRect(panel, radius);
    // One more than the radius, so each square holds the whole curve of its corner.
    const double side = radius + 1;
    for (const QPointF &corner : { panel.topLeft(), QPointF(panel.right() - side, panel.top()),
             QPointF(panel.left(), panel.bottom() - side), QPointF(panel.right() - side, panel.bottom() - side) }) {
        QPainterPath box;
        box.addRect(QRectF(corner, QSizeF(side, side)));
        corners.addPath(box.subtracted(rounded));
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The corners take the colour of whatever the canvas lies on, which the props can supply.
    painter->fillPath(corners, m_props.ground ? m_props.ground() : WorkspaceTheme::background());
    KitShape::strokeInside(*painter, panel, radius, WorkspaceTheme::line(), 1);
    painter->restore();
}

} // namespace quenby
