/*
 * Measures and paints one fixed line of text. The size hint, the painting and the accessible name
 * all take it from words(), and the first two share the widget's font, so the measured size fits
 * what is drawn.
 */
#include "Shell/SkillSheet/RunsCode.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

RunsCode::RunsCode(QWidget *parent)
    : QWidget(parent)
{
    setFont(WorkspaceFont::font(11.5));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(words());
}

QString RunsCode::words()
{
    return u"▷ Runs code"_s;
}

QSize RunsCode::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up with a pixel to spare: an advance of 61.2 gives 63.
    return { int(std::ceil(metrics.horizontalAdvance(words()))) + 1, int(std::ceil(metrics.height())) };
}

void RunsCode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(WorkspaceTheme::warn());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, words());
}

} // namespace quenby
