/*
 * Draws a number through `KitFigures`, which also measures it for the size hint, so the two agree.
 * The accessible name is refreshed whenever the count or the spoken words change.
 */
#include "Shell/Kit/KitNavCount.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitFigures.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

#include <cmath>

namespace quenby {

KitNavCount::KitNavCount(qint64 count, QWidget *parent)
    : QWidget(parent)
{
    setFont(WorkspaceFont::font(12.5));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KitAccessibility::text(*this);
    setCount(count);
}

void KitNavCount::setCount(qint64 count)
{
    // An equal count is not skipped: the constructor relies on this call to set the accessible
    // name, even for 0.
    m_count = count;
    setAccessibleName(m_spoken.isEmpty() ? text() : m_spoken);
    updateGeometry();
    update();
}

void KitNavCount::setAccent(bool accent)
{
    if (m_accent == accent)
        return;
    m_accent = accent;
    update();
}

void KitNavCount::setSpoken(const QString &spoken)
{
    m_spoken = spoken;
    setAccessibleName(m_spoken.isEmpty() ? text() : m_spoken);
}

QColor KitNavCount::color() const
{
    return m_accent ? WorkspaceTheme::accent() : WorkspaceTheme::text3();
}

QString KitNavCount::text() const
{
    return QString::number(m_count);
}

QSize KitNavCount::sizeHint() const
{
    // Rounded up so a fractional width does not cut the last digit.
    return QSize(int(std::ceil(KitFigures::width(font(), text()))), fontMetrics().height());
}

void KitNavCount::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color());
    // Centres the line: height 20 with a font height of 16 and ascent 12 puts the baseline at 14.
    const qreal baseline = (height() - fontMetrics().height()) / 2.0 + fontMetrics().ascent();
    KitFigures::draw(painter, QPointF(0, baseline), text());
}

} // namespace quenby
