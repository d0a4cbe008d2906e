#pragma once

#include "Presentation/AgentsBanner.h"
#include "Presentation/AgentRow.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct CloudSessionRecord;
struct CloudType;

// The older cloud sessions as list rows, with a banner and a one-line summary. Pure: the
// rows are recomputed from the records whenever they change.
namespace AgentsList {

// One row per session, in the order given.
[[nodiscard]] QList<AgentRow> rows(const QList<CloudSessionRecord> &sessions, const QList<CloudType> &types,
    const QDateTime &now);
// `types` name the session types, so a session shows its type's title.
[[nodiscard]] AgentRow row(const CloudSessionRecord &session, const QList<CloudType> &types,
    const QDateTime &now);
// Absent when no row runs an older setup.
[[nodiscard]] std::optional<AgentsBanner> banner(const QList<AgentRow> &rows);
// "No sessions yet.", "One session.", "Three sessions, two of them working right now." ...
[[nodiscard]] QString summary(const QList<AgentRow> &rows);
// The owner/name part of a repository's web or ssh address.
[[nodiscard]] QString repositoryName(const QString &url);

} // namespace AgentsList
} // namespace quenby
