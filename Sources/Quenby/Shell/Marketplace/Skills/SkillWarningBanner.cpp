#include "Shell/Marketplace/Skills/SkillWarningBanner.h"

#include "Shell/Marketplace/Skills/SkillCatalogGlyph.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace quenby {

SkillWarningBanner::SkillWarningBanner(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    row->setSpacing(spacing);
    m_glyph = new SkillCatalogGlyph({ .shape = SkillCatalogGlyph::Shape::warning, .size = glyphSize });
    m_glyph->setFixedSize(glyphFrame, glyphFrame);
    KitText::follow(*m_glyph, QPalette::WindowText, &WorkspaceTheme::warn);
    m_text = KitText::label(m_props.text, WorkspaceFont::font(12.5), &WorkspaceTheme::ink);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy wraps(QSizePolicy::Expanding, QSizePolicy::Preferred);
    wraps.setHeightForWidth(true);
    m_text->setSizePolicy(wraps);
    // The glyph's bottom edge sits 2 points under the first line's baseline, so it stands on
    // the first line however many lines follow.
    const QFontMetricsF metrics(m_text->font());
    const int top = std::max(0, int(std::lround(metrics.ascent() + 2 - glyphFrame)));
    auto *holder = new QWidget;
    auto *stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, top, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_glyph);
    stack->addStretch(1);
    row->addWidget(holder, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // Read out as the sentence; the glyph is decoration.
    setAccessibleName(m_props.text);
}

void SkillWarningBanner::setProps(Props props)
{
    m_props = std::move(props);
    m_text->setText(m_props.text);
    setAccessibleName(m_props.text);
}

QSize SkillWarningBanner::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    int wide = m_width > 0 ? m_width : hint.width();
    // A banner held to one width wraps at it from the first layout on.
    if (m_width <= 0 && maximumWidth() < QWIDGETSIZE_MAX)
        wide = maximumWidth();
    hint.setWidth(std::min(hint.width(), maximumWidth()));
    if (layout() && layout()->hasHeightForWidth())
        hint.setHeight(layout()->totalHeightForWidth(wide));
    return hint;
}

void SkillWarningBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() == m_width)
        return;
    m_width = width();
    // A new width wraps the sentence anew, so the height asked for changes with it.
    updateGeometry();
}

void SkillWarningBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, radius, radius);
    painter.fillPath(shape, WorkspaceTheme::warnBG());
    painter.setPen(QPen(WorkspaceTheme::warnLine(), 1));
    painter.drawPath(shape);
}

} // namespace quenby
