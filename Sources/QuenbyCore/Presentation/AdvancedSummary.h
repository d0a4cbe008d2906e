#pragma once

#include "Presentation/ProfileEditorMode.h"

#include <QList>
#include <QString>

namespace quenby {

class PlatformDecision;
struct PlatformEnvironmentIssue;
struct ProfileDraft;

// The one-line summaries of the profile editor's advanced section while it is folded, so
// the person sees what the agent may do and where it runs without opening it.
namespace AdvancedSummary {

// One summary line: an upper-case label and its value.
struct Part
{
    QString label;
    QString value;

    friend bool operator==(const Part &, const Part &) = default;
};

// What the permission summary says when the runtime's reviewer decides for the person.
[[nodiscard]] QString autoMode();
// What the project-files line says when the profile ignores the project's own instructions.
[[nodiscard]] QString projectFilesOff();

// "NETWORK" with `network`, and "STARTUP COMMANDS" with the count, the failed ones and the
// ones from its machine when there are any (4 · 1 failed · 2 from its machine).
[[nodiscard]] QList<Part> parts(const QString &network, qsizetype commands, qsizetype failed, qsizetype fromMachine);

// What the tool decisions leave the agent to do: "Asks for 2, never 1", "Never 1", or
// "Anything" when nothing asks or is refused.
[[nodiscard]] QString mayDo(const QList<PlatformDecision> &decisions);
// The same with the runtime's reviewer deciding: "Auto mode" in place of "Anything", and
// " · auto mode" after any other text.
[[nodiscard]] QString mayDo(const QList<PlatformDecision> &decisions, bool reviewed);

// The lines of the folded advanced section of a draft: MAY DO, SLEEP, NETWORK and STARTUP
// COMMANDS, then LANGUAGES and (for a profile) PROJECT FILES when they have something to say.
// `reviewed` is whether the runtime's reviewer decides in place of the person.
[[nodiscard]] QList<Part> advancedParts(
    const ProfileDraft &draft, ProfileEditorMode mode, const QList<PlatformEnvironmentIssue> &issues, bool reviewed);

// The same folded section said in one line, parts joined with " · ": the startup commands
// (how many came from the machine, how many failed at the last start), the languages, the
// network, and in a profile whether it ignores the project's instruction files.
[[nodiscard]] QString line(
    const ProfileDraft &draft, ProfileEditorMode mode, const QList<PlatformEnvironmentIssue> &issues);

// Whether the profile uses the project's own instruction files: the effective
// "instructions" → "useProjectInstructions" when it is a boolean, true otherwise.
[[nodiscard]] bool followsProjectFiles(const ProfileDraft &draft);

} // namespace AdvancedSummary
} // namespace quenby
