/*
 * Takes the identifier from ApprovalAlerts, so an alert and its withdrawal agree on it.
 */
#include "ApprovalAlert.h"

#include "Presentation/ApprovalAlerts.h"

namespace quenby {

QString ApprovalAlert::identifier() const
{
    return ApprovalAlerts::identifier(approvalID);
}

} // namespace quenby
