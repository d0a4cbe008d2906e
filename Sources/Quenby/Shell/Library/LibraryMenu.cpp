/*
 * A button that shows a label, the title of the current option and a chevron, and opens a menu of
 * the options on click. The choice is not stored here: it is read from the selection binding when
 * the title is needed. Choosing an entry writes the binding and then runs `refresh`, which rereads
 * the title and asks for layout and paint if the words changed. The two looks share this path and
 * differ in box, title font, focus and click area. `sizeHint` and `paintEvent` add up the same
 * parts, so they must change together.
 */
#include "Shell/Library/LibraryMenu.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

QFont libraryMenuLabelFont()
{
    return WorkspaceFont::font(13);
}

// The storefront look's box.
constexpr int storefrontPadding = 12;
constexpr qreal storefrontRadius = 12;

} // namespace

LibraryMenu::LibraryMenu(Props props, QWidget *parent)
    : LibraryMenu(std::move(props), Look::library, parent)
{ }

LibraryMenu::LibraryMenu(Props props, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab focus alone: a click does not bring focus, so the focus-coloured border is left to
    // keyboard use.
    if (m_look == Look::storefront)
        setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
    refresh();
}

void LibraryMenu::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

void LibraryMenu::refresh()
{
    const QString title = currentTitle();
    // The spoken name joins both parts, such as "Sort Name"; when no option matches the selection
    // it is the label alone, without a trailing space.
    const QString name = title.isEmpty() ? m_props.label : m_props.label + u' ' + title;
    // A page refreshes its menus on every redraw: one that reads as before is left alone, so
    // it neither paints nor asks for a layout again.
    if (text() == m_props.label && accessibleName() == name)
        return;
    setText(m_props.label);
    setAccessibleName(name);
    updateGeometry();
    update();
}

QString LibraryMenu::currentTitle() const
{
    return titleOf(m_props.options, m_props.selection.value());
}

QString LibraryMenu::titleOf(const QList<Option> &options, const QVariant &value)
{
    // The first match wins when options share a value, and a value outside the list gives an empty
    // title.
    for (const Option &option : options) {
        if (option.value == value)
            return option.title;
    }
    return {};
}

QMenu *LibraryMenu::optionsMenu(QWidget &owner, const QList<Option> &options, const KitBinding<QVariant> &selection,
    bool tick, const std::function<void()> &chosen)
{
    // The menu is a child of the owner and deletes itself when closed, so a caller must not use a
    // plain pointer to it after that.
    auto *menu = new QMenu(&owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QVariant current = selection.value();
    // Holds the tick to the first match, the same entry `titleOf` picks when two options share a
    // value.
    bool ticked = false;
    for (const Option &option : options) {
        QAction *item = menu->addAction(option.title);
        // Only the current entry is checkable: a style draws an empty box beside every other
        // checkable entry, and the tick is the one mark the list needs.
        if (tick && !ticked && option.value == current) {
            item->setCheckable(true);
            item->setChecked(true);
            ticked = true;
        }
        // The closure copies the binding, the callback and the value, because the caller's list
        // may be gone when an entry is chosen. The write comes before `chosen`, so a refresh there
        // reads the new value.
        QObject::connect(item, &QAction::triggered, &owner, [selection, chosen, value = option.value] {
            selection.write(value);
            if (chosen)
                chosen();
        });
    }
    return menu;
}

QMenu *LibraryMenu::openMenu()
{
    // The earlier menu goes before its successor is built, so two menus opened by this button
    // never stand together.
    delete m_menu;
    m_menu = optionsMenu(*this, m_props.options, m_props.selection, m_look == Look::storefront, [this] { refresh(); });
    KitMenus::popupBelow(*m_menu, *this, 4, QRect(0, 0, width(), faceHeight()));
    return m_menu;
}

int LibraryMenu::faceHeight() const
{
    return m_look == Look::storefront ? storefrontHeight : height;
}

int LibraryMenu::padding() const
{
    return m_look == Look::storefront ? storefrontPadding : sidePadding;
}

QFont LibraryMenu::titleFont() const
{
    return WorkspaceFont::font(13, m_look == Look::storefront ? QFont::DemiBold : QFont::Medium);
}

QSize LibraryMenu::sizeHint() const
{
    const QFont labelFont = libraryMenuLabelFont();
    const QFont titleFont = this->titleFont();
    const QString title = currentTitle();
    // Every layout of the page asks, and what is measured rarely changes: the words are laid
    // out again only when they or their fonts did.
    const QString measured = m_props.label + u'\x1f' + title + u'\x1f' + labelFont.key() + u'\x1f' + titleFont.key();
    // The separators keep the parts of the key distinct: without them, label "AB" with title "C"
    // and label "A" with title "BC" would read the same, though the two fonts can give them
    // different widths.
    if (measured == m_measured)
        return m_hint;
    // The sum follows the drawing order: padding, label, gap, title, gap, chevron, padding. An
    // empty title still leaves both gaps.
    const qreal width = 2 * padding() + QFontMetricsF(labelFont).horizontalAdvance(m_props.label) + spacing
        + QFontMetricsF(titleFont).horizontalAdvance(title) + spacing + chevronSize;
    m_measured = measured;
    m_hint = QSize(int(std::ceil(width)), faceHeight());
    return m_hint;
}

QSize LibraryMenu::minimumSizeHint() const
{
    return sizeHint();
}

bool LibraryMenu::hitButton(const QPoint &pos) const
{
    // The storefront's box takes clicks in the whole rectangle.
    if (m_look == Look::storefront)
        return rect().contains(pos);
    // Points in the corners outside the rounded ends do not count, in keeping with the outline
    // that is drawn.
    return KitShape::capsule(QRectF(rect())).contains(QPointF(pos));
}

void LibraryMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const bool storefront = m_look == Look::storefront;
    if (storefront) {
        painter.fillPath(KitShape::roundedRect(box, storefrontRadius), WorkspaceTheme::surface());
        KitShape::strokeInside(
            painter, box, storefrontRadius, hasFocus() ? WorkspaceTheme::focus() : WorkspaceTheme::line());
    } else {
        KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::line());
    }

    qreal x = padding();
    // Draws one text at `x` and moves `x` past it and a gap. With a padding of 12 and a label 30
    // wide, the title starts at 42 plus `spacing`.
    const auto drawPart = [&](const QString &text, const QFont &font, const QColor &color) {
        const qreal width = QFontMetricsF(font).horizontalAdvance(text);
        painter.setFont(font);
        painter.setPen(color);
        // The extra unit of width gives the text slack against clipping; `x` moves on by the
        // measured width alone, so the total still agrees with `sizeHint`.
        painter.drawText(QRectF(x, 0, width + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width + spacing;
    };
    drawPart(m_props.label, libraryMenuLabelFont(), WorkspaceTheme::secondary());
    drawPart(currentTitle(), titleFont(), WorkspaceTheme::ink());
    // By now `x` stands past the title and its gap, which is where the chevron belongs.
    const QRectF chevron(x, (box.height() - chevronSize) / 2, chevronSize, chevronSize);
    KitIcon::paint(painter, KitGlyph::chevronDown, chevron, chevronSize,
        storefront ? WorkspaceTheme::secondary() : WorkspaceTheme::text3());
}

} // namespace quenby
