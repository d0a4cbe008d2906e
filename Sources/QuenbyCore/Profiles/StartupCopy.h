#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quenby {

enum class ProfileEditorMode;

// The sentences of the start-up commands editor, in one place.
namespace StartupCopy {

// Three pieces of one sentence whose middle piece is shown as code.
using SentenceParts = std::array<QStringView, 3>;

inline constexpr QStringView title = u"Startup commands";
inline constexpr QStringView when
    = u"Runs once when the agent gets a new machine. Added or changed commands run at its next start.";
inline constexpr QStringView profileIntro = u"Every agent from this profile runs these on each new machine, before "
                                            u"its own. Added or changed ones run at its next start.";
inline constexpr QStringView agentHelp = u"Runs as the agent, in /home/agent. Use it for anything the agent owns.";
inline constexpr SentenceParts agentHelpParts { u"Runs as the agent, in ", u"/home/agent",
    u". Use it for anything the agent owns." };
inline constexpr QStringView rootHelp = u"Runs as root, from /. Use it for system packages.";
inline constexpr SentenceParts rootHelpParts { u"Runs as root, from ", u"/", u". Use it for system packages." };
inline constexpr QStringView terminal = u"The agent can add one too:";
inline constexpr QStringView terminalCommand = u"larkwell setup add --root 'apt-get install -y jq'";
inline constexpr QStringView terminalAfter
    = u"A package installs right away; a command is saved for new machines and doesn’t run on this one.";
inline constexpr QStringView runsFirst = u"runs first";
inline constexpr QStringView changeInProfile = u"change it in the profile";
inline constexpr QStringView open = u"Open";
inline constexpr QStringView dragToReorder = u"drag to reorder";
inline constexpr QStringView found = u"found on its machine";
inline constexpr QStringView added = u"added from its machine";
inline constexpr QStringView uninstalls = u"uninstalls at the next start";
inline constexpr QStringView skipped = u"skipped here";
inline constexpr QStringView placeholder = u"Add a command, like apt-get install -y ripgrep";
inline constexpr QStringView agentHint
    = u"Runs as Agent: it uses the agent’s own files. Choose Root only if it needs root.";
inline constexpr SentenceParts agentHintParts { u"Runs as ", u"Agent",
    u": it uses the agent’s own files. Choose Root only if it needs root." };
inline constexpr QStringView runAs = u"Run as";
inline constexpr QStringView editNote = u"Several lines run as one command, stopping at the first that fails.";
// The first half of the sentence for a line refused as root.
inline constexpr QStringView refusalLead = u"Runs a file the agent can change, as root.";
inline constexpr QStringView runAsAgent = u"Run as Agent";
inline constexpr QStringView hideOutput = u"Hide output";
inline constexpr QStringView showOutput = u"Show output";

// The title of the draft's own rows: "This profile", or "This agent" in an agent's settings.
[[nodiscard]] QString own(ProfileEditorMode mode);
// The title of the group of inherited rows.
[[nodiscard]] QString fromProfile(const QString &profile);
[[nodiscard]] QString from(const QString &profile);
[[nodiscard]] QString duplicate(qsizetype number);
[[nodiscard]] QString editing(qsizetype number);
// The second half of the refusal sentence, naming the file.
[[nodiscard]] QString refusalRest(const QString &file);
// Why a profile with rows refused as root can't be saved, naming the rows ("3", "1 and 4",
// "1, 2 and 4"); none when no row is refused.
[[nodiscard]] std::optional<QString> cantSave(const QList<qsizetype> &numbers);
// A duration in seconds with at most one decimal ("12.3 s", "20 s"), written the same
// whatever the person's locale.
[[nodiscard]] QString seconds(double duration);

// How far the start-up commands run over their limit: "1 character over the 20,000 limit",
// else the count grouped in the en_US style ("1,500 characters over the 20,000 limit").
[[nodiscard]] QString setupOver(qsizetype excess);

} // namespace StartupCopy
} // namespace quenby
