#pragma once

#include "Shell/ThisMac/ThisMacHeadRow.h"

namespace quenby {

// The titles over the devices table: the row icon's place, "Device", "System", "Agents",
// "State" and the row menu's place.
class DeviceHead final : public ThisMacHeadRow
{
    Q_OBJECT

public:
    explicit DeviceHead(QWidget *parent = nullptr);
};

} // namespace quenby
