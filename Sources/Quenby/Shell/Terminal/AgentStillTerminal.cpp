#include "AgentStillTerminal.h"

#include "Shell/Kit/KitIdentity.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal kStillFontSize = 12.5;
constexpr qreal kLineGap = 4;

} // namespace

AgentStillTerminal::AgentStillTerminal(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"terminal-still"_s);
    setFont(WorkspaceFont::mono(kStillFontSize));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setProps(m_props);
}

void AgentStillTerminal::setProps(Props props)
{
    m_props = std::move(props);
    // A picture has no controls: read out, it is its lines.
    KitIdentity::setLabel(*this, m_props.lines.join(u'\n'));
    updateGeometry();
    update();
}

qreal AgentStillTerminal::opacity(const QString &line)
{
    return line.startsWith(u'$') ? 1.0 : outputOpacity;
}

QMargins AgentStillTerminal::margins() const
{
    return m_props.framed ? QMargins(20, 16, 20, 16) : QMargins(14, 10, 14, 10);
}

QSize AgentStillTerminal::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal width = 0;
    for (const QString &line : m_props.lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const qsizetype count = m_props.lines.size();
    const qreal height = qreal(count) * metrics.height() + qreal(std::max<qsizetype>(count - 1, 0)) * kLineGap;
    const QMargins inset = margins();
    return { int(std::ceil(width)) + inset.left() + inset.right(),
        int(std::ceil(height)) + inset.top() + inset.bottom() };
}

QSize AgentStillTerminal::minimumSizeHint() const
{
    const QMargins inset = margins();
    return { inset.left() + inset.right(), inset.top() + inset.bottom() };
}

void AgentStillTerminal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const QRectF area = QRectF(rect()).marginsRemoved(margins());
    painter.setClipRect(area);
    qreal top = area.top();
    for (const QString &line : m_props.lines) {
        if (top >= area.bottom())
            break;
        QColor ink = WorkspaceTheme::ink();
        ink.setAlphaF(float(ink.alphaF() * opacity(line)));
        painter.setPen(ink);
        painter.drawText(QPointF(area.left(), top + metrics.ascent()), line);
        top += metrics.height() + kLineGap;
    }
}

} // namespace quenby
