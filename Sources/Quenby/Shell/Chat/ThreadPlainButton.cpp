/*
 * Draws a button as bare words, with an optional chevron before them, and runs the action of its
 * props when clicked. The size hint and the painting both take the chevron's room from
 * chevronSpace, so they agree on where the words start. Hover is tracked in event and read back
 * when painting.
 */
#include "Shell/Chat/ThreadPlainButton.h"

#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

namespace quenby {

namespace {

constexpr int plainButtonChevronGap = 5;

} // namespace

ThreadPlainButton::ThreadPlainButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Connected once; the action is looked up at each click, so setProps can replace it without
    // connecting again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

void ThreadPlainButton::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    setAccessibleName(m_props.title);
    setFont(m_props.font);
    setSizePolicy(m_props.centred ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

int ThreadPlainButton::chevronSpace() const
{
    // Tests whether there is a disclosure, not whether it is open: a closed one needs its
    // chevron's room too. A font height of 16 gives a side of 12 (11.2 rounded up) and 17 with the
    // gap.
    if (!m_props.disclosure)
        return 0;
    const int side = int(std::ceil(QFontMetricsF(m_props.font).height() * 0.7));
    return side + plainButtonChevronGap;
}

QSize ThreadPlainButton::sizeHint() const
{
    const QFontMetricsF metrics(m_props.font);
    const int width = int(std::ceil(metrics.horizontalAdvance(m_props.title))) + chevronSpace();
    const int height = int(std::ceil(metrics.height())) + 2 * m_props.verticalPadding;
    return { width, height };
}

QSize ThreadPlainButton::minimumSizeHint() const
{
    return sizeHint();
}

bool ThreadPlainButton::event(QEvent *event)
{
    if (const std::optional<bool> over = KitHover::over(*event, [](const QPoint &) { return true; })) {
        m_hovering = *over;
        update();
    }
    // The base class still gets every event, hover included, as clicks, focus and painting depend
    // on it.
    return QAbstractButton::event(event);
}

void ThreadPlainButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = (m_hovering || isDown()) ? WorkspaceTheme::ink() : WorkspaceTheme::color(m_props.color);
    const QFontMetricsF metrics(m_props.font);
    const qreal textWidth = metrics.horizontalAdvance(m_props.title);
    const qreal whole = textWidth + chevronSpace();
    // Chevron and words are centred as one block: at width 200 with words 83 wide and 17 for the
    // chevron, the block starts at 50 and the words at 67.
    const qreal left = m_props.centred ? (width() - whole) / 2 : 0;
    if (m_props.disclosure) {
        const qreal side = chevronSpace() - plainButtonChevronGap;
        const QRectF box(left, (height() - side) / 2, side, side);
        KitIcon::paint(painter, *m_props.disclosure ? KitGlyph::chevronDown : KitGlyph::chevronRight, box, color);
    }
    painter.setFont(m_props.font);
    painter.setPen(color);
    const QRectF words(left + chevronSpace(), 0, textWidth + 1, height());
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_props.title);
    if (hasFocus()) {
        QPen pen(WorkspaceTheme::focus(), 1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Half a pixel in on each side, so the one-pixel outline lies wholly inside the widget and
        // is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

} // namespace quenby
