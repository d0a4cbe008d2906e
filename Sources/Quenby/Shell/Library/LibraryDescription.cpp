#include "Shell/Library/LibraryDescription.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quenby {

namespace {

QFont descriptionFont()
{
    return WorkspaceFont::font(12);
}

} // namespace

LibraryDescription::LibraryDescription(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    KitIdentity::setLabel(*this, m_text);
    KitAccessibility::text(*this);
}

void LibraryDescription::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_linesWidth = -1;
    KitIdentity::setLabel(*this, m_text);
    updateGeometry();
    update();
}

QStringList LibraryDescription::linesAt(int width) const
{
    if (width == m_linesWidth)
        return m_lines;
    m_linesWidth = width;
    m_lines = laidOut(width);
    return m_lines;
}

QStringList LibraryDescription::laidOut(int width) const
{
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    const QFont font = descriptionFont();
    QTextLayout layout(m_text, font);
    layout.beginLayout();
    int lastStart = 0;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (more && !lines.isEmpty())
        lines.last() = QFontMetricsF(font).elidedText(m_text.mid(lastStart).simplified(), Qt::ElideRight, width);
    return lines;
}

bool LibraryDescription::hasHeightForWidth() const
{
    return true;
}

int LibraryDescription::heightForWidth(int width) const
{
    const qsizetype count = std::max<qsizetype>(linesAt(width).size(), 1);
    const qreal line = QFontMetricsF(descriptionFont()).height();
    return int(std::ceil(count * line + (count - 1) * leading));
}

QSize LibraryDescription::sizeHint() const
{
    return QSize(240, heightForWidth(240));
}

QSize LibraryDescription::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(QFontMetricsF(descriptionFont()).height())));
}

void LibraryDescription::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(descriptionFont());
    painter.setPen(WorkspaceTheme::secondary());
    const qreal line = QFontMetricsF(descriptionFont()).height();
    qreal y = 0;
    for (const QString &text : linesAt(width())) {
        painter.drawText(QRectF(0, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += line + leading;
    }
}

} // namespace quenby
