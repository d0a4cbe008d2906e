/*
 * Maps the editor's mode to a complete set of section switches and button texts. The agent layout
 * is returned from inside the switch; the profile layout follows it.
 */
#include "ProfileEditorLayout.h"

#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/ProfileEditorMode.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ProfileEditorLayout ProfileEditorLayout::of(ProfileEditorMode mode)
{
    switch (mode) {
    case ProfileEditorMode::agent:
        return ProfileEditorLayout {
            .showsIdentity = false,
            .runtimeTypeEditable = false,
            .showsProjectInstructions = false,
            .showsCredentials = true,
            .showsDeviceCommands = false,
            .saveTitle = AgentSettingsCopy::save.toString(),
            .setHelp = u"Set for this agent"_s,
        };
    case ProfileEditorMode::profile:
        break;
    }
    // Standing after the switch, this gives every path a result: a value outside the two cases
    // gets the profile layout too.
    return ProfileEditorLayout {
        .showsIdentity = true,
        .runtimeTypeEditable = true,
        .showsProjectInstructions = true,
        .showsCredentials = true,
        .showsDeviceCommands = true,
        .saveTitle = u"Save"_s,
        .setHelp = u"Set for this profile"_s,
    };
}

} // namespace quenby
