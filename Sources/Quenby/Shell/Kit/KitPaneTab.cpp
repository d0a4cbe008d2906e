/*
 * Draws and measures a pane's tab and turns pointer input into its callbacks. `setProps` is the
 * way in for data: it stores the props, passes the selected state to the base class and restyles
 * the close button, while measuring and painting read `m_props` afresh. Hover changes take a
 * shorter path through `setHovering`, which restyles and repaints without a new layout. A left
 * press is remembered, and later moves decide whether it becomes a drag or stays with the base
 * class as a click.
 */
#include "Shell/Kit/KitPaneTab.h"

#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Measuring, title box, close button and painting share these, so they must change together. The
// fixed parts take 10 + 6 + 16 + 4 = 36 points, or 54 with a glyph, which leaves a title at most
// 144 or 126 of the 180.
constexpr qreal paneTabPadLeft = 10;
constexpr qreal paneTabPadRight = 4;
constexpr qreal paneTabSpacing = 6;
constexpr qreal paneTabGlyph = 12;
constexpr qreal paneTabClose = 16;
constexpr qreal paneTabRadius = 10;

// The weight follows selection, so the same title can change width when selected; measuring,
// eliding and drawing must all use this font.
QFont paneTabFont(bool selected)
{
    return WorkspaceFont::font(12, selected ? QFont::Medium : QFont::Normal);
}

} // namespace

KitPaneTab::KitPaneTab(Props props, QWidget *parent)
    : KitPickItem(QAccessible::Button, parent)
    , m_close(new KitIconButton({ .glyph = KitGlyph::x,
                                    .glyphSize = 10,
                                    .size = paneTabClose,
                                    .color = WorkspaceTheme::Token::secondary,
                                    .label = PaneTabsWords::closeTab() },
          this))
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Looks up `select` at click time, so this one connection also serves props set later.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.select)
            m_props.select();
    });
    setProps(std::move(props));
}

void KitPaneTab::setProps(Props props)
{
    // Compared before the move below overwrites the old values. `focused` is left out because it
    // changes only the colour, not the width.
    const bool resized
        = props.title != m_props.title || props.glyph != m_props.glyph || props.selected != m_props.selected;
    m_props = std::move(props);
    setOn(m_props.selected);
    setAccessibleName(m_props.title);
    restyle();
    if (resized)
        updateGeometry();
    update();
}

void KitPaneTab::onChanged()
{
    restyle();
    updateGeometry();
}

void KitPaneTab::setHovering(bool hovering)
{
    // One pointer entry can arrive as both Enter and HoverEnter; the second stops here.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    restyle();
    update();
}

qreal KitPaneTab::closeOpacity() const
{
    return m_props.selected || m_hovering ? 1.0 : 0.0;
}

void KitPaneTab::restyle()
{
    m_close->setProps({ .glyph = KitGlyph::x,
        .glyphSize = 10,
        .size = paneTabClose,
        .color = WorkspaceTheme::Token::secondary,
        .label = PaneTabsWords::closeTab(),
        .action = m_props.close,
        .invisible = closeOpacity() == 0 });
    // The tooltip says what the button does; the spoken name also says which tab it closes.
    m_close->setAccessibleName(PaneTabsWords::closeTab() + u' ' + m_props.title);
}

QColor KitPaneTab::textColor() const
{
    return m_props.selected && m_props.focused ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
}

// Rounds up so that a fraction of a point does not shorten the title: 50.3 wide with a glyph gives
// 104.3, hence 105, and `titleBox` then leaves 51.
int KitPaneTab::widthFor(qreal title) const
{
    qreal width = paneTabPadLeft + title + paneTabSpacing + paneTabClose + paneTabPadRight;
    if (m_props.glyph)
        width += paneTabGlyph + paneTabSpacing;
    return std::min(int(std::ceil(width)), maxWidth);
}

QSize KitPaneTab::sizeHint() const
{
    const QFontMetricsF metrics(paneTabFont(m_props.selected));
    return QSize(widthFor(metrics.horizontalAdvance(m_props.title)), tabHeight);
}

QSize KitPaneTab::minimumSizeHint() const
{
    // A tab keeps its own width however crowded its bar: the strip scrolls instead.
    return sizeHint();
}

QRectF KitPaneTab::titleBox() const
{
    qreal left = paneTabPadLeft;
    if (m_props.glyph)
        left += paneTabGlyph + paneTabSpacing;
    const qreal right = width() - paneTabPadRight - paneTabClose - paneTabSpacing;
    return QRectF(left, 0, std::max<qreal>(0, right - left), tabHeight);
}

QString KitPaneTab::shownTitle() const
{
    const QFontMetricsF metrics(paneTabFont(m_props.selected));
    return metrics.elidedText(m_props.title, Qt::ElideMiddle, titleBox().width());
}

// The button sits in no layout, so its band is added by hand. In a tab 180 wide its body starts at
// x 160, y 5, and the band reaches beyond that on each side.
void KitPaneTab::resizeEvent(QResizeEvent *)
{
    const int band = KitOutsetItem::band(*m_close);
    const QRect body(int(width() - paneTabPadRight - paneTabClose), (tabHeight - int(paneTabClose)) / 2,
        int(paneTabClose), int(paneTabClose));
    m_close->setGeometry(body.adjusted(-band, -band, band, band));
}

bool KitPaneTab::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

bool KitPaneTab::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::Enter:
        setHovering(true);
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHovering(false);
        break;
    default:
        break;
    }
    return KitPickItem::event(event);
}

void KitPaneTab::mousePressEvent(QMouseEvent *event)
{
    // Not cleared on release: `mouseMoveEvent` also wants the left button held, and the next left
    // press overwrites the point.
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    KitPickItem::mousePressEvent(event);
}

void KitPaneTab::mouseMoveEvent(QMouseEvent *event)
{
    // Distance is the sum of both axes: with a platform distance of 10, a move of 6 across and 4
    // down starts the drag.
    if (m_pressedAt && (event->buttons() & Qt::LeftButton) && m_props.drag
        && (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the callback, so further moves of the same press cannot start a second
        // drag.
        m_pressedAt.reset();
        // The drag takes the release: the tab must not read it as a click afterwards.
        setDown(false);
        // Called through a copy, since `setProps` during the drag would replace the stored
        // function while it runs.
        const std::function<void()> drag = m_props.drag;
        drag();
        return;
    }
    KitPickItem::mouseMoveEvent(event);
}

void KitPaneTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Selection wins over hover, so a selected tab looks the same under the pointer.
    if (m_props.selected) {
        painter.fillPath(KitShape::roundedRect(box, paneTabRadius), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, paneTabRadius, WorkspaceTheme::line());
    } else if (m_hovering) {
        painter.fillPath(KitShape::roundedRect(box, paneTabRadius), WorkspaceTheme::hover());
    }
    const QColor color = textColor();
    if (m_props.glyph)
        KitIcon::paint(painter, *m_props.glyph,
            QRectF(paneTabPadLeft, (tabHeight - paneTabGlyph) / 2.0, paneTabGlyph, paneTabGlyph), color);
    painter.setFont(paneTabFont(m_props.selected));
    painter.setPen(color);
    painter.drawText(titleBox(), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    paintFocus(painter);
}

} // namespace quenby
