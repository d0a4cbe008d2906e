#pragma once

#include "Runtimes/AgentAdapter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quenby {

// The checked runtime catalogue: its entries in file order, an index by id, and the path
// patterns of files never taken from any runtime's home. A registry exists only through
// `load`, so every one holds at least one entry and only well-formed, unique ids.
class AgentAdapterRegistry
{
public:
    // Builds the registry from the catalogue file's bytes. Throws DecodingError when the
    // document does not have the catalogue's shape, and CloudFailure (no detail) with
    // "adapters_unsupported_version", "adapters_empty", "adapter_id_invalid" or
    // "adapter_id_duplicated" when it fails a check; the first failing entry decides.
    [[nodiscard]] static AgentAdapterRegistry load(const QByteArray &data);

    // Whether `id` is a lower-case ASCII letter followed by lower-case ASCII letters,
    // digits and hyphens.
    [[nodiscard]] static bool isValidID(const QString &id);

    [[nodiscard]] qint64 version() const { return m_version; }
    [[nodiscard]] const QList<AgentAdapter> &all() const { return m_all; }
    [[nodiscard]] const QStringList &sharedNever() const { return m_sharedNever; }
    // The entries keyed by id.
    [[nodiscard]] QMap<QString, AgentAdapter> byID() const;

    // Every entry's id, in catalogue order.
    [[nodiscard]] QStringList ids() const;
    // The entry with exactly this id (case-sensitive), or null. The pointer is into `all()`
    // and lives as long as this registry.
    [[nodiscard]] const AgentAdapter *by(const QString &id) const;
    // The first entry, in catalogue order, whose command is exactly `command`, or null.
    [[nodiscard]] const AgentAdapter *byCommand(const QString &command) const;

private:
    AgentAdapterRegistry() = default;

    qint64 m_version = 0;
    QList<AgentAdapter> m_all;
    QStringList m_sharedNever;
    QHash<QString, qsizetype> m_index;
};

} // namespace quenby
