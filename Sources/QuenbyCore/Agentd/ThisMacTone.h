#pragma once

namespace quenby {

// The accent colour of the This Computer page.
enum class ThisMacTone { none, coral, green, amber, red };

} // namespace quenby
