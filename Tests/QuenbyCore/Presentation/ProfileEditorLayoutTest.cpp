/*
 * Pins the full editor layout for each of the two modes, comparing whole values so that a change
 * to any compared field shows up here.
 */
#include "Presentation/ProfileEditorLayout.h"

#include "Presentation/ProfileEditorMode.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ProfileEditorLayoutTest, AgentModeHidesWhatOnlyAProfileSets)
{
    EXPECT_EQ(ProfileEditorLayout::of(ProfileEditorMode::profile),
        (ProfileEditorLayout {
            .showsIdentity = true,
            .runtimeTypeEditable = true,
            .showsProjectInstructions = true,
            .showsCredentials = true,
            .showsDeviceCommands = true,
            .saveTitle = u"Save"_s,
            .setHelp = u"Set for this profile"_s,
        }));
    // Credentials are the one section that both modes show. The save title differs because an
    // agent takes the change at its next restart, and the button has to say so.
    EXPECT_EQ(ProfileEditorLayout::of(ProfileEditorMode::agent),
        (ProfileEditorLayout {
            .showsIdentity = false,
            .runtimeTypeEditable = false,
            .showsProjectInstructions = false,
            .showsCredentials = true,
            .showsDeviceCommands = false,
            .saveTitle = u"Save \u00B7 applies at its next restart"_s,
            .setHelp = u"Set for this agent"_s,
        }));
}

} // namespace
