/*
 * Builds the divider as a KitRule with default-constructed Props, adding nothing.
 */
#include "Design/WorkspaceRule.h"

namespace quenby {

WorkspaceRule::WorkspaceRule(QWidget *parent)
    : KitRule(Props(), parent)
{ }

} // namespace quenby
