#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The command-line tool's terminal: results to standard output, errors to standard error,
// each as its text followed by one line feed and written in one piece, and the answer to a
// question read from standard input. The tool writes nowhere else, so tests can take its
// whole output from one of these.
class CommandLineConsole
{
public:
    virtual ~CommandLineConsole() = default;

    // Writes `text` and a line feed to standard output.
    virtual void out(const QString &text) = 0;
    // Writes `text` and a line feed to standard error.
    virtual void err(const QString &text) = 0;
    // Writes `prompt` to standard output without a line feed and waits for one line of
    // standard input, given without its line feed; none at the end of input.
    [[nodiscard]] virtual std::optional<QString> ask(const QString &prompt) = 0;
};

} // namespace quenby
