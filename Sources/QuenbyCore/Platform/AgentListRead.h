#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/AgentListChange.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// One read of the agent list, decoded and lined up against the list shown when it was asked
// for, both on a pool thread: a poll of a long list then costs the main thread only the
// records that changed, instead of the decoding and a walk over both lists.
struct AgentListRead
{
    // Its ids are the set given as the ids listed before, shared, when they are the same: the
    // main thread then tells them unchanged without comparing them.
    AgentEndpoints::AgentList list;
    // The list it was lined up against, kept so that its publisher can tell whether that is
    // still the list shown.
    QList<PlatformAgent> against;
    // What `list.agents` changes against `against`, numbered as publication 1 (the publisher
    // numbers it afresh); none when the two are equal.
    std::optional<AgentListChange> change;

    // Decodes the answer's body and lines it up against `against` and `idsBefore`, blocking.
    [[nodiscard]] static AgentListRead of(
        const QByteArray &data, QList<PlatformAgent> against, std::optional<QSet<QString>> idsBefore);
    // Asks for the list, then decodes and lines it up on the read's own pool. Fails as
    // AgentEndpoints::platformAgentList does.
    [[nodiscard]] static QCoro::Task<AgentListRead> read(
        CloudHTTPClient client, QList<PlatformAgent> against, std::optional<QSet<QString>> idsBefore);
};

} // namespace quenby
