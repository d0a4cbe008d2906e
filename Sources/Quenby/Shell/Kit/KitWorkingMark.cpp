#include "Shell/Kit/KitWorkingMark.h"

#include "Desktop/DesktopPreferences.h"
#include "Design/LarkwellBrand.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/Clock.h"
#include "Design/WorkspaceTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quenby {

namespace {

// Face colours in face order left, right, top.
constexpr std::array<WorkspaceTheme::Token, 3> workingMarkBase { WorkspaceTheme::Token::podBaseLeft,
    WorkspaceTheme::Token::podBaseRight, WorkspaceTheme::Token::podBaseTop };
struct WorkingMarkHot
{
    WorkspaceTheme::Token start;
    WorkspaceTheme::Token end;
};
constexpr std::array<WorkingMarkHot, 3> workingMarkHot { {
    { WorkspaceTheme::Token::podLeftStart, WorkspaceTheme::Token::podLeftEnd },
    { WorkspaceTheme::Token::podRightStart, WorkspaceTheme::Token::podRightEnd },
    { WorkspaceTheme::Token::podTopStart, WorkspaceTheme::Token::podTopEnd },
} };

// The resting pod that glows in each 0.4 s step of the round: left, right, bottom.
constexpr std::array<int, 3> workingMarkGlowOrder { 1, 0, 2 };
constexpr double workingMarkGlowStep = 0.4;
constexpr double workingMarkBobPeriod = 1.2;
constexpr double workingMarkBobHeight = 8;
constexpr double workingMarkGlowOpacity = 0.45;
// The highest point of the pods at rest (the top pod's peak).
constexpr double workingMarkPodsTop = -60.4;

// 2001-01-01T00:00:00Z in milliseconds since 1970.
constexpr qint64 workingMarkReferenceDateMs = 978'307'200'000;

// A time the arithmetic can use: the clock is counted from 2001 and still times are never
// negative, but nothing here may fail on a wrong clock or a bad still time.
double workingMarkUsableTime(double t)
{
    return std::isfinite(t) ? t : 0.0;
}

QPolygonF workingMarkFace(const LarkwellBrand::PodFace &face, double dy)
{
    QPolygonF polygon;
    for (const QPointF &point : face.points)
        polygon << point + QPointF(0, dy);
    return polygon;
}

} // namespace

KitWorkingMark::KitWorkingMark(Props props, std::shared_ptr<const Clock> clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(std::move(clock))
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitDecoration::hide(*this);
    m_timer->setInterval(frameInterval);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Motion can be pinned off between frames; the next frame is then the still one.
        refreshTimer();
        update();
    });
    connect(&DesktopPreferences::shared(), &DesktopPreferences::reduceMotionChanged, this, [this] {
        refreshTimer();
        update();
    });
    setProps(std::move(props));
}

KitWorkingMark::~KitWorkingMark() = default;

void KitWorkingMark::setProps(Props props)
{
    m_props = std::move(props);
    // At the top of its bob the lifted pod rises 3 units above the drawing box (its margin is
    // 5, the lift 8): a band round the frame keeps its peak from being cut off, while layouts
    // still see the frame alone.
    const QRectF box = LarkwellBrand::podsBox;
    const double overflow = std::max(workingMarkBobHeight - (workingMarkPodsTop - box.top()), 0.0);
    KitOutsetItem::reserve(*this, int(std::ceil(overflow * m_props.size / box.width())));
    updateGeometry();
    refreshTimer();
    update();
}

QSizeF KitWorkingMark::frameSize(qreal size)
{
    const QRectF box = LarkwellBrand::podsBox;
    return QSizeF(size, size * box.height() / box.width());
}

QSize KitWorkingMark::sizeHint() const
{
    const QSizeF frame = frameSize(m_props.size);
    const int band = KitOutsetItem::band(*this);
    return QSize(int(std::ceil(frame.width())), int(std::ceil(frame.height()))) + QSize(2 * band, 2 * band);
}

QSize KitWorkingMark::minimumSizeHint() const
{
    return sizeHint();
}

double KitWorkingMark::time() const
{
    if (m_props.still)
        return *m_props.still;
    if (!KitMotion::allowed() || !m_clock)
        return 0;
    return secondsSinceReferenceDate(*m_clock);
}

bool KitWorkingMark::animating() const
{
    return m_timer->isActive();
}

double KitWorkingMark::secondsSinceReferenceDate(const Clock &clock)
{
    return double(clock.now().toMSecsSinceEpoch() - workingMarkReferenceDateMs) / 1000.0;
}

int KitWorkingMark::glowingPod(double t)
{
    // Whole steps taken modulo the round in floating point: a far-off time cannot overflow an
    // integer, and a negative one still picks a pod.
    double step
        = std::fmod(std::floor(workingMarkUsableTime(t) / workingMarkGlowStep), double(workingMarkGlowOrder.size()));
    if (step < 0)
        step += double(workingMarkGlowOrder.size());
    return workingMarkGlowOrder[std::size_t(step) % workingMarkGlowOrder.size()];
}

double KitWorkingMark::lift(double t)
{
    const double phase = 2 * std::numbers::pi * workingMarkUsableTime(t) / workingMarkBobPeriod;
    return -workingMarkBobHeight * (0.5 - 0.5 * std::cos(phase));
}

void KitWorkingMark::mark(QPainter &painter, const QRectF &canvas, double t)
{
    const QList<LarkwellBrand::PodFace> &faces = LarkwellBrand::podFaces();
    if (canvas.isEmpty() || faces.size() < 12)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setTransform(LarkwellBrand::podsFit(canvas), true);

    // The three resting pods are brand pods 1, 2 and 3 (right, left, bottom).
    const int glowing = glowingPod(t);
    for (int pod = 0; pod < 3; ++pod) {
        for (int k = 0; k < 3; ++k) {
            const QPolygonF face = workingMarkFace(faces[(pod + 1) * 3 + k], 0);
            painter.setBrush(WorkspaceTheme::color(workingMarkBase[std::size_t(k)]));
            painter.drawPolygon(face, Qt::WindingFill);
            if (pod == glowing) {
                QColor glow = WorkspaceTheme::color(workingMarkHot[std::size_t(k)].start);
                glow.setAlphaF(glow.alphaF() * float(workingMarkGlowOpacity));
                painter.setBrush(glow);
                painter.drawPolygon(face, Qt::WindingFill);
            }
        }
    }

    // The lifted pod, brand pod 0, last and over the others.
    const double dy = lift(t);
    for (int k = 0; k < 3; ++k) {
        const QPolygonF face = workingMarkFace(faces[k], dy);
        const QRectF bounds = face.boundingRect();
        // Side faces shade top to bottom; the top face along its diagonal.
        QLinearGradient gradient(bounds.topLeft(), k == 2 ? bounds.bottomRight() : bounds.bottomLeft());
        gradient.setColorAt(0, WorkspaceTheme::color(workingMarkHot[std::size_t(k)].start));
        gradient.setColorAt(1, WorkspaceTheme::color(workingMarkHot[std::size_t(k)].end));
        painter.setBrush(gradient);
        painter.drawPolygon(face, Qt::WindingFill);
    }
    painter.restore();
}

void KitWorkingMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    mark(painter, QRectF(KitOutsetItem::body(*this)), time());
}

void KitWorkingMark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshTimer();
}

void KitWorkingMark::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    refreshTimer();
}

void KitWorkingMark::refreshTimer()
{
    const bool run = isVisible() && !m_props.still && KitMotion::allowed();
    if (run && !m_timer->isActive())
        m_timer->start();
    else if (!run)
        m_timer->stop();
}

} // namespace quenby
