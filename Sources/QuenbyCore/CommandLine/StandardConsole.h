#pragma once

#include "CommandLine/CommandLineConsole.h"

#include <functional>

namespace quenby {

// The console of the process: file descriptors 0, 1 and 2, unbuffered, so nothing written is
// lost when the tool ends the process and the order of output and error lines is the order
// they were written in.
//
// A question reads standard input one byte at a time, so nothing after the answer's line is
// taken from whoever reads the input next. The wait for input ends as the end of input when
// a signal interrupts it and `interrupted` says the tool was told to stop.
class StandardConsole final : public CommandLineConsole
{
public:
    using Interrupted = std::function<bool()>;

    explicit StandardConsole(Interrupted interrupted = {});

    void out(const QString &text) override;
    void err(const QString &text) override;
    [[nodiscard]] std::optional<QString> ask(const QString &prompt) override;

    // Writes all of `bytes` to `descriptor`, going on after interruptions; false when the
    // descriptor refuses them (a closed pipe, a full disk).
    static bool writeAll(int descriptor, const QByteArray &bytes);

private:
    Interrupted m_interrupted;
};

} // namespace quenby
