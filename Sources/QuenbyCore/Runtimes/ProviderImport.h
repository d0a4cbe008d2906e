#pragma once

#include "Runtimes/ImportProgress.h"
#include "Runtimes/ProviderHomeImportReport.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {
struct AgentAdapter;
class CLIProvider;
} // namespace quenby

// Importing the person's own runtime setup into a runtime's home: the portable part of the
// settings folder is copied, the rest left behind with a reason, a file-kept sign-in is
// carried across, the runtime's configuration file is projected rather than copied, the
// shared skills are added and the copy is scanned. Only the home is ever written.
namespace quenby::ProviderHome {

using ImportProgressHandler = std::function<void(const ImportProgress &)>;

// The detail sentences of the findings an import makes.
namespace ImportDetail {
inline constexpr QStringView unreadable = u"could not be read";
inline constexpr QStringView conversation = u"conversation history, carried by the session rather than the setup";
inline constexpr QStringView history = u"shell history";
inline constexpr QStringView projection = u"provider configuration, projected rather than copied";
inline constexpr QStringView never = u"not part of a portable setup";
inline constexpr QStringView symbolicLink = u"symbolic link";
inline constexpr QStringView notCopied = u"could not be copied";
inline constexpr QStringView marketplaceHistory = u"marketplace history kept so updates work on both machines";
inline constexpr QStringView signIn = u"sign-in could not be carried across; you will be asked to sign in again";
inline constexpr QStringView sharedSkillLink = u"shared skill is a symbolic link";
inline constexpr QStringView sharedSkillPresent = u"already in this setup; the shared copy was not used";
inline constexpr QStringView sharedSkillNotCopied = u"shared skill could not be copied";
} // namespace ImportDetail

// The shared skills folder, `home`/.agents/skills; the form without a home uses the user's
// home folder, worked out once.
[[nodiscard]] QUrl sharedSkillsDirectory(const QUrl &home);
[[nodiscard]] QUrl sharedSkillsDirectory();

// The import on a background thread; the caller only waits, and an import once started runs
// to its end. `progress` is called on that thread once per copied file, in copy order.
// Throws what `walkImport` throws.
[[nodiscard]] QCoro::Task<ImportReport> importSetup(AgentAdapter adapter, QStringList sharedNever, QUrl from, QUrl into,
    QUrl folderRoot, QUrl sharedSkills, ImportProgressHandler progress);
[[nodiscard]] QCoro::Task<ImportReport> importSetup(const CLIProvider &provider, QUrl from, QUrl into, QUrl folderRoot,
    QUrl sharedSkills, ImportProgressHandler progress);

// The import itself. Makes the home (PosixError when it cannot), then copies every `setup`
// item of the settings folder `from` into `into` and records the rest; a missing `from`
// gives an empty report. Throws MigrationFailure(sameDirectory), before copying anything,
// when `from` and `into` are one folder. Nothing in the home is written through a link.
[[nodiscard]] ImportReport walkImport(const AgentAdapter &adapter, const QStringList &sharedNever, const QUrl &from,
    const QUrl &into, const QUrl &folderRoot, const QUrl &sharedSkills, const ImportProgressHandler &progress);

// The plain import: counts only, no sign-in, no shared skills, no scan; the first file
// system failure is raised, files copied before it stay.
[[nodiscard]] ImportReport importSetup(const CLIProvider &provider, const QUrl &from, const QUrl &into);
[[nodiscard]] ImportReport importSetup(
    const AgentAdapter &adapter, const QStringList &sharedNever, const QUrl &from, const QUrl &into);

// Sets the portable settings and secret-free MCP servers of the configuration file at
// `configuration` into the home's file `name`, keeping every other key there; the result is
// written whole, sorted and indented, mode 0600. A missing source changes nothing. Throws
// PosixError when the file cannot be written.
void importPortableConfiguration(const QString &configuration, const QUrl &home, const QString &name);

// Copies the runtime's sign-in files from the settings folder into the home, mode 0600;
// nothing for a runtime that signs in through the keyring. Failures become `errors`.
[[nodiscard]] ImportReport copyFileBackedCredential(const AgentAdapter &adapter, const QUrl &from, const QUrl &into);

// Adds each skill folder of `sharedSkills` the home does not already hold under "skills/",
// in name order, hidden ones ignored. A skill that is a link, and every link inside a
// skill, is left out and listed in `skippedLinks`: links there could reach any file the
// person can read. Failures become `errors`.
[[nodiscard]] ImportReport mergeSharedSkills(const QUrl &home, const QUrl &sharedSkills);

// "plugins/marketplaces/<name>" for a path inside a plugin marketplace, else none.
[[nodiscard]] std::optional<QString> marketplaceRoot(QStringView path);

} // namespace quenby::ProviderHome
