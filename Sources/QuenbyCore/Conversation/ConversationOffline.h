#pragma once

#include "Support/Failure.h"

namespace quenby {

// There is no open conversation to send on: no transport, a closed one, one that cannot
// send, or an address that is not a WebSocket address.
class ConversationOffline final : public Failure
{
public:
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;
};

} // namespace quenby
