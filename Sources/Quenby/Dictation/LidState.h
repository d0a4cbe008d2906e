#pragma once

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
};

} // namespace quenby
