#pragma once

#include <QString>

#include <optional>

namespace quenby {

class JSONValue;

// One failed step of setting up an agent's machine.
struct PlatformEnvironmentIssue
{
    // The package manager whose step failed, or "setup" for a start-up command.
    QString manager;
    std::optional<QString> package;
    // The platform's failure code ("setup_timed_out", ...).
    QString code;
    std::optional<qint64> exitCode;
    std::optional<QString> output;
    // Position of the failed start-up command in the profile's list.
    std::optional<qint64> command;
    std::optional<double> seconds;

    // Absent only for a value that is not an object; every member is lenient (whole
    // numbers only through JSONValue::lenientInt).
    [[nodiscard]] static std::optional<PlatformEnvironmentIssue> fromJSON(const std::optional<JSONValue> &json);

    friend bool operator==(const PlatformEnvironmentIssue &, const PlatformEnvironmentIssue &) = default;
};

} // namespace quenby
