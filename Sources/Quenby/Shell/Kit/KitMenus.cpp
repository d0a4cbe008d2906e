#include "Shell/Kit/KitMenus.h"

#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RowMenuItems.h"
#include "Shell/Kit/RowMenuStyle.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quenby {
namespace {

constexpr const char *kitMenusShownProperty = "kitMenusShown";
constexpr const char *kitMenusKeysProperty = "kitMenusKeys";
// The pop-over is as wide as its widest row, within these.
constexpr qreal kitMenusNarrowest = 180;
constexpr qreal kitMenusWidest = 360;

QList<KitMenuWindow::Entry> kitMenusEntries(const QMenu &menu)
{
    QList<KitMenuWindow::Entry> entries;
    bool divider = false;
    std::optional<QString> heading;
    for (QAction *action : menu.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            divider = !entries.isEmpty();
            // A section (addSection) is a separator with words: they head the next group.
            if (!action->text().isEmpty())
                heading = action->text();
            continue;
        }
        KitMenuWindow::Entry entry;
        // A desktop menu would show what follows a tab in the title as the row's keys; here
        // a title is only a title (the row runs its tabs on as spaces), and keys are said apart.
        entry.title = action->text();
        entry.glyph = RowMenuStyle::glyph(*action);
        if (!action->shortcut().isEmpty())
            entry.shortcut = action->shortcut().toString(QKeySequence::NativeText);
        else
            entry.shortcut = KitMenus::keys(*action);
        entry.danger = RowMenuItems::destructive(*action);
        entry.enabled = action->isEnabled();
        entry.checked = action->isCheckable() && action->isChecked();
        entry.dividerBefore = divider;
        entry.heading = heading;
        divider = false;
        heading.reset();
        if (QMenu *inner = action->menu()) {
            Q_EMIT inner->aboutToShow();
            entry.submenu = kitMenusEntries(*inner);
            if (entry.submenu.isEmpty())
                entry.enabled = false;
        } else {
            entry.action = [held = QPointer<QAction>(action)] {
                if (held)
                    held->trigger();
            };
        }
        entries.append(std::move(entry));
    }
    return entries;
}

qreal kitMenusWidth(const QList<KitMenuWindow::Entry> &entries, qreal padding)
{
    // A row's own room: its padding, glyph, title, and its shortcut, check or chevron.
    qreal widest = 0;
    for (const KitMenuWindow::Entry &entry : entries) {
        MenuRow row({ .title = entry.title,
            .glyph = entry.glyph,
            .shortcut = entry.shortcut,
            .checked = entry.checked,
            .submenu = !entry.submenu.isEmpty() });
        widest = std::max<qreal>(widest, row.sizeHint().width());
    }
    return std::clamp(std::ceil(widest + 2 * padding), kitMenusNarrowest, kitMenusWidest);
}

} // namespace

void KitMenus::setKeys(QAction &action, const QString &keys)
{
    action.setProperty(kitMenusKeysProperty, keys.isEmpty() ? QVariant() : QVariant(keys));
}

std::optional<QString> KitMenus::keys(const QAction &action)
{
    const QVariant keys = action.property(kitMenusKeysProperty);
    if (!keys.isValid())
        return std::nullopt;
    return keys.toString();
}

QList<KitMenuWindow::Entry> KitMenus::entries(const QMenu &menu)
{
    return kitMenusEntries(menu);
}

KitMenuWindow *KitMenus::popup(QMenu &menu, QPoint global, int above)
{
    if (KitMenuWindow *open = shown(menu))
        open->close();
    Q_EMIT menu.aboutToShow();
    // Measured as shown: a menu of thousands of rows from elsewhere shows only the first.
    QList<KitMenuWindow::Entry> rows = KitMenuWindow::capped(kitMenusEntries(menu));
    if (rows.isEmpty())
        return nullptr;
    const KitMenuWindow::Props props;
    const qreal width = kitMenusWidth(rows, props.padding);
    // Owned as the menu is (the menu itself never shows, so no window of its own stands
    // between them), and closed when the menu goes. Under a canvas's proxy a child pop-up
    // would be drawn into the scene, clipped at its edge: there it is a window of its own.
    QWidget *owner = menu.parentWidget();
    if (owner && owner->window()->graphicsProxyWidget())
        owner = nullptr;
    auto *window = new KitMenuWindow(std::move(rows), { .width = width, .padding = props.padding }, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A widget says it is destroyed while its own destructor runs, before guarded pointers to it
    // read null: the close that follows must not touch the menu going.
    const auto menuGone = std::make_shared<bool>(false);
    QObject::connect(&menu, &QObject::destroyed, window, [window, menuGone] {
        *menuGone = true;
        window->close();
    });
    window->setObjectName(menu.objectName());
    menu.setProperty(kitMenusShownProperty, QVariant::fromValue(static_cast<QObject *>(window)));
    const QPointer<QMenu> held(&menu);
    QObject::connect(window, &KitMenuWindow::closed, &menu, [held, menuGone] {
        if (*menuGone || held.isNull())
            return;
        held->setProperty(kitMenusShownProperty, QVariant());
        Q_EMIT held->aboutToHide();
        // A menu made to go once closed goes now, after the chosen row's action has run.
        if (held->testAttribute(Qt::WA_DeleteOnClose))
            held->deleteLater();
    });
    window->popup(global, above);
    return window;
}

KitMenuWindow *KitMenus::popupBelow(QMenu &menu, const QWidget &opener, int gap, std::optional<QRect> face)
{
    const QRect from = face.value_or(opener.rect());
    return popup(menu, opener.mapToGlobal(QPoint(from.left(), from.top() + from.height() + gap)), from.height() + gap);
}

KitMenuWindow *KitMenus::shown(const QMenu &menu)
{
    return qobject_cast<KitMenuWindow *>(menu.property(kitMenusShownProperty).value<QObject *>());
}

} // namespace quenby
