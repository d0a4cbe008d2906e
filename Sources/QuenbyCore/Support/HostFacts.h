#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace quenby {

// What this computer says about itself: its name, its system, its processor. Read anew on
// every call, since a name can change while the application runs; nothing here fails, a
// fact that cannot be read is absent.
class HostFacts
{
public:
    virtual ~HostFacts() = default;

    // The name the person gave the computer; empty when it has none.
    [[nodiscard]] virtual QString name() const = 0;
    // The system's name as people read it, such as "Debian GNU/Linux 12 (bookworm)".
    [[nodiscard]] virtual std::optional<QString> osName() const = 0;
    // The system's version, such as "12" or "24.04".
    [[nodiscard]] virtual std::optional<QString> osVersion() const = 0;
    // The processor's name, or failing that the machine's model.
    [[nodiscard]] virtual std::optional<QString> chip() const = 0;
    // The machine's model as its maker names it (a laptop's or board's name); none when the
    // host cannot tell.
    [[nodiscard]] virtual std::optional<QString> model() const { return std::nullopt; }
    // The processor architecture in Qt's words ("x86_64", "arm64", ...).
    [[nodiscard]] virtual QString architecture() const = 0;
    // The identity of this installation of the system (32 lower-case hexadecimal digits), the
    // same for every user and every launch. A home folder copied to another computer keeps
    // its records, so a record that holds something true of one computer only keeps this
    // beside it and is believed only where it matches.
    [[nodiscard]] virtual std::optional<QString> machineID() const = 0;

    // Agents can run on this computer's processor.
    [[nodiscard]] bool supportedHost() const { return isSupported(architecture()); }

    // The architectures the agents' machine image is built for.
    [[nodiscard]] static bool isSupported(QStringView architecture);
    // Whether `text` is a machine id: exactly 32 lower-case hexadecimal digits.
    [[nodiscard]] static bool isMachineID(QStringView text);
};

} // namespace quenby
