/*
 * Builds a row's menu from a list of entries and opens it from a button. The entries are asked for
 * at each opening, so they tell the row's state at that moment. The static builder needs no
 * button, and calls itself for submenus.
 */
#include "AgentsRowMenu.h"

#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/RowMenuStyle.h"

#include <QHBoxLayout>
#include <QMenu>

namespace quenby {

namespace {

// The row menu style draws an item in the failure colour when it carries this mark, the
// same mark the kit's own row menus set.
constexpr const char *agentsDestructiveMark = "rowMenuDestructive";

} // namespace

AgentsRowMenu::AgentsRowMenu(Entries entries, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
{
    m_kebab = new KitKebab({ .label = label, .action = [this] { open(); } }, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_kebab);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AgentsRowMenu::sizeHint() const
{
    return m_kebab->sizeHint();
}

QMenu *AgentsRowMenu::menu(const QList<Entry> &entries, QWidget *parent)
{
    auto *made = new QMenu(parent);
    RowMenuStyle::apply(*made);
    for (const Entry &entry : entries) {
        // A divider asked for by the first entry is left out, as nothing stands above it.
        if (entry.dividerBefore && !made->isEmpty())
            made->addSeparator();
        // An entry with a submenu only opens it: its own action and destructive mark are not used.
        if (!entry.submenu.isEmpty()) {
            QMenu *inner = menu(entry.submenu, made);
            inner->setTitle(entry.title);
            inner->setIcon(KitGlyphs::icon(entry.glyph));
            QAction *item = made->addMenu(inner);
            item->setEnabled(entry.enabled);
            RowMenuStyle::setGlyph(*item, entry.glyph);
            continue;
        }
        QAction *item = made->addAction(KitGlyphs::icon(entry.glyph), entry.title);
        item->setEnabled(entry.enabled);
        item->setProperty(agentsDestructiveMark, entry.destructive);
        RowMenuStyle::setGlyph(*item, entry.glyph);
        // The action is copied, because the list of entries may be gone by the time the item is
        // picked.
        QObject::connect(item, &QAction::triggered, made, [action = entry.action] {
            if (action)
                action();
        });
    }
    return made;
}

QMenu *AgentsRowMenu::open(bool show)
{
    // The last menu stays after it hides and goes only when the next one is made.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = menu(m_entries ? m_entries() : QList<Entry> {}, this);
    // An empty menu is still made and returned, but neither shown nor marked on the button.
    if (show && !m_menu->isEmpty()) {
        // The props are replaced as a set, so label and action are carried over beside the changed
        // mark.
        m_kebab->setProps({ .on = true, .label = m_kebab->props().label, .action = m_kebab->props().action });
        QMenu *shown = m_menu;
        connect(shown, &QMenu::aboutToHide, this, [this] {
            m_kebab->setProps({ .on = false, .label = m_kebab->props().label, .action = m_kebab->props().action });
        });
        KitMenus::popupBelow(*shown, *this);
    }
    return m_menu;
}

} // namespace quenby
