#pragma once

#include "Presentation/ApprovalAlerts.h"

#include <memory>
#include <optional>

namespace quenby {

class DefaultsStore;

// The one record of announced approvals, shared by every announcing path of the window (each
// conversation store at its draws and the platform model's approval watch), so that each
// approval is announced once between them and across launches. Read from the settings store
// on first use; an unreadable or missing record starts empty. Main thread only.
class ApprovalAlertsStore final
{
public:
    // None keeps the record in memory only.
    explicit ApprovalAlertsStore(std::shared_ptr<DefaultsStore> defaults);

    // Read and changed in place by its users; call save() after a claiming pass.
    [[nodiscard]] ApprovalAlerts &alerts();
    // Writes the record back under "platformApprovalAlerts"; false when nothing was written.
    bool save();

private:
    std::shared_ptr<DefaultsStore> m_defaults;
    std::optional<ApprovalAlerts> m_alerts;
};

} // namespace quenby
