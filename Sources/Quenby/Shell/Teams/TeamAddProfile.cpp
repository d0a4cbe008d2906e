/*
 * Draws a flat button with a plus glyph and words, and keeps a menu with one action for each
 * profile. setProfiles rebuilds the actions; a click or an opening key goes through openMenu,
 * which hands the menu to KitMenus to show; a triggered action calls the callback given at
 * construction. sizeHint and paintEvent work from the same font, words and padding constants, so a
 * change to the layout of one has to be made in the other.
 */
#include "Shell/Teams/TeamAddProfile.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitMenus.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont addProfileFont()
{
    return WorkspaceFont::font(13, QFont::Medium);
}

const QString &addProfileWords()
{
    // A function static, so the reference handed out stays valid for every caller.
    static const QString words = u"Add profile"_s;
    return words;
}

} // namespace

TeamAddProfile::TeamAddProfile(Choose choose, QWidget *parent)
    : QToolButton(parent)
    , m_choose(std::move(choose))
{
    KitIdentity::set(*this, u"team-add-profile"_s, addProfileWords());
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    // Never handed to setMenu: the button would show it in the desktop's own look.
    m_items = new QMenu(this);
    connect(this, &QToolButton::clicked, this, &TeamAddProfile::openMenu);
}

void TeamAddProfile::openMenu()
{
    KitMenus::popupBelow(*m_items, *this);
}

void TeamAddProfile::keyPressEvent(QKeyEvent *event)
{
    // Space clicks the button; a menu button opens on these too, as the desktop's do.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // The Enter key of the number pad arrives with KeypadModifier, so that one is let through.
        // With Shift, Ctrl or Alt held the key goes to the base class instead.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            openMenu();
            return;
        }
        break;
    default:
        break;
    }
    QToolButton::keyPressEvent(event);
}

void TeamAddProfile::setProfiles(const QList<PlatformProfileSummary> &profiles)
{
    // The same list again leaves the menu and its actions as they are. With an empty menu the
    // rebuild runs anyway, which costs nothing when the list is empty too.
    if (profiles == m_profiles && !m_items->isEmpty())
        return;
    m_profiles = profiles;
    m_items->clear();
    for (const PlatformProfileSummary &profile : profiles) {
        // The kit's pop-over shows a title as it stands: an "&" in a name is a character.
        QAction *item = KitMenuLabel::make(profile.name, KitGlyph::profiles, m_items);
        m_items->addAction(item);
        // The profile is captured by value: the action can be triggered long after the caller's
        // list is gone.
        connect(item, &QAction::triggered, this, [this, profile] {
            if (m_choose)
                m_choose(profile);
        });
    }
}

QSize TeamAddProfile::sizeHint() const
{
    const QFontMetricsF metrics(addProfileFont());
    // Padding, glyph and gap come to 12 + 13 + 6 + 12 = 43. Words 70.2 wide make 113.2, rounded up
    // to 114 so the last letter is not cut.
    const double width = across + glyphSize + spacing + metrics.horizontalAdvance(addProfileWords()) + across;
    const double height = down + std::max(glyphSize, metrics.height()) + down;
    return { int(std::ceil(width)), int(std::ceil(height)) };
}

void TeamAddProfile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const QColor ink = WorkspaceTheme::ink();
    KitIcon::paint(painter, KitGlyph::plus,
        QRectF(box.left() + across, box.center().y() - glyphSize / 2, glyphSize, glyphSize), ink);
    painter.setFont(addProfileFont());
    painter.setPen(ink);
    const double textLeft = box.left() + across + glyphSize + spacing;
    // The words get what is left between the gap and the right padding, plus one unit of slack. At
    // a width of 114 that is 114 - 12 - 31 + 1 = 72.
    painter.drawText(QRectF(textLeft, box.top(), box.right() - across - textLeft + 1, box.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, addProfileWords());
}

} // namespace quenby
