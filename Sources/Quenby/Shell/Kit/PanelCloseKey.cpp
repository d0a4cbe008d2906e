/*
 * Attaches a close action to a widget subtree and looks it up from a widget. Both set and unset
 * store first and then refresh the close buttons, so a refresh can see the new value.
 */
#include "Shell/Kit/PanelCloseKey.h"

#include "Shell/Kit/KitEnvironment.h"
#include "Shell/Kit/KitPanelClose.h"

#include <QVariant>
#include <QWidget>

namespace quenby::PanelCloseKey {
namespace {

constexpr char panelCloseKey[] = "panelClose";

using PanelCloseAction = std::function<void()>;

void refreshCloseButtons(QWidget &subtree)
{
    if (auto *own = qobject_cast<KitPanelClose *>(&subtree))
        own->refresh();
    // findChildren leaves out the subtree's own root, hence the check above.
    for (KitPanelClose *button : subtree.findChildren<KitPanelClose *>())
        button->refresh();
}

} // namespace

void set(QWidget &subtree, std::function<void()> close)
{
    KitEnvironment::set(subtree, panelCloseKey, QVariant::fromValue(PanelCloseAction(std::move(close))));
    refreshCloseButtons(subtree);
}

void unset(QWidget &subtree)
{
    KitEnvironment::set(subtree, panelCloseKey, QVariant());
    refreshCloseButtons(subtree);
}

std::function<void()> panelClose(const QWidget &widget)
{
    // Finding none gives an empty function, so test it before calling.
    return KitEnvironment::nearest<PanelCloseAction>(widget, panelCloseKey).value_or(PanelCloseAction());
}

} // namespace quenby::PanelCloseKey
