#include "Shell/Marketplace/Kit/FactLink.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/LinkOpener.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Support/LinkPolicy.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FactLink::FactLink(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { open(); });
    setProps(std::move(props));
}

void FactLink::setProps(Props props)
{
    m_props = std::move(props);
    setFont(m_props.font.value_or(WorkspaceFont::font(13.5, QFont::Medium)));
    setText(m_props.title + u" \u2197"_s);
    setAccessibleName(m_props.title);
    const bool web = openable(m_props.given);
    setEnabled(web);
    // The address comes from the catalog: a tip that looked like markup would be drawn as it.
    setToolTip(web ? PlainTooltip::of(m_props.given->toString()) : QString());
    updateGeometry();
    update();
}

bool FactLink::openable(const std::optional<QUrl> &given)
{
    return given && LinkPolicy::isWeb(*given);
}

void FactLink::open() const
{
    // Checked again at the click: the page may have handed a new address since the draw.
    if (!openable(m_props.given))
        return;
    const LinkOpener &opener = m_props.opener ? *m_props.opener : LinkOpener::system();
    opener.open(*m_props.given);
}

QSize FactLink::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return { int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())) };
}

QSize FactLink::minimumSizeHint() const
{
    return sizeHint();
}

void FactLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    QColor color
        = underMouse() && m_props.hoverTint ? WorkspaceTheme::accentTextHover() : WorkspaceTheme::accent();
    // A link that cannot open reads as a quieter accent, so it does not invite a click.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.5f);
    painter.setPen(color);
    painter.drawText(QPointF(0, QFontMetricsF(font()).ascent()), text());
}

} // namespace quenby
