#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace quenby {

struct PlatformAgent;

// What one publication of the agent list changed against the list it replaced, so that each
// reader of the list reads only the records that changed instead of walking the whole list
// again to find them. Publications are numbered: a change leads from publication `serial - 1`
// to `serial`, and a reader that did not follow the one before must read the whole list.
struct AgentListChange
{
    // The publication this change leads to; 0 is the empty list every model starts with.
    quint64 serial = 0;
    // Any record may have changed (the length or the order changed, or many records did):
    // read the whole list.
    bool all = true;
    // Otherwise the positions whose record changed, ascending; every other record is equal to
    // the one at the same position before.
    QList<qsizetype> positions;

    [[nodiscard]] bool none() const { return !all && positions.isEmpty(); }
    // Whether a reader that last read publication `seen` may read only `positions`.
    [[nodiscard]] bool follows(quint64 seen) const { return !all && serial == seen + 1; }

    // Publication `serial`, where any record may have changed.
    [[nodiscard]] static AgentListChange everything(quint64 serial);
    // Publication `serial`, where only the records at `positions` (ascending) changed.
    [[nodiscard]] static AgentListChange at(quint64 serial, QList<qsizetype> positions);
    // Lines `now` up with `was`, record by record: the positions whose record differs, or
    // everything when the lengths or the ids at one position differ or more than `limit`
    // records changed; none when the lists are equal. Also everything, in a list of more than
    // a few records, once the first difference lies before its last quarter: finishing the
    // walk over both lists of whole records would then cost more than the readers reading the
    // few fields each follows.
    [[nodiscard]] static std::optional<AgentListChange> between(
        const QList<PlatformAgent> &was, const QList<PlatformAgent> &now, quint64 serial);
    // As `between`, but always lined up to the end, however early the first difference: for
    // a list read away from the main thread, where finishing the walk costs the readers on it
    // nothing and spares each of them the whole list.
    [[nodiscard]] static std::optional<AgentListChange> lineUp(
        const QList<PlatformAgent> &was, const QList<PlatformAgent> &now, quint64 serial);
    // How many changed records a change lists at most before it says everything.
    [[nodiscard]] static qsizetype limit(qsizetype length);

    friend bool operator==(const AgentListChange &, const AgentListChange &) = default;
};

} // namespace quenby
