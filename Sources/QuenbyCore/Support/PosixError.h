#pragma once

#include "Support/Failure.h"

namespace quenby {

// A POSIX call failed; carries the system's error number. A number the system has no name
// for is kept as EIO, so callers only ever see errors they can look up.
class PosixError final : public Failure
{
public:
    explicit PosixError(int errorNumber);

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    [[nodiscard]] int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

} // namespace quenby
