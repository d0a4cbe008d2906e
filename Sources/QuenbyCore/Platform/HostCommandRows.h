#pragma once

#include "Agentd/HostAccess.h"
#include "Platform/HostCommands.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quenby {

// The rows HostCommands::rows gives for an access list and the account's names, kept between
// changes: a record whose answer or agent changed, or an agent renamed, moves its own row to
// its new place, and the thousands of others are neither named nor sorted again.
class HostCommandRows final
{
public:
    // Each listed agent's id to its name; none while the account's agents are not known.
    using Names = std::optional<QHash<QString, QString>>;

    // What a change touched: every row, or the rows of these agent ids (their old and new
    // ids when a record's agent changed).
    struct Change
    {
        bool whole = false;
        QSet<QString> ids;
    };

    // Works every row out afresh.
    void reset(const QList<HostAccess> &accesses, Names names);
    // Takes the access list: only the records that differ from the last one in their place
    // are worked out again; a list of another length is worked out afresh.
    Change setAccesses(const QList<HostAccess> &accesses);
    // Takes the names of `ids` (none: not among the account's agents); the others keep theirs.
    // Asks for a reset while no names are known.
    Change rename(const QHash<QString, std::optional<QString>> &names);

    // The records' places in the access list, in the rows' order.
    [[nodiscard]] const QList<qsizetype> &order() const { return m_order; }
    // The row of the record at `index` in the access list.
    [[nodiscard]] const HostCommands::Row &row(qsizetype index) const { return m_entries.at(index).row; }
    // The places in the access list of the records of agent `id`.
    [[nodiscard]] QList<qsizetype> recordsOf(const QString &id) const { return m_byId.value(id); }
    // Whether the record at `a` shows above the one at `b`.
    [[nodiscard]] bool before(qsizetype a, qsizetype b) const;
    // The rows in order, as HostCommands::rows gives them.
    [[nodiscard]] QList<HostCommands::Row> rows() const;

private:
    struct Entry
    {
        QString lowered;
        HostCommands::Row row;
    };

    [[nodiscard]] Entry entryOf(const HostAccess &access) const;
    // Takes the records at `indices` out of the order, gives them `fresh` and puts them back.
    void move(const QList<qsizetype> &indices, QList<Entry> fresh);

    QList<HostAccess> m_accesses;
    Names m_names;
    QList<Entry> m_entries;
    QList<qsizetype> m_order;
    QHash<QString, QList<qsizetype>> m_byId;
};

} // namespace quenby
