#pragma once

#include "Platform/PlatformCredential.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct PlatformDocument;
struct PlatformMcp;

// Who uses a library item (a skill or a connection), which agents restart when it changes,
// and the words the library and profile pages show about it.
namespace LibraryUsage {

// The profile list an item is looked for in: "capabilities" -> "skills" or -> "mcps".
enum class Kind { skills, mcps };

// The labels of the profiles, in the given order, whose list holds exactly `id`: each one's
// "name", else its "id", else the empty text.
[[nodiscard]] QStringList profiles(const QString &id, const QList<PlatformDocument> &documents, Kind kind);
// "Nothing uses it", or the labels joined with ", ".
[[nodiscard]] QString words(const QStringList &labels);

// The agents that restart when the item changes, in input order: a live agent whose own
// settings take the item, or whose profile uses it and whose own settings say nothing of
// it. A list that holds "-id" drops the item, whatever else it holds. `own` maps an
// agent's id to its own settings document.
[[nodiscard]] QList<PlatformAgent> restarting(const QString &id, Kind kind, const QList<PlatformDocument> &profiles,
    const QList<PlatformAgent> &agents, const QMap<QString, PlatformDocument> &own);
// One line per using profile ("Backend · 3 agents"), then one per agent that takes the
// item on its own ("ada · its own").
[[nodiscard]] QStringList usedBy(const QString &id, Kind kind, const QList<PlatformDocument> &profiles,
    const QList<PlatformAgent> &agents, const QMap<QString, PlatformDocument> &own);

// What a change of the item touches, before it is saved.
[[nodiscard]] QString saveWords(const QString &title, const QStringList &profiles, qsizetype agents);
// What changed after a save; none when nothing did.
[[nodiscard]] std::optional<QString> saveConfirmation(const QStringList &profiles, const QStringList &agents);

// A credential a profile may tick, and the connection that already uses it.
struct AccessLine
{
    PlatformCredential credential;
    std::optional<QString> alsoUsedBy;
    bool operator==(const AccessLine &) const = default;
};
// The credentials in input order, less those a connection uses and the profile does not
// list: such a key is managed with its connection.
[[nodiscard]] QList<AccessLine> accessCredentials(
    const QList<PlatformCredential> &credentials, const QList<PlatformMcp> &servers, const QStringList &ticked);
[[nodiscard]] QString connectionKeysNote();

// The first connection, in list order, whose inputs refer to the credential.
[[nodiscard]] std::optional<PlatformMcp> server(const QString &naming, const QList<PlatformMcp> &in);

} // namespace LibraryUsage
} // namespace quenby
