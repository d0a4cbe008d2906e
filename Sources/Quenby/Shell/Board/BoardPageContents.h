#pragma once

#include "Board/BoardPageData.h"
#include "Shell/Board/AgentCardContent.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

class AppShell;
class BoardModel;
class LarkwellAccount;

// What a board's page derives from its models: the listed board, the boards offered to cards,
// the agents by id, the credits line, the content of every agent card (keyed by card id) and
// the agents behind the selected cards. The content table is worked out afresh whenever one
// of its inputs changes (agents, profiles and their documents, devices, moves, credentials,
// statuses, files support, the boards, the board record, the plan, this computer and the set
// of cards), once per turn of the event loop however many of them changed, and never when a
// card only moves.
class BoardPageContents final : public QObject
{
    Q_OBJECT

public:
    // Fixed values for renders; none reads the clock and the account's plan.
    struct Fixed
    {
        std::optional<QDateTime> now;
        std::optional<CreditsMeter::State> credits;
        std::optional<QDateTime> renews;
    };

    using Table = QHash<QUuid, AgentCardContent>;

    BoardPageContents(QString id, AppShell &shell, BoardModel &board, LarkwellAccount *account, Fixed fixed,
        QObject *parent = nullptr);
    ~BoardPageContents() override;

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] std::optional<PlatformBoard> serverBoard() const;
    [[nodiscard]] QList<PlatformBoard> listedBoards() const;
    [[nodiscard]] QHash<QString, PlatformAgent> agentsByID() const;
    [[nodiscard]] BoardPageData::CreditsLine creditsLine() const;
    [[nodiscard]] QList<PlatformAgent> selectedAgents() const;
    // The content table worked out now (each card's content counted by PanProbe).
    [[nodiscard]] Table contents() const;

    // The table as last worked out; refresh() brings it up to date at once.
    [[nodiscard]] const Table &table() const { return m_table; }
    void refresh();
    // The cards whose agents wait for the person.
    [[nodiscard]] QSet<QUuid> asking() const;
    // Whether the table's agents use the cloud's credits.
    [[nodiscard]] bool usesCredits() const;
    // How many times the table was worked out (benchmarks and tests read it).
    [[nodiscard]] qint64 evaluations() const { return m_evaluations; }

Q_SIGNALS:
    // The table changed.
    void changed();

private:
    void schedule();
    // The cards as far as content goes: each card's agent (none for another kind). Not their
    // order: a card brought to the front keeps its content.
    [[nodiscard]] QHash<QUuid, QString> cardSet() const;
    // Follows each card's conversation store for the one thing content reads of it: whether
    // it has items yet. A streamed reply changes the store many times a second; only that
    // first item counts.
    void followStores(const Table &table);
    // The board record as far as content goes: its id and name.
    [[nodiscard]] std::optional<std::pair<QString, QString>> recordKey() const;
    // The id of this computer's record on the account, when the This Computer model has one.
    [[nodiscard]] std::optional<QString> thisDevice() const;
    [[nodiscard]] QDateTime now() const;

    QString m_id;
    QPointer<AppShell> m_shell;
    QPointer<BoardModel> m_board;
    QPointer<LarkwellAccount> m_account;
    Fixed m_fixed;
    Table m_table;
    QHash<QUuid, QString> m_cards;
    std::optional<std::pair<QString, QString>> m_record;
    std::optional<QString> m_device;
    // Per agent: the store followed and whether it had items at the last evaluation.
    struct Followed
    {
        QPointer<QObject> store;
        QMetaObject::Connection connection;
        bool transcript = false;
    };
    QHash<QString, Followed> m_stores;
    bool m_scheduled = false;
    qint64 m_evaluations = 0;
};

} // namespace quenby
