#include "Shell/Library/LibraryChipRun.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

namespace {

QFont chipFont()
{
    return WorkspaceFont::font(11.5);
}

} // namespace

LibraryChipRun::LibraryChipRun(LibraryViews::Chips chips, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setChips(std::move(chips));
}

void LibraryChipRun::setChips(LibraryViews::Chips chips)
{
    m_chips = std::move(chips);
    KitIdentity::setLabel(*this, shownTexts().join(u", "));
    updateGeometry();
    update();
}

QStringList LibraryChipRun::shownTexts() const
{
    QStringList texts = m_chips.shown;
    if (const auto more = m_chips.moreText())
        texts.append(*more);
    return texts;
}

QSize LibraryChipRun::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    qreal width = 0;
    for (const QString &name : m_chips.shown)
        width += metrics.horizontalAdvance(name) + 2 * chipPadding + gap;
    if (const auto more = m_chips.moreText())
        width += metrics.horizontalAdvance(*more) + gap;
    return QSize(int(std::ceil(std::max<qreal>(width - gap, 0))), int(chipHeight));
}

QSize LibraryChipRun::minimumSizeHint() const
{
    return QSize(0, int(chipHeight));
}

void LibraryChipRun::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chipFont());
    const QFontMetricsF metrics(chipFont());
    const qreal top = (height() - chipHeight) / 2;
    qreal x = 0;
    for (const QString &name : m_chips.shown) {
        const QRectF chip(x, top, metrics.horizontalAdvance(name) + 2 * chipPadding, chipHeight);
        if (chip.right() > width())
            break;
        painter.fillPath(KitShape::roundedRect(chip, chipRadius), WorkspaceTheme::background());
        KitShape::strokeInside(painter, chip, chipRadius, WorkspaceTheme::line());
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(chip, Qt::AlignCenter, name);
        x = chip.right() + gap;
    }
    if (const auto more = m_chips.moreText()) {
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, *more);
    }
}

} // namespace quenby
