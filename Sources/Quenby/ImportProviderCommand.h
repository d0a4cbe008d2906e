#pragma once

#include <QString>
#include <QUrl>

namespace quenby {

class AgentAdapterRegistry;

// "--import-provider <runtime id> <report file>": imports the runtime's own setup into the
// home it runs with, then writes the report into that home and to the given file. The home
// in use is the runtime's own settings folder, so for now the import ends at once with the
// sentence that there is nothing to import, and nothing is copied.
namespace ImportProviderCommand {

// The exit status: 0 once the report is written, 1 when the import or the report failed,
// 2 for a runtime the catalogue does not know. `message` gets the sentence to print on
// standard error, empty on success.
[[nodiscard]] int run(const AgentAdapterRegistry &registry, const QString &runtime, const QString &reportPath,
    const QUrl &userHome, QString &message);
// The same into `homeInUse` instead of the runtime's own settings folder.
[[nodiscard]] int run(const AgentAdapterRegistry &registry, const QString &runtime, const QString &reportPath,
    const QUrl &userHome, const QUrl &homeInUse, QString &message);

} // namespace ImportProviderCommand
} // namespace quenby
