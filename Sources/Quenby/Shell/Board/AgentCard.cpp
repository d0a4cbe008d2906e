/*
 * Draws one agent's card on a board canvas. It stacks a header strip, a body that is either the
 * chat or a placeholder, and an edge layer on top. setProps() compares the new props with the old
 * and rebuilds only the piece whose inputs differ. Two shares from 0 to 1, for ringed and
 * selected, are moved by animations and read by the edge layer and by two items hung on the card's
 * graphics proxy. Header presses travel through hooks to select(), dragTo() and dragEnded().
 */
#include "Shell/Board/AgentCard.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardTools.h"
#include "Conversation/ConversationWords.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/AgentPageTab.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/TileFace.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/AgentFiles/AgentFilesButton.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Board/Canvas/CanvasKeys.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Board/CardHeaderButton.h"
#include "Shell/Chat/AgentChatView.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Kit/KitElision.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/PlaceText.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Models/ThisMacModel.h"
#include "Testing/CanvasProbe.h"

#include "Support/TextRules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using MenuItem = BoardCardMenu::Item;

constexpr qreal cardTitleSize = 13;
constexpr qreal cardTitleTracking = -0.26;
constexpr qreal cardLineSize = 10.5;
constexpr qreal cardSeparatorSize = 11;
constexpr qreal cardDotSide = 6;
constexpr int cardPlaceholderPadding = 12;
constexpr qreal cardPlaceholderSize = 12.5;
// How far the shadow reaches past the card: its blur and its drop.
constexpr qreal cardShadowReach = 14;

// The terminal, web and files buttons of the header are offered by this test, so each comes and
// goes with its row in the card's menu.
bool agentCardMenuHas(const QList<MenuItem> &menu, MenuItem::Case value)
{
    return std::any_of(menu.cbegin(), menu.cend(), [value](const MenuItem &item) { return item.value == value; });
}

// Used both to measure the title in layOut() and to draw it in paintEvent(); the two must agree or
// the text would not fit the box made for it.
QFont agentCardTitleFont()
{
    return WorkspaceFont::tracked(WorkspaceFont::font(cardTitleSize, QFont::DemiBold), cardTitleTracking);
}

// The header: it paints the title, the separator and the settings dot, places the tile, the
// runtime and place line and the buttons, and turns presses into the card's gestures. The
// whole strip takes clicks, so a press between two pieces still selects or drags.
class AgentCardHeaderStrip final : public QWidget
{
public:
    // Any hook may be left empty; the strip tests each one before it calls it.
    struct Hooks
    {
        // True when Shift was held at the release: the card is then added to the selection.
        std::function<void(bool)> select;
        std::function<void()> open;
        // The whole offset since the press, not the step since the last move.
        std::function<void(double, double)> drag;
        std::function<void()> dragEnded;
        std::function<void(QPoint)> contextMenu;
    };

    AgentCardHeaderStrip(Hooks hooks, QWidget *parent)
        : QWidget(parent)
        , m_hooks(std::move(hooks))
    {
        KitIdentity::setIdentifier(*this, u"board-card-header"_s);
        setFixedHeight(AgentCard::headerHeight);
        setMouseTracking(true);
    }

    AgentTile *tile = nullptr;
    // Set and cleared together with `place`: layOut() tests this one alone and then reads both.
    RuntimeTag *runtime = nullptr;
    PlaceText *place = nullptr;
    // From left to right. The widgets are made and deleted by AgentCard::rebuildHeader().
    QList<QWidget *> buttons;
    QString title;
    // The dot's tool tip; without a value no dot is laid out or painted.
    std::optional<QString> dot;

    [[nodiscard]] QRectF dotBox() const { return m_dotBox; }

    // Works inwards from the right edge: the buttons, then the dot, and the words get what is left
    // between those and the tile. It has to run after any change to the fields above, since the
    // title, separator and dot are painted from the boxes it computes.
    void layOut()
    {
        const int middle = height() / 2;
        int right = width() - AgentCard::headerPadding;
        // Backwards, so that the last button added ends up at the far right.
        for (qsizetype index = buttons.size() - 1; index >= 0; --index) {
            QWidget *button = buttons[index];
            // A piece held to a fixed size (the inert folder) is placed at that size: at its
            // smaller hint it was set lower than the others and over the menu beside it.
            const QSize size = button->sizeHint().expandedTo(button->minimumSize()).boundedTo(button->maximumSize());
            right -= size.width();
            button->setGeometry(right, middle - size.height() / 2, size.width(), size.height());
            right -= AgentCard::headerSpacing;
        }
        m_dotBox = {};
        if (dot) {
            right -= int(cardDotSide);
            m_dotBox = QRectF(right, middle - cardDotSide / 2, cardDotSide, cardDotSide);
            right -= AgentCard::headerSpacing;
        }
        const int left = AgentCard::headerPadding;
        if (tile)
            tile->setGeometry(left, middle - AgentCard::tileSize / 2, AgentCard::tileSize, AgentCard::tileSize);
        // The tile's room is kept even when there is no tile. In the right edge below, the two
        // spacings cancel out: with `right` at 200 the words end at 198, or at textLeft when the
        // pieces on the right leave no room.
        const int textLeft = left + AgentCard::tileSize + AgentCard::headerSpacing;
        // At least 2 between the words and what follows them.
        const int textRight = std::max(textLeft, right + AgentCard::headerSpacing - 2 - AgentCard::headerSpacing);
        const QFontMetricsF titleMetrics(agentCardTitleFont());
        const qreal titleHeight = titleMetrics.height();
        const qreal lineHeight = runtime ? std::max(runtime->sizeHint().height(), place->sizeHint().height()) : 0;
        const qreal total = titleHeight + (runtime ? 1 + lineHeight : 0);
        const qreal top = (height() - total) / 2;
        m_titleBox = QRectF(textLeft, top, std::max(0, textRight - textLeft), titleHeight);
        m_separatorBox = {};
        if (runtime) {
            const int lineTop = int(std::round(top + titleHeight + 1));
            // The runtime takes its full width first; when space is short it is the place text
            // after it that shrinks.
            const int runtimeWidth = std::min(runtime->sizeHint().width(), std::max(0, textRight - textLeft));
            runtime->setGeometry(textLeft, lineTop, runtimeWidth, int(lineHeight));
            const QFontMetricsF separatorMetrics(WorkspaceFont::font(cardSeparatorSize));
            const qreal separatorWidth = separatorMetrics.horizontalAdvance(u"·"_s);
            m_separatorBox = QRectF(textLeft + runtimeWidth + 4, lineTop, separatorWidth, lineHeight);
            // Rounded up, so the place text cannot start inside the gap after the separator. With
            // the words at 50, a runtime 40 wide and a separator 3.5 wide, the separator runs from
            // 94 to 97.5 and the place starts at 102.
            const int placeLeft = int(std::ceil(m_separatorBox.right() + 4));
            place->setGeometry(placeLeft, lineTop, std::max(0, std::min(place->sizeHint().width(), textRight - placeLeft)),
                int(lineHeight));
        }
        // Moving the child widgets does not repaint the parts the strip draws itself.
        update();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        layOut();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = agentCardTitleFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(WorkspaceTheme::ink());
        // Text drawn at a point sits on its baseline, so the ascent is added to the top of the
        // box.
        painter.drawText(QPointF(m_titleBox.left(), m_titleBox.top() + metrics.ascent()),
            m_title.elided(title, font, m_titleBox.width()));
        if (!m_separatorBox.isNull()) {
            painter.setFont(WorkspaceFont::font(cardSeparatorSize));
            painter.setPen(WorkspaceTheme::text3());
            painter.drawText(m_separatorBox, Qt::AlignCenter, u"·"_s);
        }
        if (!m_dotBox.isNull()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkspaceTheme::accent());
            painter.drawEllipse(m_dotBox);
        }
    }

    bool event(QEvent *event) override
    {
        // The dot is painted, not a widget, so its tip is handled here. The target is grown by 3
        // on each side, which makes a dot 6 across easier to hit at 12 by 12.
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            if (dot && m_dotBox.adjusted(-3, -3, 3, 3).contains(help->pos()))
                QToolTip::showText(help->globalPos(), *dot, this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        // A value here means that a left press is in progress; the release clears it.
        m_pressedAt = scenePoint(*event);
        m_dragging = false;
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Mouse tracking is on, so moves arrive with no button held as well; those must not drag.
        if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
            return;
        const QPointF now = scenePoint(*event);
        const QPointF moved = now - *m_pressedAt;
        // The straight distance counts: 3 across and 4 down make 5. Once the threshold has been
        // passed, m_dragging keeps this test from applying again, so the pointer can return close
        // to where it started and the card still follows.
        if (!m_dragging && std::hypot(moved.x(), moved.y()) <= AgentCard::dragStart)
            return;
        m_dragging = true;
        if (m_hooks.drag)
            m_hooks.drag(moved.x(), moved.y());
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_pressedAt)
            return;
        // Copied and cleared before a hook runs, so that an event handled inside the hook finds no
        // press in progress. A release ends either a drag or a click, never both.
        const bool dragged = m_dragging;
        m_pressedAt.reset();
        m_dragging = false;
        if (dragged) {
            if (m_hooks.dragEnded)
                m_hooks.dragEnded();
        } else if (m_hooks.select) {
            // The click's own modifiers: the application's may lag behind the event.
            m_hooks.select(event->modifiers().testFlag(Qt::ShiftModifier));
        }
        event->accept();
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Qt sends this event in place of the second press. The first click has already selected
        // the card by then, and the release still to come selects it once more unless the pointer
        // was dragged.
        if (event->button() != Qt::LeftButton)
            return;
        // The press of a double-click starts no drag of its own.
        m_pressedAt = scenePoint(*event);
        m_dragging = false;
        if (m_hooks.open)
            m_hooks.open();
        event->accept();
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (m_hooks.contextMenu)
            m_hooks.contextMenu(event->globalPos());
        // Accepted even without a hook, so the request is not passed on to the card behind the
        // strip.
        event->accept();
    }

private:
    // Where the pointer is in the canvas's scene, in board units: the card moves under the
    // pointer while it is dragged, so a point in the header's own coordinates would drift.
    [[nodiscard]] QPointF scenePoint(const QMouseEvent &event) const
    {
        // The card is the widget embedded in the scene, so it is the one that knows the proxy; the
        // strip, a child of it, would answer with none.
        const QWidget *card = parentWidget();
        const QPointF inCard = mapTo(card, event.position());
        // Scene units take the zoom out of the distance: at a zoom of 2, a pointer movement of 10
        // pixels is 5 units on the board.
        if (const QGraphicsProxyWidget *proxy = card->graphicsProxyWidget())
            return proxy->mapToScene(inCard);
        // Outside a canvas the screen position serves instead, which also stays put when the card
        // moves.
        return event.globalPosition();
    }

    Hooks m_hooks;
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
    QRectF m_titleBox;
    KitElision m_title;
    QRectF m_separatorBox;
    QRectF m_dotBox;
};

// The border, painted over the header and the body: a child widget drawn last, that takes
// no clicks.
class AgentCardEdgeLayer final : public QWidget
{
public:
    explicit AgentCardEdgeLayer(AgentCard &card)
        : QWidget(&card)
        , m_card(card)
    {
        // The layer covers the whole card, so without this the header and the chat would get no
        // clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // The plain line stays at full strength until the ring has fully arrived, and the coral is
        // laid over it. At a share of 0.25 the line is drawn, then a stroke 2 wide with a quarter
        // of the coral's own alpha; at 1 the coral is drawn alone.
        const qreal share = m_card.ringedShare();
        if (share < 1)
            KitShape::strokeInside(painter, box, AgentCard::radius, WorkspaceTheme::line(), 1);
        if (share > 0) {
            QColor coral = WorkspaceTheme::coral();
            coral.setAlphaF(coral.alphaF() * float(share));
            KitShape::strokeInside(painter, box, AgentCard::radius, coral, 2);
        }
    }

private:
    AgentCard &m_card;
};

// The halo and the shadow behind the card, or the selection ring over it: items in the card's
// proxy, in the card's own coordinates, reaching past its edge.
class AgentCardDecorItem final : public QGraphicsItem
{
public:
    // Chosen once, in the constructor: it settles the stacking, the reach of the bounds and what
    // paint() draws.
    enum class Layer { behind, over };

    AgentCardDecorItem(Layer layer, const AgentCard &card, QGraphicsItem *proxy)
        : QGraphicsItem(proxy)
        , m_layer(layer)
        , m_card(&card)
    {
        // Child items are drawn above their parent by default, which would put the shadow over the
        // card.
        setFlag(QGraphicsItem::ItemStacksBehindParent, layer == Layer::behind);
        // Both items reach past the card and one lies over it; clicks have to go through to what
        // is underneath.
        setAcceptedMouseButtons(Qt::NoButton);
        setAcceptHoverEvents(false);
    }

    void resized(QSizeF size)
    {
        // Has to come before m_size changes, because boundingRect() is computed from it and the
        // scene needs to know the old area to repaint and index it properly.
        prepareGeometryChange();
        m_size = size;
        m_shape = KitShape::roundedRect(QRectF(QPointF(0, 0), size), AgentCard::radius);
    }

    [[nodiscard]] QRectF boundingRect() const override
    {
        // Whatever paint() draws must stay inside these bounds, or traces of it remain on the
        // canvas. The halo has no term of its own, so haloGrow must not exceed cardShadowReach.
        // The ring is centred on the grown edge, so half its width would do: a grow of 3 and a
        // width of 2 give a reach of 5 for a ring that ends at 4.
        const qreal reach = m_layer == Layer::behind ? cardShadowReach : AgentCard::ringGrow + AgentCard::ringWidth;
        return QRectF(QPointF(0, 0), m_size).adjusted(-reach, -reach, reach, reach);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // The item belongs to the proxy and not to the card, so the card may be gone first.
        if (!m_card)
            return;
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF(0, 0), m_size);
        if (m_layer == Layer::over) {
            const qreal share = m_card->selectedShare();
            if (share <= 0)
                return;
            QColor ring = WorkspaceTheme::outline();
            // The colour's own alpha, the ring's opacity and the share are multiplied, so the ring
            // fades with the selection animation: an opacity of 0.5 at a share of 0.5 leaves a
            // quarter.
            ring.setAlphaF(ring.alphaF() * float(AgentCard::ringOpacity * share));
            const qreal grow = AgentCard::ringGrow;
            const QRectF grown = box.adjusted(-grow, -grow, grow, grow);
            // Centred on the grown edge, as a stroke of a shape is.
            QPen pen(ring, AgentCard::ringWidth);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // The radius grows with the box, which keeps the ring parallel to the card's corners.
            painter->drawPath(KitShape::roundedRect(grown, AgentCard::radius + grow));
            return;
        }
        // The card fills its rounded shape whole but for the corners' reach.
        const qreal corner = AgentCard::radius;
        // The last argument is the card's box less its radius on every side: for a card of 300 by
        // 200 with a radius of 12, it runs from 12, 12 to 288, 188.
        WorkspaceShadow::cast(
            *painter, m_shadow, WorkspaceShadow::card, m_shape, box.adjusted(corner, corner, -corner, -corner));
        const qreal share = m_card->ringedShare();
        if (share > 0) {
            QColor halo = WorkspaceTheme::accentRing();
            halo.setAlphaF(halo.alphaF() * float(AgentCard::haloOpacity * share));
            const qreal grow = AgentCard::haloGrow;
            // Filled whole and not as a ring: this item is stacked behind the card, which is
            // painted over the middle.
            painter->fillPath(
                KitShape::roundedRect(box.adjusted(-grow, -grow, grow, grow), AgentCard::radius + grow), halo);
        }
    }

private:
    Layer m_layer;
    QPointer<const AgentCard> m_card;
    QSizeF m_size;
    // Made once a size: a board paints hundreds of these at every step.
    QPainterPath m_shape;
    BlurredShadow m_shadow;
};

} // namespace

// The scene items that go with the card. They are children of the proxy, which deletes them, so
// the plain pointers are used only after `proxy` has been compared with the card's current one.
struct AgentCard::Decor
{
    QPointer<QGraphicsProxyWidget> proxy;
    AgentCardDecorItem *behind = nullptr;
    AgentCardDecorItem *over = nullptr;
};

AgentCard::AgentCard(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_decor(std::make_unique<Decor>())
{
    // The card paints a rounded surface; its corners have to let the canvas show through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The share is taken by reference and is a member of the card; the animation is the card's
    // child, so it does not run on after the card is gone. Each step stores the value and then
    // asks for a repaint.
    const auto motion = [this](int ms, qreal &share) {
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(ms);
        animation->setEasingCurve(KitMotion::easeOut());
        connect(animation, &QVariantAnimation::valueChanged, this, [this, &share](const QVariant &value) {
            share = value.toReal();
            followLooks(false);
        });
        return animation;
    };
    m_ringedMotion = motion(ringedMs, m_ringed);
    m_selectedMotion = motion(selectedMs, m_selected);
    // Set straight to the end values, so a card that starts out ringed or selected shows it at
    // once and does not animate in.
    m_ringed = m_props.content && m_props.content->state.ringed ? 1 : 0;
    m_selected = m_props.selected ? 1 : 0;

    m_header = new AgentCardHeaderStrip(
        { .select = [this](bool adding) { select(adding); },
            .open = [this] { open(); },
            .drag = [this](double dx, double dy) { dragTo(dx, dy); },
            .dragEnded = [this] { dragEnded(); },
            .contextMenu =
                [this](QPoint at) {
                    if (!m_props.content)
                        return;
                    // A window of its own (see AgentCardMenu::menu), gone with the card at the latest.
                    KitMenuWindow *menu = makeMenu();
                    // popup() returns at once and leaves nobody here to delete the menu, so it
                    // deletes itself when closed.
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
                    menu->popup(at);
                } },
        this);
    // Made before rebuildBody(), which ends in layOutBody() and there places and raises this
    // layer.
    m_edge = new AgentCardEdgeLayer(*this);
    rebuildHeader();
    rebuildBody();
    applyIdentity();
}

AgentCard::~AgentCard() = default;

// All comparisons are made against the old props, so they come before m_props is replaced, and the
// rebuilds, which read m_props, come after it.
void AgentCard::setProps(Props props)
{
    // The selection is left out because followLooks() hands it to the files button without a
    // rebuild. The board and `choose` are left out because they are read from m_props at the
    // moment they are used.
    const bool headerChanged = !(props.content == m_props.content) || props.card.agent != m_props.card.agent
        || props.shell != m_props.shell || props.menuShown != m_props.menuShown;
    // Of the card itself only its kind and its content zoom count here, so other changes to it
    // leave the chat alone.
    const bool bodyChanged = !(props.content == m_props.content) || props.store != m_props.store
        || props.card.kind != m_props.card.kind || props.platform != m_props.platform || props.shell != m_props.shell
        || props.waiting != m_props.waiting || BoardTools::contentZoom(props.card) != BoardTools::contentZoom(m_props.card)
        || props.now != m_props.now || props.dictation != m_props.dictation
        || props.listeningSeed != m_props.listeningSeed || props.micHovered != m_props.micHovered;
    // The chat takes its dictation owner when it is made.
    if (props.dictation != m_props.dictation && m_chat) {
        // The same difference makes bodyChanged true, so rebuildBody() creates the new chat
        // further down.
        delete m_chat;
        m_chat = nullptr;
    }
    const bool ringed = props.content && props.content->state.ringed;
    const bool wasRinged = m_props.content && m_props.content->state.ringed;
    const bool selectedChanged = props.selected != m_props.selected;
    m_props = std::move(props);
    if (headerChanged)
        rebuildHeader();
    if (bodyChanged)
        rebuildBody();
    applyIdentity();
    // Sends a share towards its new end and answers whether an animation is running. It starts
    // from the share's present value, so a change of mind halfway does not jump: a ring at 0.4
    // that is switched off runs from 0.4 to 0. When motion is off it answers false, and the caller
    // sets the share itself.
    const auto head = [](QVariantAnimation &motion, qreal from, qreal to) {
        motion.stop();
        const int ms = KitMotion::duration(motion.duration());
        if (ms <= 0 || !KitMotion::allowed()) {
            motion.setStartValue(to);
            motion.setEndValue(to);
            return false;
        }
        motion.setStartValue(from);
        motion.setEndValue(to);
        motion.start();
        return true;
    };
    if (ringed != wasRinged && !head(*m_ringedMotion, m_ringed, ringed ? 1 : 0))
        m_ringed = ringed ? 1 : 0;
    if (selectedChanged && !head(*m_selectedMotion, m_selected, m_props.selected ? 1 : 0))
        m_selected = m_props.selected ? 1 : 0;
    // Needed even when an animation has started: the files button must learn of the selection now,
    // and without motion this is the repaint that shows the new shares.
    followLooks(false);
}

QWidget *AgentCard::header() const
{
    return m_header;
}

AgentTile *AgentCard::tile() const
{
    return static_cast<AgentCardHeaderStrip *>(m_header)->tile;
}

QString AgentCard::title() const
{
    // Until the content is there, the agent as the card records it stands in for the name.
    return m_props.content ? m_props.content->agent.name : m_props.card.agent;
}

std::optional<QString> AgentCard::dot() const
{
    return m_props.content ? AgentSettingsCopy::dot(m_props.content->agent) : std::nullopt;
}

KitMenuWindow *AgentCard::makeMenu() const
{
    // The caller owns the menu and must see to its deletion: the context menu deletes itself on
    // closing, and openMenu() keeps its own in a unique_ptr.
    const QList<MenuItem> items = m_props.content ? m_props.content->menu : QList<MenuItem>();
    return AgentCardMenu::menu(items, m_props.choose);
}

void AgentCard::open() const
{
    // Does nothing without a shell or an agent, so the chat button and the double-clicks need no
    // test of their own.
    if (m_props.shell && !m_props.card.agent.isEmpty())
        m_props.shell->openAgent(m_props.card.agent, AgentPageTab::chat);
}

// The buttons are deleted and made again each time, while the tile, the runtime and the place are
// kept and updated. The order of the add() calls is the order on screen.
void AgentCard::rebuildHeader()
{
    auto *strip = static_cast<AgentCardHeaderStrip *>(m_header);
    qDeleteAll(strip->buttons);
    strip->buttons.clear();
    // Both of these were in the list just deleted.
    m_files = nullptr;
    m_menuButton = nullptr;
    // The agent's name is the platform's text, read above the card's asks: drawn by the rule
    // for such texts, it cannot show another text than it holds or a second line.
    const QString name = title();
    strip->title = TextRules::decidingLine(name);
    // The header paints its title itself; the UI probe reads it here.
    strip->setProperty("text", strip->title);
    strip->dot = dot();
    const TileFace face = m_props.content ? TileFace::forChip(m_props.content->state.chip) : TileFace(TileFace::awake);
    if (!strip->tile)
        strip->tile = new AgentTile({ .name = name, .size = tileSize, .face = face }, strip);
    else if (strip->tile->props().name != name || !(strip->tile->props().face == face))
        strip->tile->setProps({ .name = name, .size = tileSize, .face = face });

    // No content means no second line and no buttons; the early return leaves a strip with the
    // tile and the title, and no dot.
    if (!m_props.content) {
        delete strip->runtime;
        delete strip->place;
        strip->runtime = nullptr;
        strip->place = nullptr;
        strip->layOut();
        return;
    }
    const AgentCardContent &content = *m_props.content;
    const RuntimeTag::Props runtime { .type = content.agent.runtimeType, .text = std::nullopt, .size = cardLineSize };
    const PlaceText::Props place { .text = content.state.place,
        .tone = content.state.placeTone,
        .ended = content.state.placeDashed,
        .size = cardLineSize,
        .mono = true,
        .truncates = true };
    if (!strip->runtime) {
        strip->runtime = new RuntimeTag(runtime, strip);
        strip->place = new PlaceText(place, strip);
        // A child made after its parent has been shown stays hidden until it is shown itself.
        strip->runtime->show();
        strip->place->show();
    } else {
        strip->runtime->setProps(runtime);
        strip->place->setProps(place);
    }

    const auto add = [strip](QWidget *button, const QString &identifier) {
        if (!identifier.isEmpty())
            KitIdentity::setIdentifier(*button, identifier);
        button->show();
        strip->buttons.append(button);
    };
    // Makes a button's action. The row is looked up when the button is pressed, in the menu as it
    // is then, and the press does nothing if the row has gone.
    const auto choose = [this](MenuItem::Case value) {
        return [this, value] {
            if (!m_props.content || !m_props.choose)
                return;
            for (const MenuItem &item : m_props.content->menu) {
                if (item.value == value) {
                    m_props.choose(item, std::nullopt);
                    return;
                }
            }
        };
    };
    // Called while the buttons are being built and not kept, so holding the content by reference
    // is enough.
    const auto titleOf = [&content](MenuItem::Case value) {
        for (const MenuItem &item : content.menu) {
            if (item.value == value)
                return item.title();
        }
        return QString();
    };
    // Opening the chat does not depend on the menu, so this button is there whenever there is
    // content.
    add(new CardHeaderButton(
            { .glyph = KitGlyph::chat, .help = ConversationWords::openChat.toString(), .action = [this] { open(); } }, strip),
        u"card-open-chat"_s);
    if (agentCardMenuHas(content.menu, MenuItem::terminal)) {
        add(new CardHeaderButton(
                { .glyph = KitGlyph::terminal, .help = titleOf(MenuItem::terminal), .action = choose(MenuItem::terminal) },
                strip),
            u"card-terminal"_s);
    }
    if (agentCardMenuHas(content.menu, MenuItem::web)) {
        add(new CardHeaderButton(
                { .glyph = KitGlyph::web, .help = titleOf(MenuItem::web), .action = choose(MenuItem::web) }, strip),
            u"card-web"_s);
    }
    // The files row wins when the menu has both rows; either way there is one folder button, under
    // the same identifier.
    if (agentCardMenuHas(content.menu, MenuItem::files)) {
        if (m_props.shell) {
            // The shortcut follows the selection, so cards that are not selected leave it off.
            m_files = new AgentFilesButton(
                { .agent = content.agent.id, .shell = m_props.shell, .shortcut = m_props.selected }, strip);
            add(m_files, u"card-files"_s);
        } else {
            // Nothing to open it with: the folder shows where the button would be, inert.
            auto *inert = new KitIcon({ .glyph = KitGlyph::folder, .size = CardHeaderButton::glyphSize }, strip);
            inert->setFixedSize(CardHeaderButton::side, CardHeaderButton::side);
            QPalette tint = inert->palette();
            tint.setColor(QPalette::WindowText, WorkspaceTheme::secondary());
            inert->setPalette(tint);
            add(inert, QString());
        }
    } else if (agentCardMenuHas(content.menu, MenuItem::browseFiles)) {
        add(new CardHeaderButton({ .glyph = KitGlyph::folder,
                                     .help = titleOf(MenuItem::browseFiles),
                                     .action = choose(MenuItem::browseFiles) },
                strip),
            u"card-files"_s);
    }
    if (!content.menu.isEmpty()) {
        // m_menuOpen is read again here, so a rebuild while the menu is open gives a new button
        // that is still drawn pressed.
        m_menuButton = new KitKebab(
            { .on = m_menuOpen || m_props.menuShown, .label = u"More"_s, .action = [this] { openMenu(); } }, strip);
        add(m_menuButton, u"card-menu"_s);
    }
    strip->layOut();
}

void AgentCard::rebuildBody()
{
    // The chat needs both the content and a store. Exactly one of chat and placeholder remains
    // after this method: each branch deletes the other's widget.
    const bool chat = m_props.content && m_props.store;
    if (chat) {
        delete m_placeholder;
        m_placeholder = nullptr;
        const AgentCardContent &content = *m_props.content;
        // Without a shell to ask, the shared model is used.
        ThisMacModel *thisMac = m_props.shell ? &m_props.shell->thisMac() : &ThisMacModel::shared();
        AgentChatView::Props chatProps { .id = content.agent.id,
            .model = m_props.platform.data(),
            .style = ConversationStyle::card(BoardTools::contentZoom(m_props.card)),
            .store = m_props.store,
            .thisMac = thisMac,
            .failure = std::nullopt,
            .card = AgentChatView::Card {
                .state = content.state, .body = content.body, .act = m_props.act, .open = [this] { open(); } },
            .waiting = m_props.waiting,
            .topInset = 0,
            .now = m_props.now,
            .lastSaved = std::nullopt,
            .listeningSeed = m_props.listeningSeed,
            .micHovered = m_props.micHovered };
        if (!m_chat) {
            AgentChatView::Services services;
            // Passed when the chat is made and not on later updates, which is why setProps()
            // deletes the chat when the dictation changes.
            services.dictation = m_props.dictation;
            m_chat = new AgentChatView(std::move(chatProps), std::move(services), this);
            // A double-click anywhere in the chat that no piece of it takes opens the agent.
            m_chat->installEventFilter(this);
            m_chat->show();
        } else {
            m_chat->setProps(std::move(chatProps));
        }
    } else {
        delete m_chat;
        m_chat = nullptr;
        // An agent card with no content yet is loading; every other card that cannot show a chat
        // gets the second text.
        const QString words = !m_props.content && m_props.card.kind == BoardCard::agentKind
            ? BoardCanvasWords::loading.toString()
            : BoardCanvasWords::newerCard.toString();
        if (!m_placeholder) {
            m_placeholder = new QLabel(this);
            m_placeholder->setTextFormat(Qt::PlainText);
            m_placeholder->setWordWrap(true);
            m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_placeholder->setContentsMargins(
                cardPlaceholderPadding, cardPlaceholderPadding, cardPlaceholderPadding, cardPlaceholderPadding);
            m_placeholder->setFont(WorkspaceFont::font(cardPlaceholderSize));
            m_placeholder->show();
        }
        // Applied at every rebuild and not just at creation, so the label takes the colour the
        // theme gives at that moment.
        QPalette tint = m_placeholder->palette();
        tint.setColor(QPalette::WindowText, WorkspaceTheme::secondary());
        m_placeholder->setPalette(tint);
        m_placeholder->setText(words);
    }
    // A widget made above has no geometry yet and lies on top of the edge layer; this corrects
    // both.
    layOutBody();
}

void AgentCard::applyIdentity()
{
    // Announced by the rule its header draws the name with: a name of many marks read whole
    // would be handed to the accessibility tree, and laid out there, at every change.
    KitIdentity::set(*this, u"board-card"_s,
        m_props.content ? TextRules::decidingLine(m_props.content->agent.name) : m_props.card.kind);
    // The probes are registered again, under the same keys, whenever the card changes.
    CanvasProbe::probe(this, u"card:"_s + m_props.card.agent, rect());
    CanvasProbe::probe(m_header, u"header:"_s + m_props.card.agent, m_header->rect());
}

void AgentCard::layOutBody()
{
    m_header->setGeometry(0, 0, width(), headerHeight);
    // A card shorter than its header gets an empty body: a height of 30 under a header of 44 would
    // give 0, not -14.
    const QRect body(0, headerHeight, width(), std::max(0, height() - headerHeight));
    if (m_chat)
        m_chat->setGeometry(body);
    if (m_placeholder)
        m_placeholder->setGeometry(body);
    m_edge->setGeometry(rect());
    // A chat or placeholder made later than the edge would otherwise cover the border.
    m_edge->raise();
}

void AgentCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutBody();
    // The probes carry the rectangles of the card and the header, so a new size has to be
    // registered.
    applyIdentity();
    if (m_decor->behind && m_decor->proxy == graphicsProxyWidget()) {
        m_decor->behind->resized(size());
        m_decor->over->resized(size());
    }
}

// The card is built before it is put into a scene, so its proxy is not known in the constructor.
// This is therefore called from several events and returns at once when there is no proxy or the
// items already hang on it.
void AgentCard::attachDecor()
{
    QGraphicsProxyWidget *proxy = graphicsProxyWidget();
    if (!proxy || m_decor->proxy == proxy)
        return;
    m_decor->proxy = proxy;
    m_decor->behind = new AgentCardDecorItem(AgentCardDecorItem::Layer::behind, *this, proxy);
    m_decor->over = new AgentCardDecorItem(AgentCardDecorItem::Layer::over, *this, proxy);
    // The items are told the size here because no resize need follow.
    m_decor->behind->resized(size());
    m_decor->over->resized(size());
}

// Brings everything that shows the ringed or selected state up to date. It runs at each animation
// step, so it repaints and rebuilds nothing; the files button gets its own props back with a new
// shortcut value.
void AgentCard::followLooks(bool)
{
    if (m_files)
        m_files->setProps({ .agent = m_files->props().agent, .shell = m_files->props().shell, .shortcut = m_props.selected });
    m_edge->update();
    if (m_decor->behind && m_decor->proxy == graphicsProxyWidget()) {
        m_decor->behind->update();
        m_decor->over->update();
    }
}

bool AgentCard::event(QEvent *event)
{
    // The base class goes first, so on a resize resizeEvent() has already run when the items are
    // attached.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Polish || event->type() == QEvent::Resize)
        attachDecor();
    return handled;
}

bool AgentCard::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a guarded pointer is not read while a child is being destroyed.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_chat) {
        open();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AgentCard::paintEvent(QPaintEvent *)
{
    // Catches a card that got its proxy without one of the events above following.
    attachDecor();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(QRectF(rect()), radius), WorkspaceTheme::surface());
}

void AgentCard::openMenu()
{
    // A second press is ignored from here until the menu has closed.
    if (!m_props.content || m_menuOpen)
        return;
    m_menuOpen = true;
    if (m_menuButton)
        m_menuButton->setProps({ .on = true, .label = u"More"_s, .action = [this] { openMenu(); } });
    // exec() below runs its own event loop, in which the card may be deleted, for instance by the
    // row that was chosen.
    const QPointer<AgentCard> guard(this);
    // On a later turn, so the button is drawn pressed before the menu takes the pointer.
    QTimer::singleShot(0, this, [guard] {
        if (!guard)
            return;
        // A window of its own (see AgentCardMenu::menu), at the pointer: the card is drawn
        // through the canvas's proxy, so its own widgets' screen positions are not where it shows.
        const std::unique_ptr<KitMenuWindow> menu(guard->makeMenu());
        // Blocks until the menu closes. Nothing of the card may be touched after it before the
        // guard has been read again.
        menu->exec(QCursor::pos());
        if (!guard)
            return;
        guard->m_menuOpen = false;
        // The header may have been rebuilt while the menu was open, so the button is read afresh.
        // It stays pressed if the props ask for it.
        if (guard->m_menuButton)
            guard->m_menuButton->setProps({ .on = guard->m_props.menuShown,
                .label = u"More"_s,
                .action = [card = guard.data()] { card->openMenu(); } });
    });
}

void AgentCard::select(bool adding)
{
    BoardModel *board = m_props.board;
    if (!board)
        return;
    board->select(m_props.card.id, adding);
    // The canvas's keys work after a card is clicked while a field had the keyboard.
    if (CanvasKeys::typing(QApplication::focusWidget())) {
        // From the card to its canvas: the proxy, its scene, and then the first of the scene's
        // views that is a CanvasSurface.
        if (QGraphicsProxyWidget *proxy = graphicsProxyWidget(); proxy && proxy->scene()) {
            for (QGraphicsView *view : proxy->scene()->views()) {
                if (auto *canvas = qobject_cast<CanvasSurface *>(view)) {
                    canvas->takeKeys();
                    break;
                }
            }
        }
    }
}

void AgentCard::dragTo(double dx, double dy)
{
    BoardModel *board = m_props.board;
    if (!board)
        return;
    // The first call of a drag records where the cards being dragged started and raises this one;
    // later calls reuse that record.
    if (!m_moveStarts) {
        m_moveStarts = board->dragStarts(m_props.card.id);
        board->bringToFront(m_props.card.id);
    }
    // The offsets count from the press, so they go with the recorded starts. Added to the current
    // position instead, offsets of 5 and then 9 would move a card by 14 and not by 9.
    board->move(*m_moveStarts, dx, dy);
}

void AgentCard::dragEnded()
{
    BoardModel *board = m_props.board;
    QSet<QUuid> moved;
    if (m_moveStarts) {
        // The keys are the cards that moved with this one, so all of them are settled together.
        for (auto it = m_moveStarts->cbegin(); it != m_moveStarts->cend(); ++it)
            moved.insert(it.key());
    } else {
        moved.insert(m_props.card.id);
    }
    // Cleared even without a board; otherwise the next drag would start from the old positions.
    m_moveStarts.reset();
    if (board)
        board->settle(moved);
}

} // namespace quenby
