#pragma once

#include "Placement/PlatformConflict.h"
#include "Support/JSONValue.h"
#include "Support/KeptWord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// A merge the platform made: a fork's work merged back into the agent it came from, or an
// agent's work merged into the person's own folder at the end of a move. It lists the files
// it changed, the conflicts it could not settle on its own and what became of each branch.
// A snapshot: resolving a conflict answers with the merge as it then stands.
struct PlatformMerge
{
    struct KindWords
    {
        enum Case { fork, move, unknown };
        static constexpr WordTable<Case, 2> words { {
            { fork, u"fork" },
            { move, u"move" },
        } };
    };
    using Kind = KeptWord<KindWords>;

    // What happened to one git branch (or tag) of the workspace.
    struct BranchReport
    {
        struct OutcomeWords
        {
            // created: came in new from the other side; advanced: moved forward to the other
            // side's latest commit; beside: the receiving branch was left alone and the other
            // side's put beside it; conflict: both moved it, the receiving side's is kept and
            // the other's put beside it; kept: the other side deleted it, it was kept;
            // skipped: the repository's git folder lies outside the folder.
            enum Case { created, advanced, beside, conflict, kept, skipped, unknown };
            static constexpr WordTable<Case, 6> words { {
                { created, u"created" },
                { advanced, u"advanced" },
                { beside, u"beside" },
                { conflict, u"conflict" },
                { kept, u"kept" },
                { skipped, u"skipped" },
            } };
        };
        using Outcome = KeptWord<OutcomeWords>;

        // The repository's path inside the workspace; empty for the workspace's own.
        QString repository;
        // The full reference name ("refs/heads/main", "refs/tags/v1").
        QString ref;
        Outcome outcome { QString() };

        // Absent unless the value is an object with a string "ref" and a string "outcome".
        [[nodiscard]] static std::optional<BranchReport> fromJSON(const std::optional<JSONValue> &json);

        friend bool operator==(const BranchReport &, const BranchReport &) = default;
    };

    // The fields are declared in the order a record is built in code:
    // PlatformMerge { id, state, changed, conflicts, fromAgent, createdAt, kind, branches }.

    // "mg-" and 12 lower-case hex digits.
    QString id;
    // The platform's word for the merge; "resolved" once every conflict is settled.
    QString state;
    // How many files the merge changed.
    qint64 changed = 0;
    // Settled and open, in the platform's order.
    QList<PlatformConflict> conflicts;
    // The agent whose work came in (for a fork merge, the fork).
    std::optional<QString> fromAgent;
    std::optional<QDateTime> createdAt;
    Kind kind { QStringLiteral("fork") };
    // In the platform's order.
    QList<BranchReport> branches;

    // Absent unless the value is an object with a string "id". A missing or non-string
    // "kind" is a fork merge; "changed" is any number with its fraction cut off (0 when
    // missing, not a number or beyond the whole-number range); elements of "conflicts" and
    // "branches" that do not read are skipped.
    [[nodiscard]] static std::optional<PlatformMerge> fromJSON(const std::optional<JSONValue> &json);

    // The conflicts still open, in order.
    [[nodiscard]] QList<PlatformConflict> open() const;
    // The platform says "resolved", or there is at least one conflict and none is open. A
    // merge without conflicts is resolved only by the platform's word.
    [[nodiscard]] bool isResolved() const;

    friend bool operator==(const PlatformMerge &, const PlatformMerge &) = default;
};

} // namespace quenby
