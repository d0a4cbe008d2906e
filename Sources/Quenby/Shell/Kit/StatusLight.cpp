/*
 * Draws and runs a round button with an icon and a tone dot, and presents it to assistive
 * technology. A new tone in setProps starts moveDot, which runs m_dotShare from 0 to 1 along a
 * spring, while painting blends from m_dotFrom to the tone in m_props by that share. Hover goes
 * its own way: event tests the pointer against the circle, setHovering records it and starts the
 * fade, and paintEvent reads the fade. m_props must hold the new tone before moveDot runs, because
 * painting and the end of the move read the target there.
 */
#include "Shell/Kit/StatusLight.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSpring.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Kit/ToneDot.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int lightHoverMs = 150;
// A change of tone moves on a spring of its own, a touch softer than the kit's.
constexpr KitSpring::Spring lightToneSpring { .response = 0.3, .dampingFraction = 0.8 };
// A dot that goes scales down to almost nothing at its centre, never to zero.
constexpr qreal lightLeastScale = 0.00001;

// Reads the light's props at each request, so it holds no copy that could go stale.
class StatusLightAccessible final : public QAccessibleWidget
{
public:
    explicit StatusLightAccessible(StatusLight *light)
        : QAccessibleWidget(light, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const StatusLight::Props &props = static_cast<const StatusLight *>(widget())->props();
        if (kind == QAccessible::Name)
            return props.help;
        if (kind == QAccessible::Value)
            return props.value;
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString &name) override
    {
        // Goes through click(), so a press from assistive technology emits clicked and runs the
        // action just as the mouse does.
        if (name == pressAction())
            static_cast<StatusLight *>(widget())->click();
    }
};

QAccessibleInterface *statusLightFactory(const QString &className, QObject *object)
{
    // The name must match the class name with its namespace, as Qt's meta-object gives it. Null
    // leaves other objects to the other factories.
    if (className != u"quenby::StatusLight"_s || !object || !object->isWidgetType())
        return nullptr;
    return new StatusLightAccessible(static_cast<StatusLight *>(object));
}

// The dot's size at rest for a tone: 0 for none, 1 otherwise.
qreal lightPresence(ThisMacTone tone)
{
    return tone == ThisMacTone::none ? 0 : 1;
}

} // namespace

StatusLight::StatusLight(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, lightHoverMs))
{
    // A static local, so the factory is installed once, with the first light, and not again for
    // each one.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(statusLightFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may hand the light new props while it runs.
        if (const std::function<void()> action = m_props.action)
            action();
    });
    m_props = std::move(props);
    // From and to are the same tone and the share starts at 1, so the first paint shows the dot
    // settled, without a move.
    m_dotFrom = m_props.tone;
    applyProps();
}

// Defined here because KitFade is only declared in the header, and unique_ptr needs the complete
// type to delete it.
StatusLight::~StatusLight() = default;

void StatusLight::setProps(Props props)
{
    // Kept before the props are replaced, as the move needs both tones.
    const ThisMacTone before = m_props.tone;
    m_props = std::move(props);
    if (before != m_props.tone)
        moveDot(before, m_props.tone);
    applyProps();
}

void StatusLight::applyProps()
{
    setToolTip(m_props.help);
    setAccessibleName(m_props.help);
    update();
}

// Starts the dot's move to a new tone, replacing a move under way. If a dot coming in from none is
// at share 0.3 when the tone changes again, the new move starts from none; at 0.7 it starts from
// the tone that was arriving.
void StatusLight::moveDot(ThisMacTone from, ThisMacTone to)
{
    // A change in the middle of a move starts from the tone on show most.
    m_dotFrom = m_dotShare < 0.5 ? m_dotFrom : from;
    if (m_dotMotion) {
        // Stopping early does not emit finished, so the handler below does not run for a replaced
        // move and the cleanup is done here.
        m_dotMotion->stop();
        m_dotMotion->deleteLater();
        m_dotMotion = nullptr;
    }
    const int ms = KitMotion::duration(KitSpring::settleMs(lightToneSpring));
    // With no time to run, nobody to see it or nowhere to go, the dot settles at once.
    if (ms == 0 || !isVisible() || m_dotFrom == to) {
        m_dotFrom = to;
        m_dotShare = 1;
        update();
        return;
    }
    m_dotShare = 0;
    m_dotMotion = new QVariantAnimation(this);
    m_dotMotion->setStartValue(0.0);
    m_dotMotion->setEndValue(1.0);
    m_dotMotion->setDuration(ms);
    // The value runs evenly from 0 to 1, so value × ms / 1000 is the time elapsed in seconds: 0.5
    // of 400 ms is 0.2 s. The spring gives the share for that time and may pass 1.
    connect(m_dotMotion, &QVariantAnimation::valueChanged, this, [this, ms](const QVariant &value) {
        m_dotShare = KitSpring::progress(value.toReal() * ms / 1000.0, lightToneSpring);
        update();
    });
    connect(m_dotMotion, &QVariantAnimation::finished, this, [this] {
        m_dotFrom = m_props.tone;
        // Set to exactly 1, since the spring's last step may lie slightly off it.
        m_dotShare = 1;
        // Deleted later, because this handler runs inside the animation's own signal.
        m_dotMotion->deleteLater();
        m_dotMotion = nullptr;
        update();
    });
    m_dotMotion->start();
}

void StatusLight::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

QColor StatusLight::iconColor() const
{
    return m_props.on || m_hovering ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
}

QColor StatusLight::background() const
{
    if (m_props.on)
        return WorkspaceTheme::selected();
    if (m_hovering)
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

// The centre lies 5 + 10 / 2 = 10 from the top and from the trailing edge: (20, 10) left to right,
// (10, 10) right to left.
QPointF StatusLight::dotCentre() const
{
    const qreal fromEdge = dotInset + dotFrame / 2;
    const qreal x = layoutDirection() == Qt::RightToLeft ? fromEdge : side - fromEdge;
    return QPointF(x, fromEdge);
}

qreal StatusLight::dotPresence() const
{
    // Clamped because it serves as an opacity, which must stay within 0 and 1 while the spring
    // overshoots.
    return std::clamp(dotScale(), 0.0, 1.0);
}

qreal StatusLight::dotScale() const
{
    // Unclamped, so a dot coming in swells a hair past its size as the spring overshoots.
    const qreal from = lightPresence(m_dotFrom);
    const qreal to = lightPresence(m_props.tone);
    // Coming from none this is the share itself, going to none 1 less the share, and between two
    // tones a steady 1, so only the colour moves.
    return from + (to - from) * dotShare();
}

qreal StatusLight::dotShare() const
{
    // Motion switched off half-way shows where the dot is going.
    return KitMotion::allowed() ? m_dotShare : 1;
}

QSize StatusLight::sizeHint() const
{
    return QSize(side, side);
}

bool StatusLight::hitButton(const QPoint &position) const
{
    const QPointF centre(side / 2.0, side / 2.0);
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - centre;
    return QPointF::dotProduct(offset, offset) <= (side / 2.0) * (side / 2.0);
}

bool StatusLight::event(QEvent *event)
{
    // An event that says nothing about hover gives no value and leaves the state alone. Each event
    // still goes on to the base class, which handles presses and keys.
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        setHovering(*over);
    return QAbstractButton::event(event);
}

void StatusLight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, side, side);
    const qreal hover = m_hover->value();

    // The selected fill wins over the hover fill.
    const QColor fill = m_props.on ? WorkspaceTheme::selected() : KitColor::faded(WorkspaceTheme::hover(), hover);
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(box);
    }

    const QColor icon = KitColor::mix(WorkspaceTheme::secondary(), WorkspaceTheme::ink(), m_props.on ? 1.0 : hover);
    if (m_props.glyph) {
        KitIcon::paint(painter, *m_props.glyph, box, glyphSize, icon);
    } else if (m_props.symbol) {
        const QRectF symbolBox(box.center() - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize));
        SymbolImage::paint(painter, *m_props.symbol, symbolBox, icon);
    }

    const qreal presence = dotPresence();
    // A dot that is gone, or that the spring has carried below zero on its way out, is skipped
    // altogether.
    if (presence > 0) {
        // Between two tones the colour moves over; coming or going, the one tone there is.
        const ThisMacTone shownFrom = m_dotFrom == ThisMacTone::none ? m_props.tone : m_dotFrom;
        const ThisMacTone shownTo = m_props.tone == ThisMacTone::none ? m_dotFrom : m_props.tone;
        const QColor dot
            = KitColor::mix(ToneDot::color(shownFrom), ToneDot::color(shownTo), std::clamp(dotShare(), 0.0, 1.0));
        const qreal scale = std::max(lightLeastScale, dotScale());
        painter.save();
        painter.setOpacity(presence);
        painter.translate(dotCentre());
        painter.scale(scale, scale);
        // The ring is the window's ground around the dot, so the dot stands clear of the icon.
        painter.setPen(QPen(WorkspaceTheme::background(), ringWidth));
        painter.setBrush(dot);
        // The stroke's centre line is at 3.5 + 0.75 = 4.25, so the ring covers 3.5 to 5 from the
        // centre and fills the 10-point frame.
        const qreal ringRadius = dotSize / 2 + ringWidth / 2;
        painter.drawEllipse(QPointF(), ringRadius, ringRadius);
        painter.setPen(Qt::NoPen);
        // Drawn again without a pen, so the dot's edge lies over the ring's inner edge.
        painter.drawEllipse(QPointF(), dotSize / 2, dotSize / 2);
        // Drops the dot's opacity, shift and scale before the focus ring is drawn.
        painter.restore();
    }

    if (hasFocus()) {
        painter.setPen(QPen(KitButtonStyle::ringColor(), KitButtonStyle::ringWidth));
        painter.setBrush(Qt::NoBrush);
        // Half the stroke's width inwards keeps the whole focus ring inside the widget.
        const qreal inset = KitButtonStyle::ringWidth / 2;
        painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace quenby
