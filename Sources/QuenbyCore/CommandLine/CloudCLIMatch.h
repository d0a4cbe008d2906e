#pragma once

#include "Pods/CloudSessionRecord.h"

#include <QList>

#include <variant>

namespace quenby {

// What a pod reference typed on the command line matches among the account's pods.
struct CloudCLIMatch
{
    struct Found
    {
        CloudSessionRecord record;

        friend bool operator==(const Found &, const Found &) = default;
    };

    // Two or more pods, in the order they were listed.
    struct Ambiguous
    {
        QList<CloudSessionRecord> records;

        friend bool operator==(const Ambiguous &, const Ambiguous &) = default;
    };

    struct Missing
    {
        friend bool operator==(const Missing &, const Missing &) = default;
    };

    std::variant<Found, Ambiguous, Missing> value;

    friend bool operator==(const CloudCLIMatch &, const CloudCLIMatch &) = default;
};

} // namespace quenby
