/*
 * Measures and draws wrapped text through KitText::wrappedLines. heightForWidth and shownLines
 * pass it the same text, font and line limit, so the height asked for matches the lines painted at
 * that width.
 */
#include "Shell/Kit/KitClampedText.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

KitClampedText::KitClampedText(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    KitAccessibility::text(*this);
    setAccessibleName(m_props.text);
}

QStringList KitClampedText::shownLines() const
{
    return KitText::wrappedLines(m_props.text, m_props.font, width(), std::max(1, m_props.lines));
}

int KitClampedText::heightForWidth(int width) const
{
    // A limit below 1 counts as 1, and text that yields no lines still takes the height of one.
    const qsizetype lines = KitText::wrappedLines(m_props.text, m_props.font, width, std::max(1, m_props.lines)).size();
    return int(std::ceil(QFontMetricsF(m_props.font).lineSpacing() * qreal(std::max<qsizetype>(lines, 1))));
}

QSize KitClampedText::sizeHint() const
{
    const QFontMetricsF metrics(m_props.font);
    // The hint is one unwrapped line; layouts learn the wrapped height from heightForWidth.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_props.text))), int(std::ceil(metrics.lineSpacing())));
}

QSize KitClampedText::minimumSizeHint() const
{
    return QSize(40, sizeHint().height());
}

void KitClampedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF metrics(m_props.font);
    painter.setFont(m_props.font);
    painter.setPen(WorkspaceTheme::color(m_props.color));
    qreal top = 0;
    for (const QString &line : shownLines()) {
        // drawText takes a baseline here, so adding the ascent brings the line's top to `top`.
        painter.drawText(QPointF(0, top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
}

} // namespace quenby
