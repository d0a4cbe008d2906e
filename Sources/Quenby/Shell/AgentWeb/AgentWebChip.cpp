/*
 * Draws a clickable port capsule whose label, tooltip and click all come from one Props value.
 * setProps stores the label as the button's text, and sizeHint and paintEvent both read it from
 * there, so the measured and the drawn words agree.
 */
#include "Shell/AgentWeb/AgentWebChip.h"

#include "Board/BoardTools.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentWebChip::AgentWebChip(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(WorkspaceFont::mono(11));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Read at click time, so a chip given new props runs the new action without a second
        // connection.
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

void AgentWebChip::setProps(Props props)
{
    m_props = std::move(props);
    const QString label = BoardTools::portLabel(m_props.port);
    setText(label);
    setAccessibleName(label);
    setToolTip(help(m_props.port.port));
    // The size policy is fixed, so a longer label gets more room only once the layout asks
    // sizeHint again.
    updateGeometry();
    update();
}

QString AgentWebChip::help(int port)
{
    return u"Open localhost:"_s + QString::number(port);
}

QSize AgentWebChip::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Rounded up so that a fraction of a pixel is not cut from the label: a text 40.3 wide gives
    // 41 + 16 = 57.
    return QSize(int(std::ceil(textWidth)) + 2 * sidePadding, height);
}

void AgentWebChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::capsule(box), WorkspaceTheme::surfaceHead());
    KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::line());
    painter.setPen(WorkspaceTheme::ink());
    painter.setFont(font());
    painter.drawText(box.adjusted(sidePadding, 0, -sidePadding, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace quenby
