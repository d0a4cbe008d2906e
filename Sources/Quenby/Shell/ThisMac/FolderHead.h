#pragma once

#include "Shell/ThisMac/ThisMacHeadRow.h"

namespace quenby {

// The titles over the shared folders table: the row icon's place, "Folder", "Agents", "Size"
// (right aligned, as the sizes are) and the row menu's place.
class FolderHead final : public ThisMacHeadRow
{
    Q_OBJECT

public:
    explicit FolderHead(QWidget *parent = nullptr);
};

} // namespace quenby
