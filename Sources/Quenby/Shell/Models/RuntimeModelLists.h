#pragma once

#include "Profiles/ModelProviders.h"
#include "Profiles/RuntimeModels.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

class PlatformModel;

// The one cache, for the whole process, of the model lists the platform offers: one per agent
// runtime (by runtime id), one per OpenCode provider (by provider key, "opencode@<id>" with
// "+all" for the list of every model) and the OpenCode provider list. The model fields ask it
// to read and show what it holds, so a list read once serves every editor, and a re-check
// started by one shows in all of them.
//
// A load never fails towards its caller: a client that cannot be made, a refusal or an
// unreadable answer leaves the lists as they were. The guards (`asked`, `checking`,
// `loadingProvider`) are set before each wait and cleared after it, all on the main thread,
// so overlapping loads send what the rules allow and no more.
//
// Renders fill the static seeds before any view is made: a seeded key is shown and never read.
class RuntimeModelLists final : public QObject
{
    Q_OBJECT

public:
    explicit RuntimeModelLists(QObject *parent = nullptr);
    ~RuntimeModelLists() override;

    // The process's instance, made on first use on the main thread.
    [[nodiscard]] static RuntimeModelLists &shared();
    // Forgets the shared instance (the next shared() makes a fresh one) and empties the seeds.
    static void resetForTests();

    // ---- Render seeds ----------------------------------------------------------------------

    [[nodiscard]] static QMap<QString, RuntimeModels> &seed();
    [[nodiscard]] static QSet<QString> &seedChecking();
    [[nodiscard]] static std::optional<ModelProviders> &seedProviders();

    // "opencode@<provider>", with "+all" when every model is asked for.
    [[nodiscard]] static QString providerKey(const QString &provider, bool all);

    // ---- Published state ---------------------------------------------------------------

    [[nodiscard]] const QMap<QString, RuntimeModels> &lists() const { return m_lists; }
    [[nodiscard]] const QSet<QString> &checking() const { return m_checking; }
    // Runtimes whose plain read started and did not come back empty or failed; changes tell
    // nobody.
    [[nodiscard]] const QSet<QString> &asked() const { return m_asked; }
    [[nodiscard]] const std::optional<ModelProviders> &providers() const { return m_providers; }
    [[nodiscard]] bool providersRead() const { return m_providersRead; }
    [[nodiscard]] const QSet<QString> &loadingProvider() const { return m_loadingProvider; }

    // The list to show for a runtime id or provider key: the seed's, else the one read.
    [[nodiscard]] std::optional<RuntimeModels> list(const QString &key) const;
    // The provider list to show: the seed's, else the one read.
    [[nodiscard]] std::optional<ModelProviders> providerList() const;
    // Whether the runtime's list is being re-checked, in a render or for real.
    [[nodiscard]] bool isChecking(const QString &runtime) const;

    // ---- Loads ---------------------------------------------------------------------------

    // Makes sure the runtime's list was read; with `refresh`, asks the platform once to
    // re-check it against the newest releases.
    QCoro::Task<void> load(QString runtime, PlatformModel *platform, bool refresh);
    // Reads the OpenCode provider list; only once unless forced.
    QCoro::Task<void> loadProviders(PlatformModel *platform, bool force);
    // Reads one OpenCode provider's models (with `all`, every one of them), once.
    QCoro::Task<void> loadProvider(QString provider, bool all, PlatformModel *platform);

Q_SIGNALS:
    void listsChanged();
    void checkingChanged();
    void providersChanged();
    void providersReadChanged();
    void loadingProviderChanged();

private:
    void store(const QString &key, RuntimeModels models);
    void setChecking(const QString &runtime, bool on);
    void setLoadingProvider(const QString &key, bool on);

    QMap<QString, RuntimeModels> m_lists;
    QSet<QString> m_checking;
    QSet<QString> m_asked;
    std::optional<ModelProviders> m_providers;
    bool m_providersRead = false;
    QSet<QString> m_loadingProvider;
};

} // namespace quenby
