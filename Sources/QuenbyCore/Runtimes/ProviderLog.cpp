/*
 * Defines the "provider" logging category, once for the whole program.
 */
#include "ProviderLog.h"

namespace quenby::ProviderLog {

Q_LOGGING_CATEGORY(provider, "provider")

} // namespace quenby::ProviderLog
