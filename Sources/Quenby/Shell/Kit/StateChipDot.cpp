/*
 * Turns a chip into a small drawing recipe and paints it. dotMark picks the parts (halo, disc,
 * half disc, ring) and their colours, and the static paint draws those present from back to front.
 * The widget's own paintEvent goes through the same paint, so a dot looks alike alone or inside
 * another widget's painting.
 */
#include "Shell/Kit/StateChipDot.h"

#include "Shell/Kit/HalfDisc.h"
#include "Shell/Kit/KitDecoration.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <optional>

namespace quenby {
namespace {

// The ring's centre line is the circle 5.75 across; its length is the unit of the dashes.
constexpr qreal dotRingLength = std::numbers::pi * (StateChipDot::markSize - StateChipDot::ringWidth);

struct DotRing
{
    QColor color;
    qreal dash = 0; // 0: a solid ring
    qreal gap = 0;
    qreal phase = 0;
    bool roundCaps = false;
};

// The parts of one dot; those left unset are not drawn. The half disc has no colour of its own, so
// it needs a ring to show.
struct DotMark
{
    std::optional<QColor> disc;
    bool halfDisc = false; // a filled left half in the ring's colour
    std::optional<DotRing> ring;
    bool halo = false; // the accentRing disc behind the mark
};

DotMark dotMark(BoardCardChip chip)
{
    namespace Theme = WorkspaceTheme;
    // The ring is π × 5.75 ≈ 18.06 long, so a sixth is about 3.01.
    const qreal sixth = dotRingLength / 6;
    switch (chip) {
    case BoardCardChip::running:
        return { .disc = Theme::coral(), .halo = true };
    case BoardCardChip::user:
        return { .disc = Theme::surface(), .ring = DotRing { Theme::coral() }, .halo = true };
    case BoardCardChip::moving:
        return { .halfDisc = true, .ring = DotRing { Theme::coral() } };
    case BoardCardChip::asleep:
        // Dash and gap add up to one sixth (0.68 + 0.32), so exactly six dashes fit round the ring
        // with no seam. The phase of 0.34 is half a dash, which puts the middle of a dash at three
        // o'clock.
        return { .ring = DotRing { Theme::ink(), 0.68 * sixth, 0.32 * sixth, 0.34 * sixth } };
    case BoardCardChip::paused:
        return { .disc = Theme::surface(), .ring = DotRing { Theme::warnDot() } };
    case BoardCardChip::starting:
        // A dash of 0.1 with round caps shows as a dot: the caps add half the ring's width at each
        // end, 0.1 + 1.25 = 1.35 long.
        return { .ring = DotRing { Theme::coral(), 0.1, 2.2, 0, true } };
    case BoardCardChip::failed:
        return { .disc = Theme::bad() };
    case BoardCardChip::archived: {
        QColor dots = Theme::text3();
        // Scales the alpha the theme colour already has, rather than replacing it.
        dots.setAlphaF(dots.alphaF() * 0.75f);
        return { .ring = DotRing { dots, 0.1, dotRingLength / 8, 0, true } };
    }
    case BoardCardChip::ended:
        return { .disc = Theme::text3() };
    case BoardCardChip::idle:
        break;
    }
    // Idle ends here, as would a value outside the cases above.
    return { .disc = Theme::surface(), .ring = DotRing { Theme::ink() } };
}

// The circle through the ring's centre line, starting at three o'clock and running clockwise
// on screen, where a dash pattern starts.
QPainterPath dotRingPath(const QRectF &mark)
{
    // Half the stroke lies on each side of the path, so this inset makes the ring's outer edge
    // meet the edge of the mark: 7 - 1.25 = 5.75 across the centre line.
    const qreal inset = StateChipDot::ringWidth / 2;
    const QRectF line = mark.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.arcMoveTo(line, 0);
    path.arcTo(line, 0, -360);
    path.closeSubpath();
    return path;
}

void paintDotRing(QPainter &painter, const QRectF &mark, const DotRing &ring)
{
    QPen pen(ring.color, StateChipDot::ringWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setCapStyle(ring.roundCaps ? Qt::RoundCap : Qt::FlatCap);
    if (ring.dash > 0) {
        // Qt measures dashes and their phase in line widths; the marks give them in points.
        const qreal width = StateChipDot::ringWidth;
        // A dash of 2.05 points becomes 2.05 / 1.25 ≈ 1.64 line widths.
        pen.setDashPattern({ ring.dash / width, ring.gap / width });
        pen.setDashOffset(ring.phase / width);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(dotRingPath(mark));
}

} // namespace

StateChipDot::StateChipDot(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitDecoration::hide(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void StateChipDot::setProps(Props props)
{
    m_props = props;
    // The size is the same for every chip, so a repaint is enough and the layout is left alone.
    update();
}

QSize StateChipDot::sizeHint() const
{
    return QSize(int(frameSize), int(frameSize));
}

QSize StateChipDot::minimumSizeHint() const
{
    return sizeHint();
}

void StateChipDot::paint(QPainter &painter, BoardCardChip chip, const QPointF &centre)
{
    const DotMark look = dotMark(chip);
    const QRectF mark(centre - QPointF(markSize / 2, markSize / 2), QSizeF(markSize, markSize));
    // The caller's pen, brush and render hints come back at restore, so owners can go on painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (look.halo) {
        painter.setBrush(WorkspaceTheme::accentRing());
        painter.drawEllipse(centre, frameSize / 2, frameSize / 2);
    }
    if (look.disc) {
        painter.setBrush(*look.disc);
        painter.drawEllipse(mark);
    }
    if (look.halfDisc && look.ring)
        painter.fillPath(HalfDisc::path(mark), look.ring->color);
    // The ring goes last, over the edge of the disc or half disc.
    if (look.ring)
        paintDotRing(painter, mark, *look.ring);
    painter.restore();
}

void StateChipDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.chip, QRectF(rect()).center());
}

} // namespace quenby
