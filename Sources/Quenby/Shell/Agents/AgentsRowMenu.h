#pragma once

#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;

namespace quenby {

class KitKebab;

// The menu of one agent's row: its entries in order, with dividers, some of them disabled
// (a restart a computer blocks or one already under way) and the destructive ones marked for
// the row menu style. The same entries make the row's context menu and the menu of its •••
// button; both are made afresh each time they open.
class AgentsRowMenu final : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString title;
        KitGlyph glyph = KitGlyph::open;
        bool enabled = true;
        bool destructive = false;
        // A divider before this entry.
        bool dividerBefore = false;
        std::function<void()> action;
        // A submenu of these entries in place of an action (the boards an agent can go to).
        QList<Entry> submenu;
    };
    using Entries = std::function<QList<Entry>()>;

    // The ••• button: opens the menu of `entries` below itself.
    AgentsRowMenu(Entries entries, const QString &label, QWidget *parent = nullptr);

    // A menu of the entries, drawn with the row menu style; `parent` owns it.
    [[nodiscard]] static QMenu *menu(const QList<Entry> &entries, QWidget *parent);

    [[nodiscard]] KitKebab *kebab() const { return m_kebab; }
    // The menu last opened, while it lives.
    [[nodiscard]] QMenu *openMenu() const { return m_menu; }
    // Builds the menu and shows it (tests read it without showing: `show` false).
    QMenu *open(bool show = true);

    [[nodiscard]] QSize sizeHint() const override;

private:
    Entries m_entries;
    KitKebab *m_kebab = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace quenby
