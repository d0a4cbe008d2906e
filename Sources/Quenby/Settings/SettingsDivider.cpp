/*
 * Builds a KitRule with its three flags all off.
 */
#include "Settings/SettingsDivider.h"

namespace quenby {

SettingsDivider::SettingsDivider(QWidget *parent)
    : KitRule(Props { false, false, false }, parent)
{ }

} // namespace quenby
