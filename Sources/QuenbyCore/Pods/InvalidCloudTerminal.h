#pragma once

#include "Support/Failure.h"

namespace quenby {

// A terminal name that is neither a terminal identifier nor "agent" was given where a pod's
// terminal is to be closed.
class InvalidCloudTerminal final : public Failure
{
public:
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;
};

} // namespace quenby
