#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace quenby {

// Why the start-up commands editor can't take a typed line.
struct StartupProblem
{
    // The row of this number already holds the line or the package.
    struct Duplicate
    {
        qsizetype number = 0;

        friend bool operator==(const Duplicate &, const Duplicate &) = default;
    };
    // Run as root, the line would run this file, which the agent can change.
    struct Refused
    {
        QString file;

        friend bool operator==(const Refused &, const Refused &) = default;
    };
    // Nothing but white space was typed.
    struct Empty
    {
        friend bool operator==(const Empty &, const Empty &) = default;
    };

    std::variant<Empty, Duplicate, Refused> value;

    [[nodiscard]] static StartupProblem duplicate(qsizetype number) { return { Duplicate { number } }; }
    [[nodiscard]] static StartupProblem refused(QString file) { return { Refused { std::move(file) } }; }
    [[nodiscard]] static StartupProblem empty() { return { Empty {} }; }

    // The sentence shown under the line; none for an empty line, which needs no words.
    [[nodiscard]] std::optional<QString> sentence() const;

    friend bool operator==(const StartupProblem &, const StartupProblem &) = default;
};

} // namespace quenby
