#pragma once

#include "Shell/Kit/KitRule.h"

namespace quenby {

// The workspace's divider: a horizontal hairline one point high, as wide as it is given, in
// the line colour. The first-run sheet's cards divide their rows with it.
class WorkspaceRule final : public KitRule
{
    Q_OBJECT

public:
    explicit WorkspaceRule(QWidget *parent = nullptr);
};

} // namespace quenby
