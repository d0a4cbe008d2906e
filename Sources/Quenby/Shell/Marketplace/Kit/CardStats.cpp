/*
 * Measures and paints one line of facts in a single font. setProps stores the facts, puts their
 * texts into the accessible name and asks for a new layout and repaint. The size hints and
 * paintEvent both rely on naturalWidth, so the width asked of the layout matches the steps taken
 * while painting. When the widget is narrower than that, painting takes the shortfall from the
 * last fact, provided truncatesLast is set.
 */
#include "Shell/Marketplace/Kit/CardStats.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Measuring and painting both take their font from here; a different face in either would make the
// reserved width disagree with the drawn text.
QFont cardStatsFont()
{
    return WorkspaceFont::mono(CardStats::textSize);
}

QString cardStatsSeparator()
{
    return u"·"_s;
}

// A fact's width with its text at `textWidth`.
qreal cardFactWidth(const CardStats::Fact &fact, qreal textWidth)
{
    return (fact.glyph ? CardStats::glyphSize + CardStats::glyphGap : 0) + textWidth;
}

} // namespace

CardStats::CardStats(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void CardStats::setProps(Props props)
{
    m_props = std::move(props);
    QStringList texts;
    for (const Fact &fact : std::as_const(m_props.parts))
        texts.append(fact.text);
    // The facts are painted, not held in labels, so a screen reader gets them from this name. It
    // carries the texts alone, not the glyphs or the warning state.
    setAccessibleName(texts.join(u", "_s));
    updateGeometry();
    update();
}

qreal CardStats::naturalWidth(const QList<Fact> &parts)
{
    // Without this return, the separator count below would be -1 and the width negative.
    if (parts.isEmpty())
        return 0;
    const QFontMetricsF metrics(cardStatsFont());
    qreal width = 0;
    for (const Fact &fact : parts)
        width += cardFactWidth(fact, metrics.horizontalAdvance(fact.text));
    // A separator is the dot with spacing on both sides, and n facts have n - 1 of them. With
    // texts 40 and 30 wide, a glyph on the first and a dot 7 wide: (12 + 5 + 40) + 30 + (7 + 12) =
    // 106.
    const qreal separator = metrics.horizontalAdvance(cardStatsSeparator()) + 2 * spacing;
    return width + separator * qreal(parts.size() - 1);
}

qreal CardStats::lineHeight(const QList<Fact> &parts)
{
    if (parts.isEmpty())
        return 0;
    const bool glyphs
        = std::any_of(parts.cbegin(), parts.cend(), [](const Fact &fact) { return fact.glyph.has_value(); });
    return std::max(QFontMetricsF(cardStatsFont()).height(), glyphs ? glyphSize : 0);
}

QSize CardStats::sizeHint() const
{
    // Rounded up, so that at the hinted width paintEvent finds no overflow and cuts nothing.
    return { int(std::ceil(naturalWidth(m_props.parts))), int(std::ceil(lineHeight(m_props.parts))) };
}

QSize CardStats::minimumSizeHint() const
{
    if (!m_props.truncatesLast || m_props.parts.isEmpty())
        return sizeHint();
    // The last fact may shrink to its glyph and nothing of its text.
    const qreal lastText = QFontMetricsF(cardStatsFont()).horizontalAdvance(m_props.parts.constLast().text);
    // A lone fact with a glyph and a text 60 wide has a natural width of 77 and a minimum of 17,
    // the glyph and its gap.
    return { int(std::ceil(naturalWidth(m_props.parts) - lastText)), sizeHint().height() };
}

void CardStats::paintEvent(QPaintEvent *)
{
    if (m_props.parts.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = cardStatsFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const qreal middle = height() / 2.0;
    const qreal textTop = middle - metrics.height() / 2;
    // What the last fact's text may take when it is cut.
    const qreal overflow = naturalWidth(m_props.parts) - width();
    qreal x = 0;
    for (qsizetype i = 0; i < m_props.parts.size(); ++i) {
        const Fact &fact = m_props.parts.at(i);
        if (i > 0) {
            // The steps around the dot must add up to the separator width in naturalWidth, or the
            // overflow worked out above would be wrong.
            x += spacing;
            const qreal dot = metrics.horizontalAdvance(cardStatsSeparator());
            painter.setPen(WorkspaceTheme::text3());
            painter.drawText(
                QRectF(x, textTop, dot + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, cardStatsSeparator());
            x += dot + spacing;
        }
        const QColor color = fact.warn ? WorkspaceTheme::warn() : WorkspaceTheme::secondary();
        if (fact.glyph) {
            KitIcon::paint(painter, *fact.glyph, QRectF(x, middle - glyphSize / 2, glyphSize, glyphSize), color);
            x += glyphSize + glyphGap;
        }
        qreal textWidth = metrics.horizontalAdvance(fact.text);
        QString text = fact.text;
        const bool last = i == m_props.parts.size() - 1;
        if (last && m_props.truncatesLast && overflow > 0) {
            // The whole line's overflow comes out of this one text: 60 wide with an overflow of 25
            // leaves 35. An overflow larger than the text stops at 0, and the glyph before it
            // keeps its full size.
            textWidth = std::max<qreal>(0, textWidth - overflow);
            text = metrics.elidedText(fact.text, Qt::ElideRight, textWidth);
        }
        painter.setPen(color);
        // The rectangle is one unit wider than the text, but x moves on by the measured width
        // alone, so the slack shifts nothing that follows.
        painter.drawText(QRectF(x, textTop, textWidth + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += textWidth;
    }
}

} // namespace quenby
