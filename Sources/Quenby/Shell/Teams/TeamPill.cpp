/*
 * Shows a team as a capsule with a mark, a name, a member count, an optional pending dot and a
 * menu button, and tells a click on it from a drag. layout() is the single source of geometry:
 * painting, the size hint, the button's place and the tool tip's hit area all come from it, and it
 * depends on the props and fonts alone. A change of props therefore has to store them first, then
 * move the button and resize. Mouse handling keeps the press point and a drag flag between events,
 * and ends in either dragEnded or choose.
 */
#include "Shell/Teams/TeamPill.h"

#include "Support/TextRules.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QFont pillNameFont()
{
    return WorkspaceFont::font(12.5, QFont::DemiBold);
}

QFont pillCountFont()
{
    return WorkspaceFont::font(11.5);
}

// The ••• square: the pill paints the rest, this takes the menu's clicks, keys and name.
class PillMenuButton final : public QAbstractButton
{
public:
    explicit PillMenuButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setAccessibleName(u"Team menu"_s);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
    }

    [[nodiscard]] QSize sizeHint() const override { return QSize(int(TeamPill::menuSide), int(TeamPill::menuSide)); }

protected:
    bool event(QEvent *event) override
    {
        // Repaints only when the hover state really flips. The event still goes on to
        // QAbstractButton, which needs it for clicks and keys.
        if (const std::optional<bool> over
            = KitHover::over(*event, [this](const QPoint &p) { return rect().contains(p); });
            over && *over != m_hover) {
            m_hover = *over;
            update();
        }
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        // At rest nothing is drawn, and the pill's own dots show through. The wash would cover
        // them, so the button repaints the glyph on top of it; the focus ring alone leaves them
        // visible.
        if (!m_hover && !isDown() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // The kit's ••• hover: a soft round wash under the dots.
        if (m_hover || isDown()) {
            painter.fillPath(KitShape::capsule(box), isDown() ? WorkspaceTheme::pressed() : WorkspaceTheme::hover());
            KitIcon::paint(painter, KitGlyph::more, box, TeamPill::glyphSize, WorkspaceTheme::ink());
        }
        if (hasFocus())
            KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::focus(), 1.5);
    }

private:
    bool m_hover = false;
};

// The run's name comes from the platform: drawn by the rule for texts from elsewhere, so a name
// of many marks neither stalls the pill's layout nor draws far outside it.
TeamPill::Props pillShown(TeamPill::Props props)
{
    props.name = TextRules::decidingLine(props.name);
    return props;
}

} // namespace

TeamPill::TeamPill(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(pillShown(std::move(props)))
{
    KitIdentity::setIdentifier(*this, u"board-team-pill"_s);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::OpenHandCursor);
    setToolTip(tip.toString());
    KitAccessibility::button(*this, "press");
    m_menu = new PillMenuButton(this);
    // The callback is read from m_props at the click, so one replaced by setProps() takes effect
    // without connecting again.
    connect(m_menu, &QAbstractButton::clicked, this, [this] {
        if (m_props.menu)
            m_props.menu();
    });
    // Needs m_menu to exist, since it also places the button.
    relabel();
    resize(sizeHint());
}

TeamPill::~TeamPill() = default;

void TeamPill::setProps(Props props)
{
    props = pillShown(std::move(props));
    // Both names have been through pillShown(), so like is compared with like. Callbacks are left
    // out: they are still replaced below, but a change in them alone costs no relayout or repaint.
    const bool looks = props.name != m_props.name || props.count != m_props.count || props.colour != m_props.colour
        || props.pending != m_props.pending;
    m_props = std::move(props);
    if (!looks)
        return;
    m_face.reset();
    relabel();
    updateGeometry();
    resize(sizeHint());
    update();
}

void TeamPill::relabel()
{
    setAccessibleName(m_props.name + u", "_s + QString::number(m_props.count) + u" members"_s);
    m_menu->setGeometry(layout().menu.toRect());
}

QString TeamPill::countText() const
{
    return u"\u00B7 "_s + QString::number(m_props.count);
}

// Walks x from left to right, adding each part's width and the spacing, with all parts centred on
// one middle line. Text widths are rounded up, so an advance of 70.2 takes 71 and the name is not
// cut. Without pending changes the dot stays a null rectangle and takes no room.
TeamPill::Layout TeamPill::layout() const
{
    const QFontMetricsF nameMetrics(pillNameFont());
    const QFontMetricsF countMetrics(pillCountFont());
    const qreal markWidth = m_props.colour ? markSide : glyphSize;
    const qreal rowHeight = std::max({ menuSide, nameMetrics.height(), countMetrics.height() });
    const qreal height = std::ceil(vertical + rowHeight + vertical);
    const qreal middle = height / 2;
    Layout out;
    qreal x = leading;
    out.mark = QRectF(x, middle - markWidth / 2, markWidth, markWidth);
    x += markWidth + spacing;
    const qreal nameWidth = std::ceil(nameMetrics.horizontalAdvance(m_props.name));
    out.name = QRectF(x, middle - nameMetrics.height() / 2, nameWidth, nameMetrics.height());
    x += nameWidth + spacing;
    const qreal countWidth = std::ceil(countMetrics.horizontalAdvance(countText()));
    out.count = QRectF(x, middle - countMetrics.height() / 2, countWidth, countMetrics.height());
    x += countWidth;
    if (m_props.pending) {
        x += spacing;
        out.dot = QRectF(x, middle - dotSide / 2, dotSide, dotSide);
        x += dotSide;
    }
    x += spacing;
    out.menu = QRectF(x, middle - menuSide / 2, menuSide, menuSide);
    x += menuSide + trailing;
    // Rounded up here because toSize() in sizeHint() rounds to the nearest: a width of 180.3 would
    // become 180 there and lose part of the trailing space.
    out.size = QSizeF(std::ceil(x), height);
    return out;
}

QRectF TeamPill::markArea() const
{
    return layout().mark;
}

QRectF TeamPill::dotArea() const
{
    return layout().dot;
}

QSize TeamPill::sizeHint() const
{
    return layout().size.toSize();
}

bool TeamPill::event(QEvent *event)
{
    // Over the pending dot the tool tip is the waiting changes', elsewhere the pill's own.
    if (event->type() == QEvent::ToolTip && m_props.pending) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // The hit area reaches 3 beyond the dot on each side, as the dot is a small target.
        // Returning true keeps the pill's own tip from showing, even when the pending text is
        // empty.
        if (layout().dot.adjusted(-3, -3, 3, 3).contains(help->pos())) {
            if (m_props.pending->isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), *m_props.pending, this);
            return true;
        }
    }
    return QWidget::event(event);
}

void TeamPill::paintEvent(QPaintEvent *)
{
    m_face.paint(*this, [this](QPainter &face) { paintFace(face); });
}

void TeamPill::paintFace(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Layout at = layout();
    const QRectF box = QRectF(rect());
    painter.fillPath(KitShape::capsule(box), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::line(), 1);

    const QList<QColor> palette = WorkspaceTheme::teamAuras();
    // A colour index outside the palette falls back to the teams glyph, as does having no colour.
    if (m_props.colour && *m_props.colour >= 0 && *m_props.colour < palette.size()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette[*m_props.colour]);
        painter.drawEllipse(at.mark);
    } else {
        KitIcon::paint(painter, KitGlyph::teams, at.mark, glyphSize, WorkspaceTheme::ink());
    }
    painter.setFont(pillNameFont());
    painter.setPen(WorkspaceTheme::ink());
    painter.drawText(at.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_props.name);
    painter.setFont(pillCountFont());
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(at.count, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, countText());
    if (m_props.pending) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkspaceTheme::warnDot());
        painter.drawEllipse(at.dot);
    }
    // The dots of the menu button at rest; the button draws them itself only over its wash.
    KitIcon::paint(painter, KitGlyph::more, at.menu, glyphSize, WorkspaceTheme::ink());
}

void TeamPill::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Kept in global coordinates, so the distance stays right even if the pill itself moves during
    // the drag.
    m_pressed = event->globalPosition();
    m_dragging = false;
    event->accept();
}

void TeamPill::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF total = event->globalPosition() - *m_pressed;
    // The threshold counts only until the drag starts; coming back near the press point afterwards
    // does not turn it into a click. A move of (3, 4) measures 5. `total` is always taken from the
    // press point, so the first drag call already includes the distance covered before the
    // threshold.
    if (!m_dragging && std::hypot(total.x(), total.y()) < dragMinimum)
        return;
    if (!m_dragging) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_props.drag)
        m_props.drag(total);
    event->accept();
}

void TeamPill::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The flag is copied and the state reset before any callback runs, so the next press starts
    // afresh. Releasing another button in mid-drag was passed on above and leaves the drag going.
    const bool dragged = m_dragging;
    m_pressed.reset();
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
    // The callbacks may take the pill away: nothing of it is touched after them.
    if (dragged) {
        if (m_props.dragEnded)
            m_props.dragEnded();
    } else {
        press();
    }
}

void TeamPill::press()
{
    if (m_props.choose)
        m_props.choose();
}

} // namespace quenby
