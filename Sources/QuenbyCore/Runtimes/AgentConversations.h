#pragma once

#include "Runtimes/AgentConversation.h"
#include "Runtimes/AgentInstallation.h"
#include "Runtimes/AgentProcess.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <stop_token>

namespace quenby {

class AgentAdapterRegistry;
class CLIProvider;
class ProcessTable;

// The saved conversations of the runtimes on this computer: files of JSON lines below each
// runtime's conversations folder, of which the first record that names a working folder and
// a conversation id tells which folder a file belongs to.
namespace AgentConversations {

// The most entries a walk of a conversations folder looks at before it gives up.
inline constexpr qsizetype walkLimit = 100'000;
// How much of the start of a conversation file is read for its working folder.
inline constexpr qint64 readLimit = 1'048'576;

// A folder path with its links resolved and its "." and ".." parts and trailing "/" gone,
// so two spellings of one folder compare equal. A path that does not exist is only tidied; a
// relative one is never resolved against this process's own folder.
[[nodiscard]] QString canonical(const QString &path);

// The conversations of `provider` under its conversations folder inside `configuration` whose
// working folder is `directory` (compared in canonical form), newest first, one per id (the
// file modified last). Nothing below that folder is reached through a link, nothing but
// regular files is opened, and a file is read only up to `readLimit`; lines that are not
// whole JSON objects are passed over. Empty when the folder does not exist. Throws
// CloudFailure "history_unavailable" when the folder cannot be walked or holds more than
// `walkLimit` entries, and PosixError when an entry or a file cannot be read.
[[nodiscard]] QList<AgentConversation> list(
    const CLIProvider &provider, const QUrl &configuration, const QString &directory);
[[nodiscard]] QList<AgentConversation> list(const CLIProvider &provider, const QUrl &configuration,
    const QString &directory, const AgentAdapterRegistry &registry);

// Where the conversation files of a process should be looked for.
struct Sources
{
    // Both must outlive the task; absent means this machine's table and the shared catalogue.
    const ProcessTable *table = nullptr;
    const AgentAdapterRegistry *registry = nullptr;
};

// The conversations of `directory` that the runtime process is writing: those whose file the
// process or anything it started holds open; else those modified no earlier than 2 s before
// the process started; else those whose id is one of its arguments. In the order of `list`,
// and possibly empty. Throws what `list` throws, CloudFailure "session_not_found" when the
// process has ended, CancelledError when `stop` is requested.
[[nodiscard]] QCoro::Task<QList<AgentConversation>> candidates(AgentProcess process, AgentInstallation installation,
    QString directory, std::stop_token stop = {}, Sources sources = {});

} // namespace AgentConversations
} // namespace quenby
