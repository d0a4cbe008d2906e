/*
 * Builds the divider as a column of one dashed rule, with `space` as its margin above and below.
 */
#include "Shell/Kit/MenuDivider.h"

#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"

namespace quenby {

MenuDivider::MenuDivider(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    KitLayout::Column({ new KitRule({ .dashed = true }) }, 0, QMargins(0, space, 0, space)).attachTo(this);
}

} // namespace quenby
