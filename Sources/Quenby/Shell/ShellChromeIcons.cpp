/*
 * Assembles two icon buttons into one fixed-size widget and wires the search button to the shell.
 * The place given at construction settles their order once; nothing here rearranges them later.
 */
#include "Shell/ShellChromeIcons.h"

#include "Presentation/ShellSearch.h"
#include "AgentWorkspace.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/SidebarToggle.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ShellChromeIcons::ShellChromeIcons(AppShell &shell, SidebarPeek *peek, Place place, QWidget *parent)
    : QWidget(parent)
    , m_place(place)
{
    m_toggle = new SidebarToggle(shell, peek, this);
    const QString help = ShellSearch::field.toString();
    m_search = new KitIconButton({ .glyph = KitGlyph::search,
                                     .glyphSize = glyphSize,
                                     .size = side,
                                     .color = WorkspaceTheme::Token::secondary,
                                     .label = help,
                                     .action =
                                         [shell = QPointer<AppShell>(&shell)] {
                                             // The guarded pointer turns null when the shell is
                                             // destroyed, so a late press does nothing instead of
                                             // reaching a dead object.
                                             if (shell)
                                                 shell->setSearching(true);
                                         } },
        this);
    KitIdentity::set(*m_search, u"shell-search-button"_s, help);
    // Only the tooltip carries the shortcut; the label and the identity keep the plain words.
    m_search->setToolTip(help + u"  "_s + ShellSearch::fieldShortcut);

    // The buttons' focus rings fall in a band around their squares; the pair keeps the same
    // band around itself, so its frame is the squares alone and no ring is cut off.
    const int band = KitOutsetItem::band(*m_search);
    // The band is read from the search button, which must exist by then, and the same value
    // becomes the layout's margin on all four sides.
    KitOutsetItem::reserve(*this, band);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QMargins margins(band, band, band, band);
    // Both rows use the same spacing and margins, so only the order differs.
    if (place == Place::titleBar)
        KitLayout::Row({ m_toggle, m_search }, spacing, margins).attachTo(this);
    else
        KitLayout::Row({ m_search, m_toggle }, spacing, margins).attachTo(this);
}

} // namespace quenby
