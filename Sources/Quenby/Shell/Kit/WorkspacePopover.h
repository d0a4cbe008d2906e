#pragma once

namespace quenby {

// The anchored panels the workspace window can show, one at a time.
enum class WorkspacePopover {
    profile, // the account panel of the sidebar's account footer
};

} // namespace quenby
