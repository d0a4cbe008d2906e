/*
 * Shows the ••• button and turns the item data into a real QMenu when it is pressed. setProps only
 * stores the items and refreshes the label; open() builds a new menu from what is stored then.
 * menu() does the building: it makes the plain rows in one go, then inserts the other kinds
 * between them, calling itself for submenus. moreRun ties each action or toggle row to its
 * callback.
 */
#include "AgentPageMoreMenu.h"

#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Agents/AgentsRowMenu.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/RowMenuStyle.h"

#include <QHBoxLayout>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

using MoreItem = AgentPageMoreItem;

// What choosing `item` calls; a toggle passes its new position.
std::function<void(bool)> moreRun(const MoreItem &item, const AgentPageMoreMenu::Actions &actions)
{
    // The returned lambda holds its own copy of the action, so a row keeps working after setProps
    // has replaced the stored actions. The test inside makes a missing action a no-op; calling an
    // empty std::function would throw.
    const auto call = [](const std::function<void()> &action) {
        return [action](bool) {
            if (action)
                action();
        };
    };
    switch (item.does) {
    case MoreItem::Does::move:
        // A move needs both the callback and a destination, since `to` is dereferenced.
        return [action = actions.move, to = item.to](bool) {
            if (action && to)
                action(*to);
        };
    case MoreItem::Does::presync:
        return [action = actions.presync](bool on) {
            if (action)
                action(on);
        };
    case MoreItem::Does::board:
        return [action = actions.board, board = item.board](bool) {
            if (action)
                action(board);
        };
    case MoreItem::Does::settings:
        return call(actions.settings);
    case MoreItem::Does::restart:
        return call(actions.restart);
    case MoreItem::Does::fork:
        return call(actions.fork);
    case MoreItem::Does::merge:
        return call(actions.merge);
    case MoreItem::Does::resolveConflicts:
        return call(actions.resolveConflicts);
    case MoreItem::Does::showOnBoard:
        return call(actions.showOnBoard);
    case MoreItem::Does::end:
        return call(actions.end);
    case MoreItem::Does::nothing:
        break;
    }
    // Rows that do nothing still get a callable function, so callers can invoke the result without
    // testing it.
    return [](bool) {};
}

} // namespace

AgentPageMoreMenu::AgentPageMoreMenu(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_button = new KitIconButton({ .glyph = KitGlyph::more,
                                     .glyphSize = 15,
                                     .size = 26,
                                     .color = WorkspaceTheme::Token::secondary,
                                     .label = props.label,
                                     .action = [this] { open(); } },
        this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*this, u"platform-agent-more"_s);
    // Has to come after the button exists, because setProps reads and writes it. It also comes
    // last because it moves from `props`, whose label is read above.
    setProps(std::move(props));
}

AgentPageMoreMenu::~AgentPageMoreMenu() = default;

void AgentPageMoreMenu::setProps(Props props)
{
    m_props = std::move(props);
    // Starts from the button's present props so that only the label changes; the glyph, sizes and
    // the action that opens the menu are kept. A menu that is already open is not touched, and new
    // items show at the next open().
    KitIconButton::Props button = m_button->props();
    button.label = m_props.label;
    m_button->setProps(button);
    // The label carries the agent's name as the platform gave it.
    m_button->setToolTip(PlainToolTip::of(m_props.label));
    KitIdentity::setLabel(*this, m_props.label);
}

QMenu *AgentPageMoreMenu::openMenu() const
{
    return m_menu.data();
}

QSize AgentPageMoreMenu::sizeHint() const
{
    return m_button->sizeHint();
}

QMenu *AgentPageMoreMenu::menu(const QList<AgentPageMoreItem> &items, const Actions &actions, QWidget *parent)
{
    // The plain rows are made the way the Agents list makes its row menus, so both menus
    // look and mark destructive rows alike; submenus, the switch and the text row go in
    // between them afterwards, in the items' order.
    QList<AgentsRowMenu::Entry> plain;
    for (const MoreItem &item : items) {
        if (item.kind != MoreItem::Kind::action)
            continue;
        // The plain rows' callbacks ignore the position, so `false` is only a filler for the
        // shared signature.
        plain.append({ .title = item.title,
            .glyph = item.glyph.value_or(KitGlyph::open),
            .enabled = item.enabled,
            .destructive = item.destructive,
            .action = [run = moreRun(item, actions)] { run(false); } });
    }
    QMenu *made = AgentsRowMenu::menu(plain, parent);
    // The rest go in before the next plain row (a menu drops the connections its rows have
    // to it when a row is taken out, so the plain rows stay where they were made).
    const QList<QAction *> rows = made->actions();
    // Counts the plain rows already passed, so rows.at(next) is the plain row that the current
    // item must precede. For Move, Settings, Restart, reason, Fork, the plain rows are Settings,
    // Restart and Fork: Move goes in before index 0, and the reason, with `next` at 2, before
    // Fork. This relies on one action per plain entry, in the same order.
    qsizetype next = 0;
    bool anything = false;
    for (const MoreItem &item : items) {
        // Past the last plain row this is null, and Qt's insert calls then append at the end.
        QAction *before = next < rows.size() ? rows.at(next) : nullptr;
        switch (item.kind) {
        case MoreItem::Kind::action:
            ++next;
            break;
        case MoreItem::Kind::divider:
            // A divider with nothing before it is dropped, so the menu never opens with a line.
            if (anything)
                made->insertSeparator(before);
            break;
        case MoreItem::Kind::text: {
            auto *line = new QAction(item.title, made);
            line->setEnabled(false);
            made->insertAction(before, line);
            break;
        }
        case MoreItem::Kind::toggle: {
            auto *toggle = new QAction(KitGlyphs::icon(item.glyph.value_or(KitGlyph::download)), item.title, made);
            toggle->setCheckable(true);
            toggle->setChecked(item.checked);
            toggle->setEnabled(item.enabled);
            // `triggered` fires when the user picks the row, not when setChecked runs, so showing
            // the recorded position never calls the action. `on` is the position after the click.
            QObject::connect(toggle, &QAction::triggered, made, [run = moreRun(item, actions)](bool on) { run(on); });
            made->insertAction(before, toggle);
            break;
        }
        case MoreItem::Kind::submenu: {
            // The submenu is built by the same rules, with its own row count, and is owned by the
            // outer menu, so both are destroyed together.
            QMenu *sub = menu(item.items, actions, made);
            sub->setTitle(item.title);
            if (item.glyph)
                sub->setIcon(KitGlyphs::icon(*item.glyph));
            QAction *entry = made->insertMenu(before, sub);
            entry->setEnabled(item.enabled);
            if (item.glyph)
                RowMenuStyle::setGlyph(*entry, *item.glyph);
            break;
        }
        }
        if (item.kind != MoreItem::Kind::divider)
            anything = true;
    }
    return made;
}

QMenu *AgentPageMoreMenu::open(bool show)
{
    // The previous menu is deleted later, from the event loop, rather than at once; m_menu points
    // to the new one straight away. Because it is a QPointer, it becomes null if the menu is
    // destroyed elsewhere.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = menu(m_props.items, m_props.actions, this);
    // An empty menu is still built and returned, but not popped up.
    if (show && !m_menu->isEmpty())
        KitMenus::popupBelow(*m_menu, *this);
    return m_menu.data();
}

} // namespace quenby
