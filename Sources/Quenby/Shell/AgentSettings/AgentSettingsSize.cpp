#include "Shell/AgentSettings/AgentSettingsSize.h"

#include <algorithm>

namespace quenby {

AgentSettingsSize AgentSettingsSize::of(QSize available)
{
    return {
        std::clamp(available.height() - reserved, shortestEditor, tallestEditor),
        // Never below nothing: a host narrower than the margins gets a sheet of no width
        // rather than a negative one.
        std::clamp(available.width() - margin, 0, widest),
    };
}

} // namespace quenby
