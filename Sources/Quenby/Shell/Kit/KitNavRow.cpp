/*
 * Draws a sidebar row as a button whose whole look follows from its props. `setProps` is the
 * single way in: it swaps the trailing widget, updates text, font, margins and size policy, then
 * places the trailing widget and repaints. Painting, the title's room and the trailing widget's
 * place all start from `contentFrame`, so they shift together while the row is dragged. Hovering
 * is tracked apart from the props and feeds a fade that `paintEvent` reads as a strength. An
 * accessibility factory, installed with the first row, reports the row as a selectable button.
 */
#include "Shell/Kit/KitNavRow.h"

#include "Design/BlurredShadow.h"
#include "Testing/CanvasProbe.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Support/TextRules.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int navHoverMs = 150;

// A button that carries the selected trait while it is the current page or item.
class NavRowAccessible final : public QAccessibleWidget
{
public:
    explicit NavRowAccessible(KitNavRow *row)
        : QAccessibleWidget(row, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        // The name is the row's title text, so an accessible name set on the widget is not read
        // out here.
        if (kind == QAccessible::Name)
            return static_cast<const KitNavRow *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Read from the props at each query, so the state needs no copy to keep in step.
        state.selected = static_cast<const KitNavRow *>(widget())->props().on;
        return state;
    }
};

QAccessibleInterface *navRowFactory(const QString &className, QObject *object)
{
    // Null leaves the object to other factories. The class name check is what makes the cast below
    // valid.
    if (className != u"quenby::KitNavRow"_s || !object || !object->isWidgetType())
        return nullptr;
    return new NavRowAccessible(static_cast<KitNavRow *>(object));
}

} // namespace

KitNavRow::KitNavRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, navHoverMs))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    // A static local runs its initialiser once, so the factory is not installed again for every
    // row.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(navRowFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_Hover);
    // Clicking a row does not pull the keyboard focus away from where the person is typing.
    setFocusPolicy(Qt::NoFocus);
    setFont(WorkspaceFont::font(13));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may hand the row new props while it runs.
        if (const std::function<void()> action = m_props.action)
            action();
    });
    setProps(std::move(props));
}

KitNavRow::~KitNavRow() = default;

void KitNavRow::setProps(Props props)
{
    // Taken before the move overwrites the props. The row owns its trailing widget: a replaced one
    // is deleted once control is back in the event loop, and the same one handed in again is kept.
    QWidget *oldTrailing = m_props.trailing;
    m_props = std::move(props);
    if (oldTrailing && oldTrailing != m_props.trailing)
        oldTrailing->deleteLater();
    if (m_props.trailing) {
        m_props.trailing->setParent(this);
        // A compact row hides its trailing widget but still owns it.
        m_props.trailing->setVisible(!m_props.compact);
    }
    setText(m_props.title.text());
    QFont font = WorkspaceFont::font(13, m_props.on ? QFont::Medium : QFont::Normal);
    setFont(font);
    // The shadow needs a band around the row only while it is dragged. This comes before
    // `placeTrailing` and `publishProbe`, which measure from the body left inside the band.
    KitOutsetItem::reserve(*this, m_props.dragging ? shadowBand : 0);
    setSizePolicy(m_props.compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
    placeTrailing();
    publishProbe();
    update();
}

void KitNavRow::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

QRect KitNavRow::frameRect() const
{
    return KitOutsetItem::body(*this);
}

QRect KitNavRow::contentFrame() const
{
    // A dragged row is drawn 6 points to the right of its place.
    return frameRect().translated(m_props.dragging ? dragShift : 0, 0);
}

std::optional<QRect> KitNavRow::glyphRect() const
{
    if (!m_props.glyph)
        return std::nullopt;
    const QRect frame = contentFrame();
    return QRect(frame.left() + sidePadding, frame.top() + (frame.height() - glyphSize) / 2, glyphSize, glyphSize);
}

QRect KitNavRow::titleRect() const
{
    const QRect frame = contentFrame();
    int left = frame.left() + sidePadding;
    if (m_props.glyph)
        left += glyphSize + spacing;
    // `QRect::right()` is the last column inside, so 1 is added to get the edge: a frame at 0 with
    // width 200 has `right()` 199 and its edge at 200.
    int right = frame.right() + 1 - sidePadding;
    // The room comes from the size hint, the same measure `placeTrailing` uses, so the title ends
    // before the trailing widget.
    if (m_props.trailing && !m_props.compact)
        right -= m_props.trailing->sizeHint().width() + spacing;
    // The flexible space before the trailing content keeps at least 4 points.
    right -= 4;
    // A row too narrow for its paddings gets a title of width 0, not a negative one.
    return QRect(left, frame.top(), std::max(right - left, 0), frame.height());
}

QColor KitNavRow::textColor() const
{
    // Selected or dragged wins over `dim`, so a dim row turns to full ink while it is either.
    if (m_props.on || m_props.dragging)
        return WorkspaceTheme::ink();
    if (m_props.dim)
        return WorkspaceTheme::text3();
    return WorkspaceTheme::secondary();
}

// Gives the fill at full strength, without the fade that `paintEvent` applies to hovering; a row
// with no fill returns an invalid colour.
QColor KitNavRow::background() const
{
    if (m_props.dragging)
        return WorkspaceTheme::surface();
    if (m_props.on)
        return WorkspaceTheme::selected();
    if (m_hovering)
        return WorkspaceTheme::hover();
    return {};
}

QSize KitNavRow::sizeHint() const
{
    const QMargins band = KitOutsetItem::margins(*this);
    const int width = m_props.compact ? compactWidth : 200;
    return QSize(width, rowHeight).grownBy(band);
}

QSize KitNavRow::minimumSizeHint() const
{
    const QMargins band = KitOutsetItem::margins(*this);
    return QSize(m_props.compact ? compactWidth : sidePadding * 2, rowHeight).grownBy(band);
}

void KitNavRow::placeTrailing()
{
    QWidget *trailing = m_props.trailing;
    if (!trailing)
        return;
    const QRect frame = contentFrame();
    const QSize hint = trailing->sizeHint();
    trailing->setGeometry(QRect(
        QPoint(frame.right() + 1 - sidePadding - hint.width(), frame.top() + (frame.height() - hint.height()) / 2),
        hint));
}

// Runs after new props and after every resize, since both can move the glyph.
void KitNavRow::publishProbe()
{
    if (!m_props.iconProbe || !CanvasProbe::enabled())
        return;
    if (const std::optional<QRect> glyph = glyphRect())
        CanvasProbe::probe(this, *m_props.iconProbe, *glyph);
}

bool KitNavRow::event(QEvent *event)
{
    // Hovering uses the same hit test as clicking, so the row does not light up where a press
    // would miss. The event still goes on to the button.
    if (const std::optional<bool> over = KitHover::over(*event, [this](const QPoint &at) { return hitButton(at); }))
        setHovering(*over);
    return QAbstractButton::event(event);
}

void KitNavRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeTrailing();
    publishProbe();
}

bool KitNavRow::hitButton(const QPoint &position) const
{
    // Tests the centre of the pixel, so position (0, 0) is checked at (0.5, 0.5). The rounded-off
    // corners and the shadow band do not count as the row.
    return KitShape::roundedRect(QRectF(frameRect()), radius).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void KitNavRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect frame = contentFrame();
    const QPainterPath shape = KitShape::roundedRect(QRectF(frame), radius);
    if (m_props.dragging) {
        // Painted before the clip below is set, because the shadow reaches past the frame.
        m_shadow->paint(painter, shape, WorkspaceShadow::pop.color.resolve(), 14, QPointF(0, 6));
        painter.fillPath(shape, WorkspaceTheme::surface());
    } else if (m_props.on) {
        painter.fillPath(shape, WorkspaceTheme::selected());
    } else if (const qreal hover = m_hover->value(); hover > 0) {
        QColor fill = WorkspaceTheme::hover();
        // Scales the theme colour's own alpha: 0.08 at half strength gives 0.04.
        fill.setAlphaF(float(fill.alphaF() * hover));
        painter.fillPath(shape, fill);
    }

    // Whatever reaches past the frame is cut off, so a compact row shows only its glyph.
    painter.setClipRect(frame);
    const QColor color = textColor();
    if (const std::optional<QRect> glyph = glyphRect())
        KitIcon::paint(painter, *m_props.glyph, QRectF(*glyph), glyphSize, color);
    if (!m_props.compact) {
        const QRect title = titleRect();
        painter.setPen(color);
        painter.setFont(font());
        // Elided to the width left by the glyph and trailing widget, so a long title ends in an
        // ellipsis instead of running under them.
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text(), Qt::ElideRight, title.width()));
    }
}

} // namespace quenby
