/*
 * Paints a small coloured square followed by a label, in a widget fixed to the size the two need.
 * The type picks the square's colour, while the label comes from the given text or, failing that,
 * from PlatformWords. sizeHint() and paintEvent() share label(), labelFont() and the header's
 * measures, so the room asked for matches what is drawn.
 */
#include "Shell/Kit/RuntimeTag.h"

#include "Platform/PlatformWords.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

RuntimeTag::RuntimeTag(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void RuntimeTag::setProps(Props props)
{
    // Stored first, since label() reads m_props. The text and font size both affect sizeHint(), so
    // the layout is told as well as the painter.
    m_props = std::move(props);
    setAccessibleName(label());
    updateGeometry();
    update();
}

QColor RuntimeTag::color(const QString &type)
{
    if (type == u"claude-code"_s || type == u"claude"_s)
        return WorkspaceTheme::rtClaude();
    if (type == u"codex"_s)
        return WorkspaceTheme::rtCodex();
    if (type == u"opencode"_s)
        return WorkspaceTheme::rtOpencode();
    return WorkspaceTheme::text3();
}

QString RuntimeTag::label() const
{
    // A given text wins even when it is empty; the runtime's name is used when the optional holds
    // nothing.
    return m_props.text ? *m_props.text : PlatformWords::runtime(m_props.type);
}

QFont RuntimeTag::labelFont() const
{
    return WorkspaceFont::font(m_props.size);
}

QSize RuntimeTag::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Rounded up below so the text is not cut: 8 + 5 + 60.2 is 73.2, giving a width of 74.
    const qreal width = squareSize + spacing + metrics.horizontalAdvance(label());
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(squareSize, metrics.height()))));
}

QSize RuntimeTag::minimumSizeHint() const
{
    return sizeHint();
}

void RuntimeTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a box 15 high the square starts 3 down, (15 - 8) / 2 = 3.5 rounded down.
    const QRectF box(rect());
    // On whole points, so the small square stays crisp beside a line of odd height.
    const QRectF square(box.left(), box.top() + std::floor((box.height() - squareSize) / 2), squareSize, squareSize);
    // The colour follows the type even when another text is shown.
    painter.fillPath(KitShape::roundedRect(square, squareRadius), color(m_props.type));
    painter.setFont(labelFont());
    painter.setPen(WorkspaceTheme::secondary());
    painter.drawText(
        box.adjusted(squareSize + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label());
}

} // namespace quenby
