#pragma once

#include "Presentation/PaneTabs.h"
#include "Presentation/PaneTabsStore.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace quenby {

class DefaultsStore;

// The pane layout of one agent's terminal area or web area, with the address last shown in
// each web tab. Every view of the same area edits the one model, and each change is kept in
// the settings store, so the area comes back as the person left it. A model made from a
// seeded layout (sample pages) is never kept. Main thread only.
class AgentPaneTabs final : public QObject
{
    Q_OBJECT

public:
    using Kind = PaneTabsStore::Kind;

    // One model per agent and kind for the life of the process. The composition root hands
    // the one registry its settings store; tests make their own or reset the shared one.
    class Registry
    {
    public:
        explicit Registry(std::shared_ptr<DefaultsStore> defaults = {});
        ~Registry();

        // The process's one registry.
        [[nodiscard]] static Registry &shared();

        // The store new unseeded models read from and save to; without one they are not kept.
        void setDefaults(std::shared_ptr<DefaultsStore> defaults);
        [[nodiscard]] const std::shared_ptr<DefaultsStore> &defaults() const { return m_defaults; }

        // The model of the agent's area. A seeded layout makes a model that is never read or
        // saved and takes the slot, so later asks without a seed answer it too.
        [[nodiscard]] std::shared_ptr<AgentPaneTabs> of(
            const QString &agent, Kind kind, const std::optional<PaneTabs> &seeded = std::nullopt);

        // Forgets every model (tests).
        void reset();

    private:
        std::shared_ptr<DefaultsStore> m_defaults;
        std::map<QString, std::shared_ptr<AgentPaneTabs>> m_models;
    };

    // Registry::shared().of(...).
    [[nodiscard]] static std::shared_ptr<AgentPaneTabs> of(
        const QString &agent, Kind kind, const std::optional<PaneTabs> &seeded = std::nullopt);

    // "terminal/<agent>" or "web/<agent>".
    [[nodiscard]] static QString key(Kind kind, const QString &agent);
    // One "shell" tab for terminals, one "web-1" tab for web previews.
    [[nodiscard]] static PaneTabs defaultLayout(Kind kind);

    // A model as the registry makes it: without a store it is never saved.
    AgentPaneTabs(QString agent, Kind kind, std::shared_ptr<DefaultsStore> defaults, PaneTabs layout,
        QMap<QString, QString> addresses = {}, QObject *parent = nullptr);
    ~AgentPaneTabs() override;

    [[nodiscard]] const QString &agent() const { return m_agent; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    // Whether changes are kept (false for a seeded model).
    [[nodiscard]] bool keeps() const { return m_defaults != nullptr; }

    [[nodiscard]] const PaneTabs &layout() const { return m_layout; }
    // Takes the layout and saves; `layoutChanged` only when it differs.
    void setLayout(const PaneTabs &layout);

    // Removes the tab; closing the only tab leaves a fresh one in its place. The tab's
    // address is forgotten either way.
    void close(const QString &tab);
    // The name for a new tab: the first free of "web-1", "web-2"... or "shell", "shell-2"...
    [[nodiscard]] QString newName() const;

    // The address last shown in each web tab, also of names not (or no longer) in the layout.
    [[nodiscard]] const QMap<QString, QString> &addresses() const { return m_addresses; }
    [[nodiscard]] std::optional<QString> address(const QString &tab) const;
    // Keeps the tab's address; the same address again changes and saves nothing.
    void remember(const QString &tab, const QString &address);

Q_SIGNALS:
    void layoutChanged();

private:
    void store(const PaneTabs &layout);
    void save();

    QString m_agent;
    Kind m_kind;
    std::shared_ptr<DefaultsStore> m_defaults;
    PaneTabs m_layout;
    QMap<QString, QString> m_addresses;
};

} // namespace quenby
