#include "ProviderLog.h"

namespace quenby::ProviderLog {

Q_LOGGING_CATEGORY(provider, "provider")
Q_LOGGING_CATEGORY(cloud, "cloud")

} // namespace quenby::ProviderLog
