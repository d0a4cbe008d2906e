#pragma once

#include "Pods/CloudAgentChoice.h"
#include "Pods/CloudDefinition.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quenby {

struct CloudBuildStatus;
struct CloudSessionRecord;

// Pure helpers behind the pod type editor: skills from folders, names and slugs,
// connections from what a person types, what a type inherits, the agent version to keep,
// the build sentence, the whole document as editable text, the agent cards, and the sessions
// made from one type. Nothing here keeps state or touches files or the network.
namespace TypeEditor {

// Per file, in all, and how many files one skill may carry.
inline constexpr qsizetype kSkillFileBytes = 200'000;
inline constexpr qsizetype kSkillTotalBytes = 400'000;
inline constexpr qsizetype kSkillFileCount = 64;

// The skill a folder holds: its files taken in path order, hidden ones, odd paths, files
// too large, past the total or not UTF-8 skipped, at most 64 of them. None when nothing was
// taken or "SKILL.md" is not among the taken files at the folder's top. Named from the
// SKILL.md front matter when that gives a valid skill name, else from the folder.
[[nodiscard]] std::optional<CloudDefinition::Skill> skill(const QString &folder, const QMap<QString, QByteArray> &files);

// The slug of `text` (or "agent"), made unique against `taken` with "-2", "-3"... while
// staying within 40 characters; after 999 tries, the base (cut to fit 40) and six
// characters of a fresh UUID from `freshUuid`.
[[nodiscard]] QString name(const QString &text, const QSet<QString> &taken,
    const std::function<QUuid()> &freshUuid = &QUuid::createUuid);

// Lower-case ASCII letters, digits and single "-", starting with a letter, at most 40
// characters; none when nothing is left.
[[nodiscard]] std::optional<QString> slug(const QString &text);

// The "name:" of a SKILL.md front matter, quotes trimmed; may be empty. None without front
// matter or without that line in it.
[[nodiscard]] std::optional<QString> frontmatterName(const QString &text);

// An address connection for an http(s) URL with a host, else a command connection from the
// words of `target`. None for a bad name or an empty target.
[[nodiscard]] std::optional<CloudDefinition::Connection> connection(const QString &name, const QString &target);

// The connections of `resolved` that `own` does not name and that are not removals.
[[nodiscard]] QList<CloudDefinition::Connection> inherited(const CloudDefinition &own, const CloudDefinition &resolved);

struct InheritedRuntime
{
    std::optional<QString> agent;
    std::optional<QString> version;
};

// The version to keep once `chosenAgent` is picked: the type's own version, or "latest"
// when an inherited pin belongs to another agent, else none (keep inheriting).
[[nodiscard]] std::optional<QString> version(const QString &chosenAgent, const std::optional<QString> &own,
    const InheritedRuntime &inherited);

[[nodiscard]] QString buildState(const std::optional<QString> &version, const std::optional<CloudBuildStatus> &status);

// The document's JSON, indented, keys sorted, slashes as they are; "{}" if it cannot be
// written.
[[nodiscard]] QString advancedText(const CloudDefinition &definition);
// The edited text as a document; none unless it is a JSON object. "name" is always set to
// `name`, so editing the text never renames the type.
[[nodiscard]] std::optional<CloudDefinition> parsedAdvanced(const QString &text, const QString &name);

struct AgentCards
{
    QList<CloudAgentChoice> cards;
    QList<CloudAgentChoice> more;
};

// The first `limit` agents as cards, the current agent always among them when offered;
// the others in `more`. A limit below 1 counts as 1.
[[nodiscard]] AgentCards agentCards(const QList<CloudAgentChoice> &offered, const std::optional<QString> &current,
    qsizetype limit);

[[nodiscard]] QList<CloudSessionRecord> sessions(const QList<CloudSessionRecord> &records, const QString &definition);

} // namespace TypeEditor
} // namespace quenby
