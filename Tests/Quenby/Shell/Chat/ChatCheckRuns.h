#pragma once

#include "Support/CommandLineWorld.h"
#include "Support/JsonText.h"
#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace quenby::test {

// One chat self-check run by the real executable off-screen, its report read back. These
// runs hold the machine for tens of seconds and measure frames, so their suites ("SerialChat…")
// are left out of the parallel discovery and run one after another in a ctest entry of their
// own.
struct ChatCheckRun
{
    std::optional<int> exit;
    JSONValue::Object report;

    [[nodiscard]] JSONValue::Object checks() const
    {
        return report.value(QStringLiteral("checks")).object().value_or(JSONValue::Object {});
    }
    [[nodiscard]] JSONValue::Object notes() const
    {
        return report.value(QStringLiteral("notes")).object().value_or(JSONValue::Object {});
    }
    [[nodiscard]] std::optional<bool> check(const QString &name) const { return checks().value(name).boolean(); }
    [[nodiscard]] QString note(const QString &name) const { return notes().value(name).string().value_or(QString()); }
};

[[nodiscard]] inline std::optional<int> runLarkwell(const QStringList &arguments, int timeoutMs = untilDoneMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(toolBinary(), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process.exitCode();
}

[[nodiscard]] inline ChatCheckRun runChatCheck(const QString &flag, const TempDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("report.json"));
    ChatCheckRun run;
    run.exit = runLarkwell({ flag, path });
    run.report = jsonFileObject(path);
    return run;
}

} // namespace quenby::test
