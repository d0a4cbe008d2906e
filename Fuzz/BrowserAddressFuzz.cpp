// What is typed into an agent's web preview address bar: read as a port, a web address or a
// refusal; an address shown back in the bar reads as the same address.

#include "FuzzInput.h"

#include "Board/BrowserAddress.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textOf(data, size);
    (void)BrowserAddress::parse(text);
    const BrowserAddress typed = BrowserAddress::typed(text);
    if (std::holds_alternative<BrowserAddress::Invalid>(typed.value))
        return 0;
    FUZZ_CHECK(BrowserAddress::typed(typed.text()) == typed);
    return 0;
}
