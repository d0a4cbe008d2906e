#include "Shell/Library/LibraryChips.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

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

// One chip's fill and outline. Rows of a long list show the same few chip sizes again and
// again: a chip on whole pixels is drawn once per size, look and scale and then copied.
void libraryChipFace(QPainter &painter, const QRectF &chip)
{
    const QColor fill = WorkspaceTheme::background();
    const QColor line = WorkspaceTheme::line();
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    const QPointF origin = device.map(chip.topLeft());
    const bool whole = device.type() <= QTransform::TxScale && scale == device.m22() && scale > 0
        && chip.width() == std::floor(chip.width()) && chip.height() == std::floor(chip.height())
        && origin.x() == std::floor(origin.x()) && origin.y() == std::floor(origin.y());
    if (!whole) {
        painter.fillPath(KitShape::roundedRect(chip, LibraryChips::radius), fill);
        KitShape::strokeInside(painter, chip, LibraryChips::radius, line);
        return;
    }
    const QString key = u"library-chip:%1x%2@%3:%4:%5"_s.arg(int(chip.width()))
                            .arg(int(chip.height()))
                            .arg(scale)
                            .arg(fill.rgba(), 0, 16)
                            .arg(line.rgba(), 0, 16);
    QPixmap face;
    if (!QPixmapCache::find(key, &face)) {
        face = QPixmap(QSize(int(std::ceil(chip.width() * scale)), int(std::ceil(chip.height() * scale))));
        face.setDevicePixelRatio(scale);
        face.fill(Qt::transparent);
        QPainter drawn(&face);
        drawn.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, chip.width(), chip.height());
        drawn.fillPath(KitShape::roundedRect(box, LibraryChips::radius), fill);
        KitShape::strokeInside(drawn, box, LibraryChips::radius, line);
        drawn.end();
        QPixmapCache::insert(key, face);
    }
    painter.drawPixmap(chip.topLeft(), face);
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
    measure();
    QStringList words = m_props.chips.shown;
    if (const auto more = m_props.chips.moreText())
        words.append(*more);
    setAccessibleName(words.join(u", "));
    updateGeometry();
    update();
}

void LibraryChips::measure()
{
    const QFontMetricsF metrics(libraryChipsFont());
    m_natural.clear();
    for (const QString &name : m_props.chips.shown)
        m_natural.append(std::ceil(metrics.horizontalAdvance(name)) + 2 * chipPadding);
    const auto more = m_props.chips.moreText();
    m_more = more ? std::ceil(metrics.horizontalAdvance(*more)) : 0;
    m_shown.clear();
    m_shownWidth = -1;
}

LibraryChips::Frames LibraryChips::frames(qreal width) const
{
    // Every name keeps its chip; a short line narrows the chips, never the remainder.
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
    painter.setFont(font);
    const Frames placed = frames(width());
    if (m_shownWidth != width()) {
        const QFontMetricsF metrics(font);
        m_shown.clear();
        for (qsizetype index = 0; index < placed.chips.size(); ++index) {
            const QRectF text = placed.chips.at(index).adjusted(chipPadding, 0, -chipPadding, 0);
            m_shown.append(metrics.elidedText(m_props.chips.shown.at(index), Qt::ElideRight, text.width() + 0.5));
        }
        m_shownWidth = width();
    }
    for (qsizetype index = 0; index < placed.chips.size(); ++index) {
        const QRectF chip = placed.chips.at(index);
        if (chip.width() <= 0)
            continue;
        libraryChipFace(painter, chip);
        const QRectF text = chip.adjusted(chipPadding, 0, -chipPadding, 0);
        painter.setPen(WorkspaceTheme::secondary());
        while (m_shaped.size() <= size_t(index))
            m_shaped.push_back(std::make_unique<KitShapedLine>());
        m_shaped[size_t(index)]->draw(painter, text, m_shown.value(index));
    }
    if (const auto more = m_props.chips.moreText()) {
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(placed.more.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, *more);
    }
}

} // namespace quenby
