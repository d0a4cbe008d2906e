#pragma once

#include <QLoggingCategory>

namespace quenby::ProviderLog {

// Where all work on runtime homes is logged: preparing, moving and importing them.
Q_DECLARE_LOGGING_CATEGORY(provider)

} // namespace quenby::ProviderLog
