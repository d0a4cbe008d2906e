#pragma once

#include "Pods/CloudLayout.h"
#include "Pods/CloudRepository.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

class AgentAdapterRegistry;
class CLIProvider;

// One open pod workspace as the journal keeps it: which pod session, opened on which
// computer, for which agent, from which repository, when, and how its terminal tabs were laid
// out. Identified by `id`, the pod session, which also names its file.
struct CloudWorkspaceRecord
{
    QUuid id;
    // The computer that opened the workspace.
    QUuid device;
    // The agent runtime's provider identifier.
    QString agent;
    QString name;
    std::optional<CloudRepository> repository;
    QDateTime openedAt;
    std::optional<CloudLayout> layout;
    std::optional<QString> activeTerminal;

    // `layout` and `activeTerminal` start absent.
    CloudWorkspaceRecord(QUuid id, QUuid device, QString agent, QString name, std::optional<CloudRepository> repository,
        QDateTime openedAt);

    // The runtime of `agent`; nothing when the catalogue does not know it.
    [[nodiscard]] std::optional<CLIProvider> provider() const;
    [[nodiscard]] std::optional<CLIProvider> provider(const AgentAdapterRegistry &registry) const;

    // UUIDs in upper case, "openedAt" as "2026-03-01T09:00:00Z" (UTC, whole seconds: a
    // fraction is dropped), absent optionals left out. Throws EncodingError for a layout
    // JSON cannot hold.
    [[nodiscard]] QJsonObject encode() const;
    // UUIDs in either case; "openedAt" only in the form written (no fraction, no other
    // offset); an absent or null optional is absent. Throws DecodingError.
    [[nodiscard]] static CloudWorkspaceRecord decode(const QJsonObject &object);

    friend bool operator==(const CloudWorkspaceRecord &, const CloudWorkspaceRecord &) = default;
};

} // namespace quenby
