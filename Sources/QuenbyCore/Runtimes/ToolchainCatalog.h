#pragma once

#include "Runtimes/AgentAdapter.h"
#include "Runtimes/NpmRegistry.h"
#include "Runtimes/ToolchainManifest.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;

// The one front through which the application manages a runtime's command-line tool: the
// installed versions with the one in use, the recorded version, the registry's newest, and
// updating, installing and switching. A plain value bound to one runtime and one tools root;
// it keeps nothing but its settings, so every call reads the store again, and copies may be
// used side by side. The work itself is the tool store's (Toolchain.h, ToolchainInstall.h,
// NpmRegistry.h), whose failures pass through unchanged.
class ToolchainCatalog
{
public:
    // One installed version for a list.
    struct Version
    {
        // The version, as its folder is named.
        QString value;
        // True for the version the runtime's launcher starts.
        bool isCurrent = false;

        friend bool operator==(const Version &, const Version &) = default;
    };

    // How long npm may take for one install.
    static constexpr double installTimeout = 600.0;
    // How many versions an update leaves installed: the new one and the two newest others, so
    // a person can step back without a download.
    static constexpr int keptAfterUpdate = 3;

    // `folderRoot` holds ".larkwell"; `environment` is all npm gets, and its PATH is searched
    // for npm before `locations` (usually Toolchain::versionManagerDirectories). `fetch` reads
    // the registry (usually Toolchain::networkFetch); `clock` stamps manifests (the system's
    // when none); `registry` is where the newest version is asked for.
    ToolchainCatalog(AgentAdapter adapter, QString folderRoot, QMap<QString, QString> environment,
        QStringList locations, Toolchain::Fetch fetch, std::shared_ptr<Clock> clock = {},
        QUrl registry = Toolchain::npmRegistry());

    [[nodiscard]] const AgentAdapter &adapter() const { return m_adapter; }
    [[nodiscard]] const QString &folderRoot() const { return m_folderRoot; }
    [[nodiscard]] const QMap<QString, QString> &environment() const { return m_environment; }
    void setEnvironment(QMap<QString, QString> environment) { m_environment = std::move(environment); }
    [[nodiscard]] const QStringList &locations() const { return m_locations; }
    void setLocations(QStringList locations) { m_locations = std::move(locations); }
    [[nodiscard]] const Toolchain::Fetch &fetch() const { return m_fetch; }
    void setFetch(Toolchain::Fetch fetch) { m_fetch = std::move(fetch); }
    [[nodiscard]] const std::shared_ptr<Clock> &clock() const { return m_clock; }
    [[nodiscard]] const QUrl &registry() const { return m_registry; }

    // The installed versions, newest first, the one the launcher starts marked. Never fails.
    [[nodiscard]] QList<Version> versions() const;
    // The runtime's manifest; nothing when it is missing or unreadable. Never fails.
    [[nodiscard]] std::optional<Toolchain::Manifest> pinned() const;

    // The asynchronous operations work on a copy of the catalog taken when they are called,
    // so the caller's catalog may go or change while they wait for the registry or npm.

    // The version the registry tags latest. Throws CloudFailure "toolchain_latest_unavailable".
    [[nodiscard]] QCoro::Task<QString> latest() const;
    // Brings the runtime to the registry's latest version and gives the resulting manifest.
    // When the launcher already starts that version and the manifest records it, the stored
    // manifest comes back and nothing is installed or written. After an install, versions
    // beyond `keptAfterUpdate` are pruned; a version folder that cannot be removed stays, and
    // the update still succeeds. `stop` ends npm and the program's version probe.
    [[nodiscard]] QCoro::Task<Toolchain::Manifest> update(std::stop_token stop = {}) const;
    // Installs `version` and puts it in use; nothing is pruned. A text that is not a strict
    // version fails with "toolchain_install_failed" before anything is made.
    [[nodiscard]] QCoro::Task<Toolchain::Manifest> install(QString version, std::stop_token stop = {}) const;
    // Puts an installed version in use. Throws CloudFailure "toolchain_not_installed" for a
    // version that is not installed or a text that is not a version, PosixError when the
    // launcher or manifest cannot be written.
    Toolchain::Manifest use(const QString &version) const;

private:
    AgentAdapter m_adapter;
    QString m_folderRoot;
    QMap<QString, QString> m_environment;
    QStringList m_locations;
    Toolchain::Fetch m_fetch;
    std::shared_ptr<Clock> m_clock;
    QUrl m_registry;
};

} // namespace quenby
