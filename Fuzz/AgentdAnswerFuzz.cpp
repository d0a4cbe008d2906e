// Answer lines from the computer's daemon and the status it reports: a line gives a result or
// the daemon's failure, never anything else.

#include "FuzzInput.h"

#include "Agentd/AgentdClient.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/PlatformDevice.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const JSONValue result = AgentdClient::readAnswer(fuzz::bytesOf(data, size));
        (void)AgentdStatus::fromJSON(result);
        (void)PlatformDevice::fromJSON(result);
    } catch (const AgentdError &) { }
    return 0;
}
