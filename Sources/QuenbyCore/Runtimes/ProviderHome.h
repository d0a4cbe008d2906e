#pragma once

#include "Runtimes/MigrationResult.h"
#include "Runtimes/MigrationSteps.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QtGlobal>

#include <optional>
#include <utility>

#include <sys/types.h>

namespace quenby {

struct AgentAdapter;
class AgentAdapterRegistry;
class CLIProvider;

// Where each coding-agent runtime keeps its settings, skills and sign-in (its home), the
// environment that points a runtime at a home, making homes exist with private permissions,
// and moving homes from the place older versions kept them. Every location is a folder given
// as a file URL; nothing here touches the disk unless it says so. The forms that take a
// `CLIProvider` read the shared catalogue; the others take the entry itself.
namespace ProviderHome {

// The product's hidden folder inside a folder root.
inline constexpr QStringView namespaceName = u".larkwell";

// `folderRoot`/.larkwell/agents: the folder of all homes the product keeps itself.
[[nodiscard]] QUrl agents(const QUrl &folderRoot);
// `folderRoot`/.larkwell/agents/<id>: one runtime's home.
[[nodiscard]] QUrl directory(const CLIProvider &provider, const QUrl &folderRoot);
[[nodiscard]] QUrl directory(const QString &id, const QUrl &folderRoot);
// `applicationSupport`/Larkwell/Agents/<id>: where a runtime's home lived before.
[[nodiscard]] QUrl legacyDirectory(const QString &id, const QUrl &applicationSupport);

// Makes the folder exist with its missing parents, each made 0700 whatever the umask. A
// folder that exists is accepted as it is, also through a link the person made (a settings
// folder kept elsewhere and linked in is still that runtime's home). A folder made here is
// entered without following links, so a link put in its place is refused. Throws
// PosixError: ENOTDIR when a file stands in the way.
void prepare(const QUrl &folder);
// Makes `root` as above, then `relative` below it ("a/b"), where nothing is followed: a link
// at any of those names fails with ELOOP rather than leading the product's folders, and what
// is later written in them, somewhere else. A ".." component fails with EINVAL.
void prepare(const QUrl &root, QStringView relative);
// Makes ".larkwell/agents", ".larkwell/local/tools" and ".larkwell/local/bin" under
// `folderRoot` in that order, as the second form of `prepare`; stops at the first failure.
void prepareNamespace(const QUrl &folderRoot);

// The variable that names a runtime's home.
[[nodiscard]] QString environmentKey(const CLIProvider &provider);
[[nodiscard]] QString environmentKey(const AgentAdapter &adapter);

// Runtime id to the variable that moves where the runtime looks for its keyring entry.
[[nodiscard]] const QMap<QString, QString> &keychainPathOverrides();

// The variables that point the runtime at `home`: its home variable, and for a runtime that
// signs in through the keyring and has an override variable, that variable set empty.
[[nodiscard]] QMap<QString, QString> environment(const CLIProvider &provider, const QUrl &home);
[[nodiscard]] QMap<QString, QString> environment(const AgentAdapter &adapter, const QUrl &home);

// The runtime's own settings folder for a user home folder: "~/" expanded against `home`,
// any other text as it stands.
[[nodiscard]] QUrl systemDirectory(const CLIProvider &provider, const QUrl &home);
[[nodiscard]] QUrl systemDirectory(const AgentAdapter &adapter, const QUrl &home);

// The user's home folder: HOME when it is set and not empty, else the password database's.
[[nodiscard]] QUrl userHome();

// Prepares every runtime's own settings folder under `home`, in catalogue order, and gives
// the runtimes that failed with their sentences; each failure is also logged. The caller
// replaces what it kept before with this, so a success clears an earlier failure.
[[nodiscard]] QMap<QString, QString> prepareSystemHomes(const AgentAdapterRegistry &registry, const QUrl &home);

// The environment a terminal starts its child with, over USER set to `userName`: for each
// runtime in catalogue order, the variables that point it at its own settings folder under
// `home`, then its fixed variables from the catalogue. A later entry replaces an earlier one
// of the same name: a runtime's fixed variables win over its own home variable, and a later
// runtime wins over an earlier one.
[[nodiscard]] QMap<QString, QString> terminalEnvironment(
    const AgentAdapterRegistry &registry, const QUrl &home, const QString &userName);

// Moves a runtime's home from `legacyDirectory` to `directory`. On another volume the tree is
// copied, both trees are measured and the old one is removed only when they agree; a copy
// that does not agree is removed again. Should removing the old tree fail after a verified
// copy, the copy is kept (it is then the whole setup), the failure is raised and the next
// run answers `kept`. Throws MigrationFailure or PosixError, after a log line.
[[nodiscard]] MigrationResult migrate(const AgentAdapter &adapter, const QUrl &applicationSupport,
    const QUrl &folderRoot, const MigrationSteps &steps = MigrationSteps::system());

// (regular files, their bytes) of a folder tree, links not followed and not counted. Throws
// MigrationFailure(incomplete) when the folder cannot be opened, PosixError when an item
// inside cannot be read.
[[nodiscard]] std::pair<qint64, qint64> measure(const QUrl &folder);

// Copies everything inside `from` into the existing folder `to`, then gives `to` the mode of
// `from`. Links are copied as links and nothing is written through one; files keep their
// modes (set-id bits dropped) and times; sockets, pipes and devices are left out. Throws
// PosixError on the first failure.
void copyTree(const QUrl &from, const QUrl &to);
// As `copyTree`, but links are neither copied nor followed: each one met is left out and
// its path, relative to `from`, given back in walk order. For trees taken from outside
// the runtime's own folder, where a link could bring in anything the person can read.
[[nodiscard]] QStringList copyTreeWithoutLinks(const QUrl &from, const QUrl &to);
// Copies the regular file at `from` (a link there is refused, not followed) to `relative`
// under `root`. Missing folders are made 0700 as `prepare(root, ...)` makes them, and a
// link at any of them fails with ELOOP; whatever stands at the target itself is removed
// first, a link as the link. The copy gets `mode`, else the source's mode without set-id
// bits. Throws PosixError; a failure may leave the target removed.
void copyFile(const QString &from, const QUrl &root, QStringView relative, std::optional<mode_t> mode = std::nullopt);
// Removes a folder and everything in it without following links; a link given is removed
// itself. Throws PosixError on the first failure.
void removeTree(const QUrl &folder);

// Runtime id to the top-level names of its settings folder that hold personal data.
[[nodiscard]] const QMap<QString, QSet<QString>> &personalNames();

// Whether the plain import copies `path`, relative to the runtime's settings folder: not a
// hidden or personal top-level name, and a class that travels with a profile.
[[nodiscard]] bool importable(QStringView path, const CLIProvider &provider);
[[nodiscard]] bool importable(QStringView path, const AgentAdapter &adapter, const QStringList &sharedNever);

} // namespace ProviderHome
} // namespace quenby
