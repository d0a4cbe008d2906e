#pragma once

#include "Support/JsonText.h"
#include "Support/LarkwellRun.h"
#include "Support/TempDir.h"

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
    // None when the program crashed.
    std::optional<int> exit;
    JSONValue::Object report;
    LarkwellRun::Outcome outcome;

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

[[nodiscard]] inline ChatCheckRun runChatCheck(const QString &flag, const TempDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("report.json"));
    ChatCheckRun run;
    run.outcome = LarkwellRun::run({ flag, path });
    if (run.outcome.exited)
        run.exit = run.outcome.exit;
    run.report = jsonFileObject(path);
    return run;
}

} // namespace quenby::test
