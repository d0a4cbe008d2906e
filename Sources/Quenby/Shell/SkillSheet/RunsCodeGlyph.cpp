/*
 * Paints a single glyph and puts its meaning in the tooltip and the accessible identity, since the
 * glyph alone says nothing to a reader. Measuring and painting both use glyph() and the same font
 * function.
 */
#include "Shell/SkillSheet/RunsCodeGlyph.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Asked for anew on each use instead of reading font(), so a font set on the widget later changes
// neither its size nor its drawing.
QFont runsCodeGlyphFont()
{
    return WorkspaceFont::font(11.5);
}

} // namespace

QString RunsCodeGlyph::glyph()
{
    return u"\u25B7"_s;
}

QString RunsCodeGlyph::words()
{
    return u"Runs code"_s;
}

RunsCodeGlyph::RunsCodeGlyph(QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    KitIdentity::set(*this, u"runs-code-glyph"_s, words());
    setToolTip(words());
    setFont(runsCodeGlyphFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RunsCodeGlyph::sizeHint() const
{
    const QFontMetricsF metrics(runsCodeGlyphFont());
    // Rounded up, so a fractional advance such as 9.3 gets 10 pixels and is not cut.
    return { int(std::ceil(metrics.horizontalAdvance(glyph()))), int(std::ceil(metrics.height())) };
}

QSize RunsCodeGlyph::minimumSizeHint() const
{
    return sizeHint();
}

void RunsCodeGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(runsCodeGlyphFont());
    painter.setPen(WorkspaceTheme::warn());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, glyph());
}

} // namespace quenby
