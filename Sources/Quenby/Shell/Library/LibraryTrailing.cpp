/*
 * Paints one line of text in a widget fixed to that text's measured size, with the text also set
 * as its label.
 */
#include "Shell/Library/LibraryTrailing.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

namespace {

// Shared by sizeHint() and paintEvent(), so the text is measured in the font it is drawn in.
QFont trailingFont()
{
    return WorkspaceFont::font(11.5);
}

} // namespace

LibraryTrailing::LibraryTrailing(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setLabel(*this, m_text);
    KitAccessibility::text(*this);
}

QSize LibraryTrailing::sizeHint() const
{
    const QFontMetricsF metrics(trailingFont());
    // Rounded up, since a fraction cut off here would clip the text: 40.2 wide becomes 41.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

QSize LibraryTrailing::minimumSizeHint() const
{
    return sizeHint();
}

void LibraryTrailing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(trailingFont());
    painter.setPen(WorkspaceTheme::text3());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace quenby
