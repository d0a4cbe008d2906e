/*
 * Maps a tone to its text, fill and border colours, asked of the theme on each call.
 */
#include "Shell/Kit/KitTone.h"

#include "Design/WorkspaceTheme.h"

namespace quenby {

KitToneColors toneColors(KitTone tone)
{
    switch (tone) {
    case KitTone::ok:
        return { WorkspaceTheme::ok(), WorkspaceTheme::okBG(), WorkspaceTheme::okLine() };
    case KitTone::warn:
        return { WorkspaceTheme::warn(), WorkspaceTheme::warnBG(), WorkspaceTheme::warnLine() };
    case KitTone::bad:
        return { WorkspaceTheme::bad(), WorkspaceTheme::badBG(), WorkspaceTheme::badLine() };
    case KitTone::info:
        // Shares the final return, so a value outside the enum also gets the info colours.
        break;
    }
    return { WorkspaceTheme::info(), WorkspaceTheme::infoBG(), WorkspaceTheme::infoLine() };
}

} // namespace quenby
