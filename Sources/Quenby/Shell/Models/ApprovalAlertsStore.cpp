#include "Shell/Models/ApprovalAlertsStore.h"

#include "Support/DefaultsStore.h"

#include <utility>

namespace quenby {

ApprovalAlertsStore::ApprovalAlertsStore(std::shared_ptr<DefaultsStore> defaults)
    : m_defaults(std::move(defaults))
{ }

ApprovalAlerts &ApprovalAlertsStore::alerts()
{
    // Read late, so a store made at start-up sees what the settings hold when first asked.
    if (!m_alerts)
        m_alerts = m_defaults ? ApprovalAlerts::load(*m_defaults) : ApprovalAlerts();
    return *m_alerts;
}

bool ApprovalAlertsStore::save()
{
    if (!m_defaults)
        return false;
    return alerts().save(*m_defaults);
}

} // namespace quenby
