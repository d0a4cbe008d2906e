#pragma once

#include "Agentd/FolderGrant.h"

namespace quenby {

// A folder granted for an agent, with how the agent gets it.
struct GrantedFolder
{
    FolderGrant grant;
    // Agents get the folder read-only: the grant allows nothing else, or read-only was asked.
    bool readOnly = true;

    friend bool operator==(const GrantedFolder &, const GrantedFolder &) = default;
};

} // namespace quenby
