/*
 * Paints a clickable row of wrapping text beside a plus icon and opens a menu of the ways to add
 * an item. The section in the props decides both the sentence and the menu's entries, and a chosen
 * entry is passed to the own callback. layOut() does the text layout for heightForWidth() and
 * paintEvent() alike, so the height asked for matches the lines drawn. Measured heights are kept
 * between calls.
 */
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Marketplace/Kit/LibraryOwnWayGlyph.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString ownRowLead = u"Add your own"_s;

// Wide enough for the lead and a few words of the line before it wraps.
constexpr int ownRowNaturalTextWidth = 520;

} // namespace

AddYourOwnRow::AddYourOwnRow(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(WorkspaceFont::font(13));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Without this flag a parent layout would not ask heightForWidth(), and wrapped lines would
    // get no extra height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    KitIdentity::setIdentifier(*this, u"add-your-own"_s);
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
    setProps(std::move(props));
}

AddYourOwnRow::~AddYourOwnRow() = default;

void AddYourOwnRow::setProps(Props props)
{
    m_props = std::move(props);
    setText(words());
    setAccessibleName(words());
    // A new section can change the sentence and so the height. A menu already made keeps the
    // entries of the section it was made for.
    updateGeometry();
    update();
}

QString AddYourOwnRow::words() const
{
    return ownRowLead + LibraryViews::addOwnLine(m_props.section);
}

QMenu *AddYourOwnRow::makeMenu()
{
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, so a pointer to it must not be kept past that. One that
    // is never shown stays until the next openMenu() or the end of this row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const LibraryViews::OwnWay &way : LibraryViews::ownWays(m_props.section)) {
        QAction *entry = KitMenuLabel::make(way.title, LibraryOwnWayGlyph::of(way.id), menu);
        // The way is captured by value because the list it comes from is gone after the loop. The
        // callback is read when the entry is chosen, so it is the current one.
        connect(entry, &QAction::triggered, this, [this, way] {
            if (m_props.own)
                m_props.own(way);
        });
        menu->addAction(entry);
    }
    return menu;
}

QMenu *AddYourOwnRow::openMenu()
{
    delete m_menu;
    m_menu = makeMenu();
    // An empty menu would open as a sliver; it is made (and so can be asked about) but not shown.
    if (!m_menu->actions().isEmpty())
        KitMenus::popupBelow(*m_menu, *this, 4);
    return m_menu;
}

// Breaks the sentence into lines for the given width and returns their total height, not rounded.
// The layout is left ready to draw.
qreal AddYourOwnRow::layOut(QTextLayout &layout, qreal width) const
{
    const QString lead = ownRowLead;
    layout.setText(words());
    layout.setFont(font());
    QTextCharFormat strong;
    strong.setFont(WorkspaceFont::font(13, QFont::DemiBold));
    strong.setForeground(WorkspaceTheme::ink());
    QTextCharFormat quiet;
    quiet.setForeground(WorkspaceTheme::secondary());
    // The ranges meet at the lead's length: the 12 characters of "Add your own" are strong and the
    // rest, from position 12, is quiet. This holds only while words() begins with the lead.
    layout.setFormats(
        { { 0, int(lead.size()), strong }, { int(lead.size()), int(words().size() - lead.size()), quiet } });
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A very narrow row can leave zero or less for the text, so the line width is held at 1 or
        // more.
        line.setLineWidth(std::max(qreal(1), width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

bool AddYourOwnRow::hasHeightForWidth() const
{
    return true;
}

int AddYourOwnRow::heightForWidth(int width) const
{
    const QString shown = words();
    // A kept height is used only if width, sentence and font all match, so a new section or font
    // needs no explicit reset.
    for (const Measured &measured : m_measured) {
        if (measured.width == width && measured.words == shown && measured.font == font())
            return measured.height;
    }
    QTextLayout layout;
    // The width must be worked out as in paintEvent(), or the text would wrap differently from
    // what was measured.
    const qreal text = layOut(layout, width - textX() - insetX);
    // The older of the two gives way.
    m_measured[1] = std::exchange(
        m_measured[0], { width, shown, font(), int(std::ceil(std::max(text, qreal(iconFrame)))) + 2 * insetY });
    return m_measured[0].height;
}

QSize AddYourOwnRow::sizeHint() const
{
    // Asks for the height at the natural width, while a layout asks at the real one; with two kept
    // results neither pushes out the other.
    const int width = int(textX()) + ownRowNaturalTextWidth + insetX;
    return { width, heightForWidth(width) };
}

QSize AddYourOwnRow::minimumSizeHint() const
{
    return { int(textX()) + 120 + insetX, iconFrame + 2 * insetY };
}

void AddYourOwnRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_props.boxed) {
        painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, box, radius, WorkspaceTheme::lineStrong(), 1, { 4, 3 });
    }
    // Drawn whether or not the row is boxed, and after the dashed border so that it lies on top.
    if (hasFocus())
        KitShape::strokeInside(painter, box, radius, WorkspaceTheme::focus());

    QTextLayout layout;
    const qreal textHeight = layOut(layout, width() - textX() - insetX);
    const qreal mid = height() / 2.0;
    const QRectF frame(insetX, mid - iconFrame / 2.0, iconFrame, iconFrame);
    KitShape::strokeInside(painter, frame, iconRadius, WorkspaceTheme::lineStrong(), 1, { 3, 2 });
    const qreal plus = 13;
    SymbolImage::paint(painter, u"plus"_s, QRectF(frame.center() - QPointF(plus / 2, plus / 2), QSizeF(plus, plus)),
        WorkspaceTheme::secondary());
    // Icon and text are both centred on mid: in a row 60 high, text 32 high starts at 30 - 16 =
    // 14.
    layout.draw(&painter, QPointF(textX(), mid - textHeight / 2));
}

QMenu *AddYourOwnRow::menu() const
{
    return m_menu;
}

} // namespace quenby
