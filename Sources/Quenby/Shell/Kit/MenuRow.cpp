/*
 * Lays out and paints a menu row as a button. setProps takes in the content: it cleans the title
 * and shortcut, then asks for a new layout and paint. geometry places the parts from the present
 * width, and painting, titleStart and shownTitle rely on it, while sizeHint adds up the same parts
 * to ask for a width. Hover arrives through event and drives a fade, whose value paintEvent reads.
 */
#include "Shell/Kit/MenuRow.h"

#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Support/TextRules.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

using namespace Qt::Literals::StringLiterals;

QFont menuShortcutFont()
{
    return WorkspaceFont::font(11.5);
}

qreal menuTextWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

MenuRow::MenuRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, hoverEaseMs))
{
    // Asks Qt for the hover events that event() reads.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // Checkable only to report the choice: nextCheckState does nothing, so a click leaves the
    // checked state as setProps put it.
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-apply props (replacing this one) or delete the widget.
        if (const auto action = m_props.action)
            action();
    });
    setProps(std::move(props));
}

MenuRow::~MenuRow() = default;

void MenuRow::setProps(Props props)
{
    m_props = std::move(props);
    // Rows often name things from elsewhere (boards, skills, folders): one line, in the order
    // the name is written, whatever it holds.
    m_title = TextRules::shownName(m_props.title);
    m_shortcut = m_props.shortcut ? std::optional(TextRules::shownName(*m_props.shortcut)) : std::nullopt;
    setText(m_title.text());
    setAccessibleName(m_title.text());
    setChecked(m_props.selected || m_props.checked);
    // A selected title is in medium weight, so even an unchanged text can need another width.
    updateGeometry();
    update();
}

// The fill once settled, without the fade that paintEvent applies.
QColor MenuRow::background() const
{
    if (m_props.selected)
        return WorkspaceTheme::selected();
    if (m_hovering || m_props.look == KitLook::hover)
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

QColor MenuRow::titleColor() const
{
    return m_props.danger ? WorkspaceTheme::bad() : WorkspaceTheme::ink();
}

QColor MenuRow::glyphColor() const
{
    return m_props.danger ? WorkspaceTheme::bad() : WorkspaceTheme::secondary();
}

QFont MenuRow::titleFont() const
{
    return WorkspaceFont::font(13.5, m_props.selected ? QFont::Medium : QFont::Normal);
}

// Works inward from both sides: the glyph pushes the title's start right, and the check, shortcut
// and chevron each take their width plus a gap off the trailing end. With a glyph and a check in a
// row 200 wide, the title starts at 10 + 15 + 10 = 35, the check runs from 177 to 190, and the
// title has 169 - 35 = 134 left. A part that isn't present keeps a null rectangle.
MenuRow::Geometry MenuRow::geometry() const
{
    Geometry parts;
    const qreal h = rowHeight;
    qreal x = sidePadding;
    if (m_props.glyph) {
        parts.glyph = QRectF(x, (h - glyphSize) / 2, glyphSize, glyphSize);
        x += glyphSize + spacing;
    }
    qreal end = width() - sidePadding;
    if (m_props.checked) {
        parts.check = QRectF(end - checkMarkSize, (h - checkMarkSize) / 2, checkMarkSize, checkMarkSize);
        end -= checkMarkSize + minimumGap;
    }
    if (m_shortcut) {
        const qreal w = std::ceil(menuTextWidth(menuShortcutFont(), m_shortcut->text()));
        parts.shortcut = QRectF(end - w, 0, w, h);
        end -= w + minimumGap;
    }
    // The further menu's chevron stands at the trailing edge, as desktop menus place it; a
    // text mark right after the title drew too small in the menu's face to read as an arrow.
    if (m_props.submenu) {
        parts.mark = QRectF(end - submenuMarkSize, (h - submenuMarkSize) / 2, submenuMarkSize, submenuMarkSize);
        end -= submenuMarkSize + markSpacing;
    }
    // Never negative: in a row too narrow for its marks the title gets width 0.
    const qreal room = std::max<qreal>(0, end - x);
    const qreal titleWidth = std::min(room, std::ceil(menuTextWidth(titleFont(), m_title.text())));
    parts.title = QRectF(x, 0, titleWidth, h);
    return parts;
}

qreal MenuRow::titleStart() const
{
    return geometry().title.left();
}

QString MenuRow::shownTitle() const
{
    // Half a point of slack keeps a title that fits exactly from being cut by rounding.
    return QFontMetricsF(titleFont()).elidedText(m_title.text(), Qt::ElideRight, geometry().title.width() + 0.5);
}

QSize MenuRow::sizeHint() const
{
    // Must add the same widths and gaps as geometry takes, or a row at its hint would cut its
    // title.
    qreal w = 2 * sidePadding + std::ceil(menuTextWidth(titleFont(), m_title.text()));
    if (m_props.glyph)
        w += glyphSize + spacing;
    if (m_props.submenu)
        w += markSpacing + submenuMarkSize;
    if (m_shortcut)
        w += minimumGap + std::ceil(menuTextWidth(menuShortcutFont(), m_shortcut->text()));
    if (m_props.checked)
        w += minimumGap + checkMarkSize;
    return QSize(int(std::ceil(w)), rowHeight);
}

QSize MenuRow::minimumSizeHint() const
{
    return QSize(2 * sidePadding, rowHeight);
}

bool MenuRow::event(QEvent *event)
{
    // An empty result leaves the hover state as it was, and the event goes on to the button either
    // way.
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &at) { return rect().contains(at); }))
        setHovering(*over);
    return QAbstractButton::event(event);
}

void MenuRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
}

void MenuRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());

    // A row that cannot be chosen reads faded and never lights up under the pointer.
    const bool enabled = isEnabled();
    // Applies to everything painted below, marks and shortcut included.
    if (!enabled)
        painter.setOpacity(disabledOpacity);
    QColor fill;
    if (m_props.selected) {
        fill = WorkspaceTheme::selected();
    } else {
        fill = WorkspaceTheme::hover();
        // A forced hover look shows at full strength at once; otherwise a fade at 0.5 halves the
        // hover fill's own alpha.
        const qreal share = !enabled ? 0.0 : m_props.look == KitLook::hover ? 1.0 : m_hover->value();
        fill.setAlphaF(float(fill.alphaF() * share));
    }
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(KitShape::roundedRect(box, radius));
    }

    const Geometry parts = geometry();
    if (m_props.glyph)
        KitIcon::paint(painter, *m_props.glyph, parts.glyph, glyphColor());
    painter.setFont(titleFont());
    painter.setPen(titleColor());
    painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    if (m_props.submenu)
        KitIcon::paint(painter, KitGlyph::chevronRight, parts.mark, submenuMarkSize, WorkspaceTheme::text3());
    if (m_props.checked)
        KitIcon::paint(painter, KitGlyph::check, parts.check, checkMarkSize, WorkspaceTheme::ink());
    if (m_shortcut) {
        painter.setFont(menuShortcutFont());
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(parts.shortcut, Qt::AlignRight | Qt::AlignVCenter, m_shortcut->text());
    }
}

} // namespace quenby
