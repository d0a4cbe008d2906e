/*
 * Paints, sizes and announces a pill button from its props and two fades, one for the pointer and
 * one for the selected state. setProps stores the props, retargets the selected fade and asks for
 * a new layout and repaint; hover events pass through hitButton and setHovering to the other fade.
 * The size hint, the piece rectangles and the painting share one row calculation, so they agree on
 * where a piece lies. A click runs the action held in the props, and the accessible interface
 * reads those same props from the live button.
 */
#include "Shell/TopBarAction.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitFocusVisible.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/ToneDot.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int actionHoverMs = 150;
constexpr int actionOnMs = 180;

// A button named by its title that carries the selected trait while its page is open.
class TopBarActionAccessible final : public QAccessibleWidget
{
public:
    explicit TopBarActionAccessible(TopBarAction *action)
        : QAccessibleWidget(action, QAccessible::Button)
    { }

    // Read from the props when asked, so a title changed by setProps needs no second update here.
    // Other kinds of text keep Qt's answers.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return topBarAction()->props().title;
        return QAccessibleWidget::text(kind);
    }

    // Selectable is set even while the page is closed, so that "not selected" differs from a
    // control that has no selection at all.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = topBarAction()->props().on;
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }

    // click() emits the same signal as the mouse does, so the props' action runs the same way, and
    // a disabled button does nothing.
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            topBarAction()->click();
    }

private:
    [[nodiscard]] TopBarAction *topBarAction() const { return static_cast<TopBarAction *>(widget()); }
};

// Qt passes the meta-object's class name, namespace included, so this string must change together
// with the class or its namespace. Null leaves the object to other factories.
QAccessibleInterface *topBarActionFactory(const QString &className, QObject *object)
{
    if (className != u"quenby::TopBarAction"_s || !object || !object->isWidgetType())
        return nullptr;
    return new TopBarActionAccessible(static_cast<TopBarAction *>(object));
}

} // namespace

TopBarAction::TopBarAction(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, actionHoverMs))
    , m_on(std::make_unique<KitFade>(*this, actionOnMs))
{
    // A static local is initialised once per process, so further buttons do not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(topBarActionFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_Hover);
    // Tab reaches the button, while a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may hand the button new props while it runs.
        if (const std::function<void()> action = m_props.action)
            action();
    });
    setProps(std::move(props));
}

TopBarAction::~TopBarAction() = default;

// The props are stored first because titleFont reads them. The width depends on the title, its
// weight, `named` and the dot, hence the new geometry as well as the repaint.
void TopBarAction::setProps(Props props)
{
    m_props = std::move(props);
    m_on->set(m_props.on);
    setText(m_props.title);
    setFont(titleFont());
    setToolTip(m_props.named ? QString() : m_props.title);
    setAccessibleName(m_props.title);
    updateGeometry();
    update();
}

// Repeated pointer events with the same answer end here, without touching the fade or repainting.
void TopBarAction::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

QFont TopBarAction::titleFont() const
{
    return WorkspaceFont::font(fontSize, m_props.on ? QFont::Medium : QFont::Normal);
}

QColor TopBarAction::iconColor() const
{
    return m_props.on ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
}

QColor TopBarAction::background() const
{
    if (m_props.on)
        return WorkspaceTheme::selected();
    if (m_hovering)
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

// Measured in the font that paintEvent draws with. That font is medium while on, so switching the
// state can change the width of the pill.
qreal TopBarAction::titleWidth() const
{
    return m_props.named ? QFontMetricsF(titleFont()).horizontalAdvance(m_props.title) : 0;
}

namespace {

// The row's pieces from the leading end, before any mirroring.
struct TopBarActionRow
{
    QRectF icon;
    QRectF title;
    QRectF dot;
    qreal width = 0;
};

// Walks x from the leading padding over each shown piece. A named pill with a title 40 wide and a
// dot has its icon at 10 to 25, title at 31 to 71, dot at 77 to 83, and a width of 93. With
// neither name nor dot it is 8 + 15 + 8 = 31 wide. Pieces not shown keep an empty rectangle.
TopBarActionRow topBarActionRow(const TopBarAction::Props &props, qreal titleWidth)
{
    const qreal padding = props.named ? TopBarAction::namedPadding : TopBarAction::iconPadding;
    const qreal middle = TopBarAction::height / 2.0;
    TopBarActionRow row;
    qreal x = padding;
    row.icon = QRectF(x, middle - TopBarAction::glyphSize / 2, TopBarAction::glyphSize, TopBarAction::glyphSize);
    x += TopBarAction::glyphSize;
    if (props.named) {
        x += TopBarAction::spacing;
        row.title = QRectF(x, 0, titleWidth, TopBarAction::height);
        x += titleWidth;
    }
    if (props.dot) {
        x += TopBarAction::spacing;
        row.dot = QRectF(x, middle - TopBarAction::dotSize / 2, TopBarAction::dotSize, TopBarAction::dotSize);
        x += TopBarAction::dotSize;
    }
    row.width = x + padding;
    return row;
}

} // namespace

QRectF TopBarAction::iconRect() const
{
    return placed(topBarActionRow(m_props, titleWidth()).icon);
}

QRectF TopBarAction::titleRect() const
{
    return placed(topBarActionRow(m_props, titleWidth()).title);
}

QRectF TopBarAction::dotRect() const
{
    return placed(topBarActionRow(m_props, titleWidth()).dot);
}

// In a pill 93 wide an icon at 10 to 25 moves to 68 to 83. An empty rectangle stays as it is, so a
// piece that is not shown still reads as empty.
QRectF TopBarAction::placed(const QRectF &leading) const
{
    if (leading.isEmpty() || layoutDirection() != Qt::RightToLeft)
        return leading;
    return QRectF(width() - leading.right(), leading.top(), leading.width(), leading.height());
}

QVariantAnimation *TopBarAction::highlightMotion() const
{
    return m_on->running();
}

// Rounded up to whole pixels: a row of 92.3 gives 93, where rounding down would cut the last
// letter's room.
QSize TopBarAction::sizeHint() const
{
    // The whole title always: the pill grows with it and is never offered less.
    return QSize(int(std::ceil(topBarActionRow(m_props, titleWidth()).width)), height);
}

// The half pixel tests the middle of the pixel under the pointer. The corners outside the capsule
// are neither pressed nor hovered, as event asks this method too.
bool TopBarAction::hitButton(const QPoint &position) const
{
    return KitShape::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

// No value means the event says nothing about hovering, so the state stays. The base class gets
// the event in both cases, since presses and focus depend on it.
bool TopBarAction::event(QEvent *event)
{
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        setHovering(*over);
    return QAbstractButton::event(event);
}

void TopBarAction::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal on = m_on->value();

    // The selected fill eases over the hover fill, so it wins while both are there.
    const QColor fill
        = KitColor::mix(KitColor::faded(WorkspaceTheme::hover(), m_hover->value()), WorkspaceTheme::selected(), on);
    // At rest and off, both fills are clear and the path is skipped.
    if (fill.alpha() > 0)
        painter.fillPath(KitShape::capsule(box), fill);

    // Mixed by the same progress as the fill, so icon and highlight change together; iconColor
    // gives only the settled ends of this mix.
    KitIcon::paint(painter, m_props.glyph, iconRect(), glyphSize,
        KitColor::mix(WorkspaceTheme::secondary(), WorkspaceTheme::ink(), on));
    if (m_props.named) {
        painter.setFont(titleFont());
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_props.title);
    }
    if (m_props.dot)
        ToneDot::paint(painter, *m_props.dot, dotRect().center(), dotSize);

    // Drawn last so that nothing covers the ring. Half the height as radius makes it follow the
    // capsule.
    if (KitFocusVisible::shows(*this))
        KitShape::strokeInside(painter, box, box.height() / 2, KitButtonStyle::ringColor(), KitButtonStyle::ringWidth);
}

} // namespace quenby
