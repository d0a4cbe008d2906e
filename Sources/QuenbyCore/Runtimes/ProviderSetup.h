#pragma once

#include "Runtimes/CLIProvider.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Runtimes/ProviderImport.h"
#include "Runtimes/ProviderSetupRecord.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby {

class AgentAdapterRegistry;
class Clock;
class DefaultsStore;

// The one keeper of the agent runtimes' homes for the process. Each runtime of the catalogue
// runs with its own settings folder in the person's home folder as its home: this makes
// those folders exist at launch (and remembers which could not be made), gives terminals the
// variables that point every runtime at its folder, and imports a runtime's setup on request,
// remembering per runtime the last decision in the defaults and the last report in a file in
// the runtime's home.
//
// Lives on the main thread; its state changes only there. The composition root makes one,
// over the process's one defaults store, and hands it to whoever needs it.
class ProviderSetup final : public QObject
{
    Q_OBJECT

public:
    using Decision = ProviderSetupRecord::Decision;
    using Record = ProviderSetupRecord;

    // The folders the setup works in.
    struct Places
    {
        // The person's home folder: the runtimes' settings folders and the shared skills lie
        // in it.
        QUrl home;
        // The home folder whose runtime settings folders an import reads. It is `home`, so an
        // import finds its source and its destination to be one folder and copies nothing;
        // tests point it elsewhere to see the copy itself.
        QUrl importSource;
        // The working folder "Larkwell" in the home folder, handed to an import.
        QUrl folderRoot;
        // The person's data folder ($XDG_DATA_HOME, else ~/.local/share), the place of
        // `toolchainRoot`.
        QUrl applicationSupport;
        // The login name terminals get as USER.
        QString userName;

        // For a home folder, with the data folder from `environment` (XDG_DATA_HOME when it
        // is an absolute path) and the given login name.
        [[nodiscard]] static Places of(
            const QUrl &home, const QMap<QString, QString> &environment, const QString &userName);
        // For this process: HOME (else the password database), its environment and the
        // effective user's login name.
        [[nodiscard]] static Places standard();
    };

    // The stored sentences.
    static const QString preparationFailedSentence;
    static const QString notPreparedSentence;
    static const QString notCopiedSentence;

    // The defaults key of a runtime's record, and of its last failure sentence.
    [[nodiscard]] static QString recordKey(const CLIProvider &provider);
    [[nodiscard]] static QString messageKey(const CLIProvider &provider);

    // Reads every runtime's record from `defaults`; a value that is not a text, or a text
    // that does not read as a record, leaves that runtime without one. Prepares nothing.
    ProviderSetup(Places places, std::shared_ptr<DefaultsStore> defaults, const AgentAdapterRegistry &registry,
        std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // With the shared catalogue and the system clock.
    ProviderSetup(Places places, std::shared_ptr<DefaultsStore> defaults, QObject *parent = nullptr);
    ~ProviderSetup() override;

    // Makes every runtime's home exist (0700, missing parents too; an existing folder is left
    // as it is), in catalogue order. A runtime whose home cannot be made gets
    // `preparationFailedSentence` in `preparationErrors` and a log line, and the others are
    // still prepared; a runtime prepared now leaves `preparationErrors`. Never fails.
    void prepareHomes();

    // The variables a terminal child gets from the runtimes, read afresh on every call: USER,
    // then for each runtime in catalogue order its home variable (and the keyring override
    // set empty where it has one), then its fixed variables from the catalogue. A later entry
    // replaces an earlier one of the same name, so a runtime's fixed variables win over its
    // own home variable, and a later runtime wins over an earlier one.
    [[nodiscard]] QMap<QString, QString> environment() const;
    // The folder the local tools live under: "Larkwell" in the person's data folder.
    [[nodiscard]] QUrl toolchainRoot() const { return m_toolchainRoot; }
    // The tools' executables, `toolchainRoot`/.larkwell/local/bin, as a path: first on a
    // terminal's PATH and its LARKWELL_TOOLCHAIN_BIN.
    [[nodiscard]] QString toolsBin() const;
    [[nodiscard]] QUrl folderRoot() const { return m_places.folderRoot; }

    // The runtime's home: its own settings folder in the person's home folder.
    [[nodiscard]] QUrl home(const CLIProvider &provider) const;
    // The runtime of this id in the setup's catalogue, or nothing.
    [[nodiscard]] std::optional<CLIProvider> provider(const QString &id) const;

    // Imports the runtime's setup into its home. A runtime whose home could not be prepared
    // is refused at once (MigrationFailure unavailable, nothing touched). On success the
    // report is kept in `lastReport`, written to the home (a failure to write it is only
    // logged) and `imported` recorded. On failure `failed` is recorded with the sentence
    // for it and the same error is raised. `progress` is called on the walk's thread.
    [[nodiscard]] QCoro::Task<ProviderHome::ImportReport> importSetup(
        CLIProvider provider, ProviderHome::ImportProgressHandler progress = {});

    // The sentence kept with the runtime's last failure: only for a `failed` record.
    [[nodiscard]] std::optional<QString> failureMessage(const CLIProvider &provider) const;

    // Records a decision now, in memory and in the defaults, with its sentence, or removing
    // the sentence kept before when there is none.
    void record(Decision decision, const CLIProvider &provider, const std::optional<QString> &message);
    // Writes the report to ".larkwell-import-report.json" in the runtime's home in one step,
    // replacing what stands there (a link too, which is not written through). Throws
    // PosixError.
    void writeReport(const ProviderHome::ImportReport &report, const CLIProvider &provider) const;

    [[nodiscard]] const QMap<CLIProvider, Record> &records() const { return m_records; }
    [[nodiscard]] const QMap<CLIProvider, ProviderHome::ImportReport> &lastReport() const { return m_lastReport; }
    [[nodiscard]] const QMap<CLIProvider, QString> &preparationErrors() const { return m_preparationErrors; }

Q_SIGNALS:
    // Each after its map really changed.
    void recordsChanged();
    void lastReportChanged();
    void preparationErrorsChanged();

private:
    void keepReport(const CLIProvider &provider, const ProviderHome::ImportReport &report);

    Places m_places;
    std::shared_ptr<DefaultsStore> m_defaults;
    const AgentAdapterRegistry &m_registry;
    std::shared_ptr<Clock> m_clock;
    QUrl m_toolchainRoot;
    QMap<CLIProvider, Record> m_records;
    QMap<CLIProvider, ProviderHome::ImportReport> m_lastReport;
    QMap<CLIProvider, QString> m_preparationErrors;
};

} // namespace quenby
