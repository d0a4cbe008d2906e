/*
 * Draws a publisher's name on one line with an optional seal right after it. New props settle the
 * seal first, then drop the cached measures, and place() puts the seal where the cut name ends.
 * Cutting is lazy: shownText() redoes it when the width differs from the cached one, and place()
 * and painting share the result. Resizing goes through place() as well, so the tooltip and the
 * seal follow the width.
 */
#include "Shell/Marketplace/Kit/PublisherLine.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Marketplace/Kit/VerifiedSeal.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

PublisherLine::PublisherLine(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void PublisherLine::setProps(Props props)
{
    // The least width is the ellipsis and the seal's: the same for every name.
    if (props.size != m_props.size || props.verified != m_props.verified)
        m_least.reset();
    m_props = std::move(props);
    m_natural.reset();
    // No widget has width -1, so the next shownText() is forced to cut the new text even when the
    // width is unchanged.
    m_shownWidth = -1;
    setAccessibleName(m_props.text);
    // sealRoom() looks at m_seal and not at the verified flag, so the seal must be created or
    // deleted before anything below measures or places.
    if (m_props.verified && !m_seal) {
        m_seal = new VerifiedSeal({ .size = m_props.size + 1 }, this);
        m_seal->show();
    } else if (!m_props.verified && m_seal) {
        delete m_seal;
        m_seal = nullptr;
    }
    if (m_seal)
        m_seal->setProps({ .size = m_props.size + 1 });
    updateGeometry();
    place();
    update();
}

QFont PublisherLine::nameFont() const
{
    return WorkspaceFont::mono(m_props.size);
}

qreal PublisherLine::sealRoom() const
{
    return m_seal ? gap + m_seal->sizeHint().width() : 0;
}

// With a width of 100 and a 12-point seal, the gap of 5 leaves 83 for the name.
QString PublisherLine::shownText() const
{
    if (m_shownWidth != width()) {
        const QFontMetricsF metrics(nameFont());
        const qreal room = std::max<qreal>(0, width() - sealRoom());
        m_shown = metrics.elidedText(m_props.text, Qt::ElideMiddle, room);
        m_shownAdvance = m_seal ? metrics.horizontalAdvance(m_shown) : 0;
        m_shownWidth = width();
    }
    return m_shown;
}

QSize PublisherLine::sizeHint() const
{
    if (!m_natural) {
        const QFontMetricsF metrics(nameFont());
        const qreal width = metrics.horizontalAdvance(m_props.text) + sealRoom();
        const qreal height = std::max<qreal>(metrics.height(), m_seal ? m_seal->sizeHint().height() : 0);
        m_natural = QSize(int(std::ceil(width)), int(std::ceil(height)));
    }
    return *m_natural;
}

QSize PublisherLine::minimumSizeHint() const
{
    // Room for the cut's ellipsis at least, so the line never loses the seal.
    if (!m_least)
        m_least = int(std::ceil(QFontMetricsF(nameFont()).horizontalAdvance(u"…"_s) + sealRoom()));
    return { *m_least, sizeHint().height() };
}

void PublisherLine::resizeEvent(QResizeEvent *)
{
    place();
}

void PublisherLine::place()
{
    const QString shown = shownText();
    // Agent and platform text reaches tooltips as plain text only.
    setToolTip(shown == m_props.text ? QString() : PlainTooltip::of(m_props.text));
    if (!m_seal)
        return;
    // Valid because shownText() ran above and refreshed it. A cut name 80.4 wide puts the seal at
    // 85, the rounded sum with the gap.
    const qreal textWidth = m_shownAdvance;
    const QSize side = m_seal->sizeHint();
    m_seal->setGeometry(int(std::round(textWidth + gap)), (height() - side.height()) / 2, side.width(), side.height());
}

void PublisherLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(nameFont());
    painter.setPen(WorkspaceTheme::secondary());
    const qreal room = std::max<qreal>(0, width() - sealRoom());
    painter.drawText(QRectF(0, 0, room + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace quenby
