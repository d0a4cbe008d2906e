#pragma once

#include "Support/JSONValue.h"

#include <QString>

namespace quenby::WindowCheckVerdict {

// The one line a failed window check writes on standard error, beside its report: each fact
// that did not hold, by its report key, with what the check saw instead (a display without a
// tray, where a closed window would quit the application, most often). Empty when the report
// passed. `trayShown` is whether the tray icon showed when the window closed.
[[nodiscard]] QString failureLine(const JSONValue::Object &report, bool trayShown);

} // namespace quenby::WindowCheckVerdict
