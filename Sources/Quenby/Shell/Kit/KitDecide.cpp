/*
 * Lays out and paints a row of decision words, of which those equal to the current decision stand
 * out by weight and colour. One function computes the boxes from the props on each call, and the
 * size hint, the lookup of a single segment and the painting all start from it, so they agree
 * without any stored geometry.
 */
#include "Shell/Kit/KitDecide.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal decideSeparator = 1;

QFont decideFont(bool inForce)
{
    return WorkspaceFont::font(12.5, inForce ? QFont::Medium : QFont::Normal);
}

} // namespace

KitDecide::KitDecide(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void KitDecide::setProps(Props props)
{
    m_props = std::move(props);
    QStringList words;
    for (const PlatformDecision entry : m_props.options)
        words.append(entry.raw());
    setAccessibleName(words.join(u", "_s));
    // A new decision alone can change the size: the matching word is set in Medium, which can
    // measure differently from Normal.
    updateGeometry();
    update();
}

KitDecide::Colors KitDecide::colors(PlatformDecision entry, PlatformDecision decision)
{
    namespace Theme = WorkspaceTheme;
    // An entry that is not in force looks the same whatever its value; only a match goes on to the
    // tones below.
    if (entry != decision)
        return { Theme::text3(), QColor(Qt::transparent) };
    switch (entry.value()) {
    case PlatformDecision::allow:
        return { Theme::ok(), Theme::okBG() };
    case PlatformDecision::ask:
        return { Theme::accent(), Theme::accentTint() };
    // Deny leaves the switch for the return after it, so the function returns a colour pair on
    // every path.
    case PlatformDecision::deny:
        break;
    }
    return { Theme::bad(), Theme::badBG() };
}

QList<QRectF> KitDecide::segments() const
{
    QList<QRectF> boxes;
    qreal left = 0;
    for (qsizetype i = 0; i < m_props.options.size(); ++i) {
        const PlatformDecision entry = m_props.options.at(i);
        // Measured in the weight paintEvent() draws with; the two must change together or a word
        // no longer fits its box.
        const QFontMetricsF metrics(decideFont(entry == m_props.decision));
        // The gap lies between boxes and belongs to neither. Words 30 and 20 wide give boxes from
        // 0 to 48 and from 49 to 87.
        if (i > 0)
            left += decideSeparator;
        const QSizeF size(metrics.horizontalAdvance(entry.raw()) + 2 * sidePadding, metrics.height() + 2 * endPadding);
        boxes.append(QRectF(QPointF(left, 0), size));
        left += size.width();
    }
    // Every segment as high as the highest, the strip's height.
    qreal height = 0;
    for (const QRectF &box : boxes)
        height = std::max(height, box.height());
    for (QRectF &box : boxes)
        box.setHeight(height);
    return boxes;
}

QRectF KitDecide::segment(int index) const
{
    const QList<QRectF> boxes = segments();
    // An index outside the options, negative ones included, gives a null rectangle.
    return index >= 0 && index < boxes.size() ? boxes.at(index) : QRectF();
}

QSize KitDecide::sizeHint() const
{
    const QList<QRectF> boxes = segments();
    if (boxes.isEmpty())
        return QSize(0, 0);
    // The last box's right edge already includes the paddings and separators before it. No box
    // follows it, so it is the full width.
    return QSize(int(std::ceil(boxes.last().right())), int(std::ceil(boxes.first().height())));
}

QSize KitDecide::minimumSizeHint() const
{
    return sizeHint();
}

void KitDecide::paintEvent(QPaintEvent *)
{
    const QList<QRectF> boxes = segments();
    if (boxes.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF strip(0, 0, boxes.last().right(), boxes.first().height());
    const QPainterPath shape = KitShape::roundedRect(strip, radius);
    painter.save();
    // The fills are square rectangles; the clip cuts the outer ones to the strip's rounded
    // corners.
    painter.setClipPath(shape);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const PlatformDecision entry = m_props.options.at(i);
        const QRectF &box = boxes.at(i);
        // Fills the one-point gap that segments() left before this box.
        if (i > 0)
            painter.fillRect(
                QRectF(box.left() - decideSeparator, 0, decideSeparator, strip.height()), WorkspaceTheme::line());
        const Colors look = colors(entry, m_props.decision);
        painter.fillRect(box, look.fill);
        painter.setPen(look.text);
        painter.setFont(decideFont(entry == m_props.decision));
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, entry.raw());
    }
    painter.restore();
    // Drawn after restore() has lifted the clip, and last, so the fills do not cover the outline.
    KitShape::strokeInside(painter, strip, radius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
