/*
 * Paints a line of words centred between two dashed rules. The size hints and the painting measure
 * the same text in the same font, from wordsFont, so the space asked for matches what is drawn.
 */
#include "Shell/Chat/ThreadDivider.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

namespace quenby {

namespace {

constexpr int dividerRuleHint = 16;

void paintDividerRule(QPainter &painter, qreal from, qreal to, qreal y)
{
    // When the words fill the width there is no room for a rule and the span turns negative: at
    // width 100 with words 120 wide, left is 0 and the first rule would run from 0 to -10.
    if (to - from < 1)
        return;
    QPen pen(WorkspaceTheme::line(), 1);
    pen.setDashPattern({ 3, 3 });
    // A square cap would lengthen each dash at both ends and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(from, y), QPointF(to, y));
}

} // namespace

ThreadDivider::ThreadDivider(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProps(std::move(props));
}

QFont ThreadDivider::wordsFont() const
{
    return WorkspaceFont::font(m_props.style.small);
}

void ThreadDivider::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(m_props.text);
    updateGeometry();
    update();
}

QSize ThreadDivider::sizeHint() const
{
    const QFontMetricsF metrics(wordsFont());
    const int words = int(std::ceil(metrics.horizontalAdvance(m_props.text)));
    // Words 100.4 wide give 101 + 2 * (10 + 16) = 153.
    return { words + 2 * (spacing + dividerRuleHint), int(std::ceil(metrics.height())) };
}

// Room for the words alone: in a narrow thread the rules give way first.
QSize ThreadDivider::minimumSizeHint() const
{
    const QFontMetricsF metrics(wordsFont());
    return { int(std::ceil(metrics.horizontalAdvance(m_props.text))), sizeHint().height() };
}

void ThreadDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = wordsFont();
    const QFontMetricsF metrics(font);
    const QString &shown = m_props.text;
    const qreal words = metrics.horizontalAdvance(shown);
    const qreal left = std::max((width() - words) / 2, 0.0);
    // Half a pixel in, so the one-pixel rule falls on whole pixels.
    const qreal y = std::floor(height() / 2.0) + 0.5;
    paintDividerRule(painter, 0, left - spacing, y);
    paintDividerRule(painter, left + words + spacing, width(), y);
    painter.setFont(font);
    painter.setPen(WorkspaceTheme::label());
    // The extra pixel keeps rounding from cutting off or wrapping the last word.
    painter.drawText(QRectF(left, 0, words + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace quenby
