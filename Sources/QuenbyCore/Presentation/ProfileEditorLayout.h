#pragma once

#include <QString>

namespace quenby {

enum class ProfileEditorMode;

// Which sections the one profile form shows and what its buttons say. An agent's own settings
// sit on top of its profile, so the form hides what only a profile may set (its name, its
// runtime, whether it follows the project's instruction files, commands on the computer).
struct ProfileEditorLayout
{
    bool showsIdentity = true;
    bool runtimeTypeEditable = true;
    bool showsProjectInstructions = true;
    bool showsCredentials = true;
    bool showsDeviceCommands = true;
    QString saveTitle;
    QString setHelp;

    [[nodiscard]] static ProfileEditorLayout of(ProfileEditorMode mode);

    friend bool operator==(const ProfileEditorLayout &, const ProfileEditorLayout &) = default;
};

} // namespace quenby
