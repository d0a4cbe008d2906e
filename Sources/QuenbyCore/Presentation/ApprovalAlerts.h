#pragma once

#include "Presentation/ApprovalAlert.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

class DefaultsStore;
class JSONValue;
struct PlatformAgent;

// The approvals the person was already told about, so each one is announced once, also across
// launches. Entries are kept oldest first and only the newest `limit` stay; nothing else
// removes one, so an approval that comes back after its notification was taken back is not
// announced a second time.
struct ApprovalAlerts
{
    struct Entry
    {
        QString approval;
        // The agent that waited on it; entries without one are never taken back.
        std::optional<QString> agent;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr qsizetype limit = 200;
    // Where the shared value is kept in the settings store.
    static constexpr QStringView defaultsKey = u"platformApprovalAlerts";

    QList<Entry> entries;

    [[nodiscard]] qsizetype count() const { return entries.size(); }

    // "approval-" and the approval id: the identifier of the approval's notification.
    [[nodiscard]] static QString identifier(const QString &approvalID);

    // Records the approval as announced and answers true, or answers false when it already
    // was (whichever agent it was recorded for). The oldest entries go beyond `limit`.
    bool claim(const QString &approvalID, const std::optional<QString> &agent);

    // The alerts to post for `agents`, in their order: one per waiting approval not announced
    // before, of agents that have not ended. Every such approval is claimed, the one of the
    // agent in front too, so it counts as seen although it gets no alert.
    [[nodiscard]] QList<ApprovalAlert> due(const QList<PlatformAgent> &agents, const std::optional<QString> &inFront);

    // The identifiers of notifications to take back: announced approvals of listed agents that
    // no longer wait on them. Agents missing from the list keep theirs, since a partial list
    // says nothing about them.
    [[nodiscard]] QStringList withdrawn(const QList<PlatformAgent> &agents) const;

    // The stored form: {"entries":[{"approval":…,"agent":…}]}, "agent" only when present.
    [[nodiscard]] JSONValue toJSON() const;
    // None unless the value has that form. Stored data that breaks the rules of the value
    // (an approval twice, more than `limit` entries) is brought back within them: the first
    // entry of an approval stays and the oldest go.
    [[nodiscard]] static std::optional<ApprovalAlerts> fromJSON(const std::optional<JSONValue> &json);

    // The value kept in `store`, or an empty one when nothing readable is kept there.
    [[nodiscard]] static ApprovalAlerts load(const DefaultsStore &store);
    // Writes the value back; answers whether the store took it (DefaultsStore::set).
    bool save(DefaultsStore &store) const;

    friend bool operator==(const ApprovalAlerts &, const ApprovalAlerts &) = default;

private:
    void trimToLimit();
};

} // namespace quenby
