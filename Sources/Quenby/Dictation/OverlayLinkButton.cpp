/*
 * Paints a title as a clickable link and runs the press callback from its props. The widget is
 * kept exactly as large as the measured title, so sizeHint and paintEvent must use the same font.
 */
#include "Dictation/OverlayLinkButton.h"

#include "Design/Palette.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitIdentity.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

OverlayLinkButton::OverlayLinkButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.press)
            m_props.press();
    });
    setText(m_props.title);
    KitIdentity::set(*this, m_props.identifier, m_props.title);
    resize(sizeHint());
}

void OverlayLinkButton::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    KitIdentity::set(*this, m_props.identifier, m_props.title);
    // Must follow the assignment of m_props, from which sizeHint measures the new title and font
    // size.
    resize(sizeHint());
    update();
}

QSize OverlayLinkButton::sizeHint() const
{
    const QFontMetricsF metrics(WorkspaceFont::font(m_props.fontSize));
    // Rounded up so that a fraction of a pixel is not cut off: 61.2 by 12.4 gives 62 by 13.
    return { int(std::ceil(metrics.horizontalAdvance(m_props.title))), int(std::ceil(metrics.height())) };
}

void OverlayLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = WorkspaceFont::font(m_props.fontSize);
    painter.setFont(font);
    QColor ink = Palette::mintColor.resolve(m_props.appearance);
    if (isDown())
        ink.setAlphaF(0.6f);
    painter.setPen(ink);
    // The point given to drawText is the baseline, so the ascent brings the top of the text to the
    // widget's top edge.
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), m_props.title);
}

} // namespace quenby
