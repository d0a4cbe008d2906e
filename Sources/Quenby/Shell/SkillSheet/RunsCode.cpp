#include "Shell/SkillSheet/RunsCode.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/SkillSheet/RunsCodeGlyph.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont runsCodeFont()
{
    return WorkspaceFont::font(11.5);
}

} // namespace

QString RunsCode::words()
{
    return RunsCodeGlyph::glyph() + u" "_s + RunsCodeGlyph::words();
}

RunsCode::RunsCode(QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    KitIdentity::set(*this, u"runs-code"_s, RunsCodeGlyph::words());
    setFont(runsCodeFont());
    // Natural size both ways: the mark is never cut or wrapped by a narrow row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RunsCode::sizeHint() const
{
    const QFontMetricsF metrics(runsCodeFont());
    return { int(std::ceil(metrics.horizontalAdvance(words()))), int(std::ceil(metrics.height())) };
}

QSize RunsCode::minimumSizeHint() const
{
    return sizeHint();
}

void RunsCode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(runsCodeFont());
    painter.setPen(WorkspaceTheme::warn());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, words());
}

} // namespace quenby
