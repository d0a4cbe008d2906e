#pragma once

#include <QString>

namespace quenby {

// Whether the notebook's lid is closed, which silences its built-in microphone. The machine's
// own reads logind's LidClosed over the system bus, else the ACPI button's state file, else
// counts the lid as open; tests pass their own.
class LidState
{
public:
    virtual ~LidState() = default;
    [[nodiscard]] virtual bool closed() const = 0;

    // The machine's own lid; lives for the whole process.
    [[nodiscard]] static const LidState &system();

    // Where the machine's lid is read: the bus logind answers on ("" is the system bus), the
    // folder of the ACPI lid buttons (each a folder with a "state" file), and how long logind
    // may take before the file is read instead.
    struct Places
    {
        QString bus;
        QString acpiButtons = QStringLiteral("/proc/acpi/button/lid");
        int patienceMs = 250;
    };
    // One reading, asked anew: logind's answer when it gives a Boolean, else whether any ACPI
    // lid reads "closed", else open.
    [[nodiscard]] static bool read(const Places &places);
};

} // namespace quenby
