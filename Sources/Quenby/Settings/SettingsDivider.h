#pragma once

#include "Shell/Kit/KitRule.h"

namespace quenby {

// The line between two rows of a settings section: a solid one-point rule across the card
// in the plain line colour.
class SettingsDivider final : public KitRule
{
    Q_OBJECT

public:
    explicit SettingsDivider(QWidget *parent = nullptr);
};

} // namespace quenby
