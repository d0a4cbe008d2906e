#pragma once

#include <QString>
#include <QStringList>

#include <variant>

namespace quenby {

// The reading of a pod repository's remote branch listing.
struct CloudCLIRemoteHeads
{
    // The branch names, in the listing's order.
    struct Branches
    {
        QStringList names;

        friend bool operator==(const Branches &, const Branches &) = default;
    };

    // The listing failed for another reason: the tool's output, trimmed.
    struct Failed
    {
        QString output;

        friend bool operator==(const Failed &, const Failed &) = default;
    };

    // The remote is not a repository at all.
    struct NoRepository
    {
        friend bool operator==(const NoRepository &, const NoRepository &) = default;
    };

    std::variant<Branches, Failed, NoRepository> value;

    friend bool operator==(const CloudCLIRemoteHeads &, const CloudCLIRemoteHeads &) = default;
};

} // namespace quenby
