/*
 * Draws a drop-down box and opens its menu over a value that the page owns. The current title is
 * looked up in the choices from the binding whenever it is needed, not stored. refresh() compares
 * it with what the box last announced and asks for a new size and a repaint when it differs;
 * setProps() and the menu's callback both end there.
 */
#include "Shell/Marketplace/MarketplaceFilter.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

// This font and the title's serve both sizeHint() and paintEvent(); if the two used different
// fonts, the words would no longer fit the measured box.
QFont marketFilterLabelFont()
{
    return WorkspaceFont::font(13);
}

QFont marketFilterTitleFont()
{
    return WorkspaceFont::font(13, QFont::DemiBold);
}

} // namespace

MarketplaceFilter::MarketplaceFilter(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
    refresh();
}

void MarketplaceFilter::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

void MarketplaceFilter::refresh()
{
    const QString title = currentTitle();
    // A label "Sort" with the title "Newest" reads as "Sort Newest"; without a title the label
    // stands alone, with no trailing space.
    const QString name = title.isEmpty() ? m_props.label : m_props.label + u' ' + title;
    // The accessible name contains the title, so comparing it also detects a changed choice, which
    // text() alone would miss.
    if (text() == m_props.label && accessibleName() == name)
        return;
    setText(m_props.label);
    setAccessibleName(name);
    updateGeometry();
    update();
}

QString MarketplaceFilter::currentTitle() const
{
    return LibraryMenu::titleOf(m_props.choices, m_props.value.value());
}

QMenu *MarketplaceFilter::openMenu()
{
    // The previous menu goes before a new one is built from the current choices; the guarded
    // pointer is null if that menu is already gone, and deleting null does nothing.
    delete m_menu;
    m_menu = LibraryMenu::optionsMenu(*this, m_props.choices, m_props.value, true, [this] { refresh(); });
    // Opens 4 pixels below the box, at 38 + 4 = 42 from its top.
    m_menu->popup(mapToGlobal(QPoint(0, boxHeight + 4)));
    return m_menu;
}

QSize MarketplaceFilter::sizeHint() const
{
    // The fixed parts are 24 + 6 + 6 + 11 = 47, so a label of 30.5 and a title of 60.2 make 137.7,
    // rounded up to 138.
    const qreal width = 2 * sidePadding + QFontMetricsF(marketFilterLabelFont()).horizontalAdvance(m_props.label)
        + spacing + QFontMetricsF(marketFilterTitleFont()).horizontalAdvance(currentTitle()) + spacing + chevronSize;
    return QSize(int(std::ceil(width)), boxHeight);
}

QSize MarketplaceFilter::minimumSizeHint() const
{
    return sizeHint();
}

void MarketplaceFilter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, hasFocus() ? WorkspaceTheme::focus() : WorkspaceTheme::line());

    qreal x = sidePadding;
    const auto drawPart = [&](const QString &words, const QFont &font, const QColor &color) {
        const qreal width = QFontMetricsF(font).horizontalAdvance(words);
        painter.setFont(font);
        painter.setPen(color);
        // The extra pixel keeps rounding from clipping the last letter; it isn't added to x, so
        // the parts stay where sizeHint() counted them.
        painter.drawText(QRectF(x, 0, width + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, words);
        x += width + spacing;
    };
    drawPart(m_props.label, marketFilterLabelFont(), WorkspaceTheme::secondary());
    drawPart(currentTitle(), marketFilterTitleFont(), WorkspaceTheme::ink());
    const QRectF chevron(x, (box.height() - chevronSize) / 2, chevronSize, chevronSize);
    KitIcon::paint(painter, KitGlyph::chevronDown, chevron, chevronSize, WorkspaceTheme::secondary());
}

} // namespace quenby
