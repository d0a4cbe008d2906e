#include "Shell/Kit/KitInputFrame.h"

#include "Shell/Kit/KitShape.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace quenby {

KitInputFrame::KitInputFrame(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    m_row->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(props);
}

void KitInputFrame::setProps(Props props)
{
    m_props = props;
    setFixedHeight(int(std::ceil(m_props.height)));
    setFont(contentFont(m_props.height));
    QPalette palette = this->palette();
    const QColor text = colors(m_props).text;
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, text);
    setPalette(palette);
    update();
}

KitInputFrame::Colors KitInputFrame::colors(const Props &props)
{
    namespace Theme = WorkspaceTheme;
    if (props.disabled)
        return { Theme::disabledBG(), Theme::line(), QColor(Qt::transparent), Theme::textOff() };
    const QColor border = props.error ? Theme::bad() : props.focused ? Theme::lineStrong() : Theme::line();
    return { Theme::surface(), border, props.focused ? Theme::accentRing() : QColor(Qt::transparent), Theme::ink() };
}

QFont KitInputFrame::contentFont(qreal height)
{
    return WorkspaceFont::font(height < 36 ? 12.5 : 13.5);
}

void KitInputFrame::paint(QPainter &painter, const QRectF &box, const Props &props)
{
    const Colors colors = KitInputFrame::colors(props);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(box, radius), colors.fill);
    KitShape::strokeInside(painter, box, radius, colors.border, 1);
    KitShape::strokeInside(painter, box, radius, colors.ring, 3);
    painter.restore();
}

void KitInputFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_props);
}

} // namespace quenby
