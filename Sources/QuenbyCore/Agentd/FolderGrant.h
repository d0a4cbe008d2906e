#pragma once

#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A folder of this Mac that the person shared with the agents running in the daemon's
// guest. Identified by `id`.
struct FolderGrant
{
    // The daemon's view of the folder; a text the daemon added later is kept as it came.
    struct StateWords
    {
        enum Case { ok, missing, replaced, unknown };
        static constexpr WordTable<Case, 3> words { {
            // In place and usable.
            { ok, u"ok" },
            // No longer at its path.
            { missing, u"missing" },
            // Another folder now stands at its path.
            { replaced, u"replaced" },
        } };
    };
    using State = KeptWord<StateWords>;

    // "fld-" and exactly 12 lower-case hexadecimal digits.
    QString id;
    // The name shown for the folder.
    QString name;
    // The folder's absolute path on this Mac.
    std::optional<QString> path;
    // The folder may only be shared read-only.
    bool readOnlyOnly = true;
    std::optional<State> state;
    // Ids of the agents that use the folder, in the daemon's order.
    std::optional<QList<QString>> agents;
    // The folder's size as the daemon reports it.
    std::optional<qint64> bytes;

    [[nodiscard]] static bool isID(const QString &text);

    // Absent unless the value is an object whose "id" is a grant id. Every other member is
    // taken when it has the expected JSON type: the name falls back to the last component of
    // the path and then to the id, read-only-only to true; "bytes" is a whole number of zero
    // or more.
    [[nodiscard]] static std::optional<FolderGrant> fromJSON(const std::optional<JSONValue> &json);

    // The grants of the answer's "folders" array in its order, skipping elements that are
    // not grants and keeping duplicates; empty when the answer has no such array.
    [[nodiscard]] static QList<FolderGrant> list(const JSONValue &answer);

    friend bool operator==(const FolderGrant &, const FolderGrant &) = default;
};

} // namespace quenby
