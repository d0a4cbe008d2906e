/*
 * Runs one provider import and turns its result into an exit status and text, printing nothing
 * itself. run() looks the runtime up, awaits the setup's import, passes the report on to be
 * written and builds the summary last. The setup is held by QPointer and tested again after the
 * await, because it may be destroyed while the coroutine is suspended.
 */
#include "ImportProviderCommand.h"

#include "Runtimes/CLIProvider.h"
#include "Runtimes/ProviderHomeImportReport.h"
#include "Runtimes/ProviderSetup.h"
#include "Support/Clock.h"

#include <QFileInfo>

#include <chrono>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ImportProviderCommand {

namespace {

// Findings appear as counts only, without their entries. With 3 files, 2048 bytes and 0.5 seconds
// the first line reads "imported 3 files, 2048 bytes in 0.50s".
QString importSummary(const ProviderHome::ImportReport &report, double seconds, const QString &reportPath)
{
    const auto count = [](const auto &list) { return QString::number(list.size()); };
    return u"imported "_s + QString::number(report.files) + u" files, "_s + QString::number(report.bytes)
        + u" bytes in "_s + QString::asprintf("%.2f", seconds) + u"s\n"_s + u"findings: links="_s
        + count(report.skippedLinks) + u" outside-paths="_s + count(report.absolutePathsOutsideFolder) + u" mac-only="_s
        + count(report.macOnlyCommands) + u" secrets="_s + count(report.mcpServersNeedingSecrets) + u" left-behind="_s
        + count(report.leftBehind) + u" large="_s + count(report.largeItems) + u" errors="_s + count(report.errors)
        + u"\n"_s + u"report: "_s + QFileInfo(reportPath).absoluteFilePath() + u'\n';
}

Outcome importFailed(const QString &sentence)
{
    return { .status = 1, .error = u"Import failed: "_s + sentence + u'\n' };
}

} // namespace

QCoro::Task<Outcome> run(
    QPointer<ProviderSetup> setup, QString runtime, QString reportPath, std::shared_ptr<Clock> clock)
{
    // A null setup yields no provider either, so it also ends with status 2; past the check below,
    // the setup can be dereferenced to start the import.
    const std::optional<CLIProvider> provider = setup ? setup->provider(runtime) : std::nullopt;
    if (!provider)
        co_return Outcome { .status = 2, .error = u"Unknown provider: "_s + runtime + u'\n' };

    const std::chrono::nanoseconds start = clock->monotonic();
    ProviderHome::ImportReport report;
    bool failed = false;
    try {
        report = co_await setup->importSetup(*provider);
    } catch (...) {
        // Only the sentence the setup kept is printed: it says what to do, the error's own
        // text does not.
        failed = true;
    }
    if (failed) {
        // When the setup is gone or kept no sentence, the error reads "Import failed: unknown".
        const std::optional<QString> message = setup ? setup->failureMessage(*provider) : std::nullopt;
        co_return importFailed(message.value_or(u"unknown"_s));
    }
    // A report that cannot be written fails as an import does, with the setup's own sentence.
    if (report.write(reportPath)) {
        const std::optional<QString> message = setup ? setup->failureMessage(*provider) : std::nullopt;
        co_return importFailed(message.value_or(u"unknown"_s));
    }
    // Read after the write, so the time covers writing the report as well as the import.
    const double seconds = std::chrono::duration<double>(clock->monotonic() - start).count();
    co_return Outcome { .status = 0, .output = importSummary(report, seconds, reportPath) };
}

} // namespace quenby::ImportProviderCommand
