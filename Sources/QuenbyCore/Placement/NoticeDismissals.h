#pragma once

#include "Support/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class DefaultsStore;

// The notices the person closed, by agent: each notice's time, which is its identity. Kept
// only on this computer, in the defaults under `defaultsKey`, and never sent to the platform.
// Dismissals of agents that are gone are not cleaned up.
struct NoticeDismissals
{
    static constexpr QStringView defaultsKey = u"PlatformNoticeDismissals";
    // The latest times kept per agent; an older dismissal drops out, and its notice shows
    // again if the platform still lists it.
    static constexpr qsizetype keptPerAgent = 20;

    // Per agent id, the dismissed notices' times in seconds since 1970-01-01 00:00:00 UTC.
    QMap<QString, QList<double>> times;

    // From the stored map of agent ids to arrays of numbers. Never fails: any other value is
    // no dismissals, elements that are not numbers are skipped, and an agent left with no
    // number, or whose value is not an array, is left out. Numbers too far from 1970 to be
    // a time (beyond about 285,000 years) are skipped too.
    [[nodiscard]] static NoticeDismissals fromPlist(const std::optional<JSONValue> &plist);
    // The map to store.
    [[nodiscard]] JSONValue plist() const;

    // What `defaults` holds under `defaultsKey`; a value of any other shape is no dismissals.
    [[nodiscard]] static NoticeDismissals load(const DefaultsStore &defaults);
    // Writes the whole map under `defaultsKey`; answers as DefaultsStore::set does.
    bool save(DefaultsStore &defaults) const;

    // Records `at` for the agent, once: the agent's list is then sorted and keeps only its
    // latest `keptPerAgent` times. An invalid time records nothing.
    void dismiss(const QString &agent, const QDateTime &at);
    // The agent's dismissed times; empty when there are none.
    [[nodiscard]] QSet<QDateTime> dismissed(const QString &agent) const;

    friend bool operator==(const NoticeDismissals &, const NoticeDismissals &) = default;
};

} // namespace quenby
