#include "Dictation/RecordingWaveform.h"

#include "Design/Palette.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>

#include <cmath>

namespace quenby::RecordingWaveform {

qreal clamped(float level)
{
    // A level that is not a number fails every comparison; it must read as silence, not slip
    // through std::clamp as NaN and make bars of no height.
    if (!(level > 0))
        return 0;
    return level >= 1 ? 1 : qreal(level);
}

qreal barHeight(float level, bool active, int index)
{
    if (!active || index < 0 || index >= int(heights.size()))
        return restingHeight;
    return restingHeight + (rowHeight - restingHeight) * clamped(level) * heights.at(std::size_t(index));
}

qreal rowWidth()
{
    return qreal(heights.size()) * barWidth + qreal(heights.size() - 1) * barSpacing;
}

void paint(QPainter &painter, const QRectF &box, float level, bool active, Appearance appearance)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = active ? Palette::mintColor.resolve(appearance) : Palette::mutedColor.resolve(appearance);
    if (!active)
        fill.setAlphaF(float(fill.alphaF() * restingOpacity));
    painter.setBrush(fill);
    const qreal left = box.center().x() - rowWidth() / 2;
    const qreal middle = box.center().y();
    for (int i = 0; i < int(heights.size()); ++i) {
        const qreal height = barHeight(level, active, i);
        const QRectF bar(left + i * (barWidth + barSpacing), middle - height / 2, barWidth, height);
        painter.drawPath(KitShape::capsule(bar));
    }
    painter.restore();
}

} // namespace quenby::RecordingWaveform
