/*
 * Answers the HostFacts queries from public fields, so a test assigns a field and the next call
 * returns the new value, with nothing read from the computer running the test.
 */
#pragma once

#include "Support/HostFacts.h"

#include <QString>

#include <optional>

namespace quenby::test {

// Facts a test sets, with those of a supported Linux computer to start from.
class FixedHostFacts final : public HostFacts
{
public:
    QString hostName = QStringLiteral("Workstation");
    // The optional facts can be set to std::nullopt to play a computer that doesn't report them;
    // the host name and architecture always hold a string, though it may be empty.
    std::optional<QString> systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    // Not derived from systemName: a test that changes the "12" in one must change the other too
    // if they should agree.
    std::optional<QString> systemVersion = QStringLiteral("12");
    std::optional<QString> processor = QStringLiteral("AMD Ryzen 7 7840U");
    std::optional<QString> machineModel = QStringLiteral("LENOVO ThinkPad X13 Gen 4");
    QString cpuArchitecture = QStringLiteral("x86_64");
    std::optional<QString> machine = QStringLiteral("0123456789abcdef0123456789abcdef");

    // Returns a copy, so a value fetched earlier doesn't follow later assignments.
    [[nodiscard]] QString name() const override { return hostName; }
    [[nodiscard]] std::optional<QString> osName() const override { return systemName; }
    [[nodiscard]] std::optional<QString> osVersion() const override { return systemVersion; }
    [[nodiscard]] std::optional<QString> chip() const override { return processor; }
    [[nodiscard]] std::optional<QString> model() const override { return machineModel; }
    [[nodiscard]] QString architecture() const override { return cpuArchitecture; }
    [[nodiscard]] std::optional<QString> machineID() const override { return machine; }
};

} // namespace quenby::test
