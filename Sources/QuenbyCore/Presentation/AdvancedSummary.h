#pragma once

#include <QList>
#include <QString>

namespace quenby {

enum class ProfileEditorMode;
struct PlatformEnvironmentIssue;
struct ProfileDraft;

// The one line on the closed "Advanced" section of the profile form, so the person sees what
// is in there without opening it: the startup commands (how many came from the machine, how
// many failed at the last start), the languages, the network, and in a profile whether it
// ignores the project's instruction files. Parts are joined with " · ".
[[nodiscard]] QString advancedSummary(
    const ProfileDraft &draft, ProfileEditorMode mode, const QList<PlatformEnvironmentIssue> &issues);

} // namespace quenby
