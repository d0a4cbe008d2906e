#pragma once

#include "Agentd/HostAccess.h"
#include "Platform/HostCommandRows.h"
#include "Platform/HostCommands.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/TileFace.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace quenby {

class LibraryTable;
class PlatformModel;
class ThisMacCommandRow;
class ThisMacModel;

// The This Computer page's agents that may run commands on this computer, outside their own
// machine: the title, the hint and one row per agent with host access, the allowed ones
// first, named from the account's agents. It follows the model and the platform's agent list
// itself and touches only the rows that changed; its table makes rows only for what is in view. It hides itself while no agent has host
// access. Its buttons start the model's answer and return at once.
class ThisMacCommandsSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ThisMacModel *model = nullptr;
        // The account's agents, for the names and the tiles' faces.
        PlatformModel *platform = nullptr;
    };

    explicit ThisMacCommandsSection(Props props, QWidget *parent = nullptr);
    ~ThisMacCommandsSection() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // The names HostCommands::rows takes: each listed agent's id to its name, the first agent
    // of an id winning; none while the list is empty.
    [[nodiscard]] static std::optional<QMap<QString, QString>> names(const QList<PlatformAgent> &agents);

    [[nodiscard]] LibraryTable *table() const { return m_table; }
    // The rows made now (those in view, or near it), in their order.
    [[nodiscard]] QList<ThisMacCommandRow *> rows() const;
    // The row of the first access record of agent `id`; null when none is shown or it is not
    // made.
    [[nodiscard]] ThisMacCommandRow *row(const QString &id) const;

    // How many rows were made, and how many shown rows took a change, since the section was
    // made.
    [[nodiscard]] int rowsMade() const { return m_made; }
    [[nodiscard]] int rowsChanged() const { return m_changed; }

private:
    void follow();
    // Takes the account's agents: the names and faces of the agents that changed in their
    // place, or all of them afresh. The ids whose rows changed join `change`.
    void followAgents(const QList<PlatformAgent> &agents, HostCommandRows::Change &change);
    // The keys of the records of `id`, by their place among the rows.
    void keyRecords(const QString &id);
    void keyAll();
    // Shows `line` in the row made for `index`, if one is.
    void touch(qsizetype index);

    Props m_props;
    QPointer<ThisMacModel> m_model;
    QPointer<PlatformModel> m_platform;
    LibraryTable *m_table = nullptr;
    // What the rows were made from, so a change of anything else costs nothing.
    QList<HostAccess> m_access;
    QList<PlatformAgent> m_agents;
    bool m_followed = false;
    HostCommandRows m_rows;
    // Each agent's face by id (the first agent of an id winning).
    QHash<QString, TileFace> m_faces;
    // Each record's key by its place in the access list, and the place of each key.
    QStringList m_keys;
    QHash<QString, qsizetype> m_places;
    QStringList m_order;
    int m_made = 0;
    int m_changed = 0;
};

} // namespace quenby
