#pragma once

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace quenby {

class Clock;
class ProviderSetup;

// "--import-provider <runtime id> <report file>": imports the runtime's own setup through the
// provider setup, then writes the report to the given file and says what was copied. The
// home a runtime runs with is its own settings folder, so the import ends at once, nothing is
// copied, and what is said is the sentence the setup kept for that failure.
namespace ImportProviderCommand {

struct Outcome
{
    // 0 once the report is written, 1 when the import or the report failed, 2 for a runtime
    // the catalogue does not know.
    int status = 0;
    // What goes to standard output and to standard error, each line ending in a line feed.
    QString output;
    QString error;
};

// `clock` times the import for the summary line.
[[nodiscard]] QCoro::Task<Outcome> run(
    QPointer<ProviderSetup> setup, QString runtime, QString reportPath, std::shared_ptr<Clock> clock);

} // namespace ImportProviderCommand
} // namespace quenby
