/*
 * Draws a rounded fill behind a KitWrapText child that holds and paints the words. setProps hands
 * the text to that child, whose size hint plus the margins becomes the bubble's own size.
 */
#include "Shell/Kit/KitTooltip.h"

#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int tooltipSides = 9;
constexpr int tooltipEnds = 5;
constexpr qreal tooltipRadius = 8;

} // namespace

KitTooltip::KitTooltip(Props props, QWidget *parent)
    : QWidget(parent)
    , m_words(new KitWrapText({}, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_words->setObjectName(u"tooltip-text"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tooltipSides, tooltipEnds, tooltipSides, tooltipEnds);
    row->setSpacing(0);
    row->addWidget(m_words);
    setProps(std::move(props));
}

void KitTooltip::setProps(Props props)
{
    m_props = std::move(props);
    m_words->setProps(
        { .runs = { { m_props.text, WorkspaceFont::font(12) } }, .color = WorkspaceTheme::Token::tooltipFG });
    // The size policy is fixed, so a layout resizes the bubble for new words only once told that
    // the hint changed.
    updateGeometry();
    update();
}

QSize KitTooltip::sizeHint() const
{
    // Uses the same margins as the row layout, so the child gets its natural size: words of 60 by
    // 15 give 78 by 25.
    return m_words->sizeHint() + QSize(2 * tooltipSides, 2 * tooltipEnds);
}

QSize KitTooltip::minimumSizeHint() const
{
    return sizeHint();
}

void KitTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(QRectF(rect()), tooltipRadius), WorkspaceTheme::tooltipBG());
}

} // namespace quenby
