#include "Shell/Library/LibraryChips.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quenby {
namespace {

QFont libraryChipsFont()
{
    return WorkspaceFont::font(11.5);
}

// Shares `room` among `wants`: each gets what it wants while an equal share covers it, the
// rest split the remainder equally.
QList<qreal> libraryChipsShare(const QList<qreal> &wants, qreal room)
{
    QList<qreal> given(wants.size(), 0);
    QList<qsizetype> order(wants.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return wants.at(a) < wants.at(b); });
    qreal left = std::max<qreal>(0, room);
    for (qsizetype rank = 0; rank < order.size(); ++rank) {
        const qreal share = left / qreal(order.size() - rank);
        const qsizetype index = order.at(rank);
        given[index] = std::min(wants.at(index), share);
        left -= given.at(index);
    }
    return given;
}

} // namespace

LibraryChips::LibraryChips(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(m_props);
}

void LibraryChips::setProps(Props props)
{
    m_props = std::move(props);
    QStringList words = m_props.chips.shown;
    if (const auto more = m_props.chips.moreText())
        words.append(*more);
    setAccessibleName(words.join(u", "));
    updateGeometry();
    update();
}

QList<qreal> LibraryChips::naturalWidths() const
{
    const QFontMetricsF metrics(libraryChipsFont());
    QList<qreal> widths;
    for (const QString &name : m_props.chips.shown)
        widths.append(std::ceil(metrics.horizontalAdvance(name)) + 2 * chipPadding);
    return widths;
}

qreal LibraryChips::moreWidth() const
{
    const auto more = m_props.chips.moreText();
    return more ? std::ceil(QFontMetricsF(libraryChipsFont()).horizontalAdvance(*more)) : 0;
}

LibraryChips::Frames LibraryChips::frames(qreal width) const
{
    const QList<qreal> wants = naturalWidths();
    const qreal more = moreWidth();
    const qreal gaps = spacing * qreal(wants.size() + (more > 0 ? 1 : 0) - 1);
    const QList<qreal> widths = libraryChipsShare(wants, width - more - std::max<qreal>(0, gaps));
    Frames frames;
    qreal x = 0;
    for (qreal chip : widths) {
        frames.chips.append(QRectF(x, 0, chip, height));
        x += chip + spacing;
    }
    if (more > 0)
        frames.more = QRectF(x, 0, more, height);
    return frames;
}

QSize LibraryChips::sizeHint() const
{
    const QList<qreal> wants = naturalWidths();
    const qreal more = moreWidth();
    const qsizetype parts = wants.size() + (more > 0 ? 1 : 0);
    const qreal width = std::accumulate(wants.begin(), wants.end(), qreal(0)) + more
        + spacing * qreal(std::max<qsizetype>(0, parts - 1));
    return QSize(int(std::ceil(width)), parts > 0 ? height : 0);
}

QSize LibraryChips::minimumSizeHint() const
{
    return QSize(int(moreWidth()), sizeHint().height());
}

void LibraryChips::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = libraryChipsFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const Frames placed = frames(width());
    for (qsizetype index = 0; index < placed.chips.size(); ++index) {
        const QRectF chip = placed.chips.at(index);
        if (chip.width() < 2 * radius)
            continue;
        painter.fillPath(KitShape::roundedRect(chip, radius), WorkspaceTheme::background());
        KitShape::strokeInside(painter, chip, radius, WorkspaceTheme::line());
        const QRectF text = chip.adjusted(chipPadding, 0, -chipPadding, 0);
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(m_props.chips.shown.at(index), Qt::ElideRight, text.width() + 0.5));
    }
    if (const auto more = m_props.chips.moreText()) {
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(placed.more.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, *more);
    }
}

} // namespace quenby
