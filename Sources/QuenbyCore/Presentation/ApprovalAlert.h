#pragma once

#include <QString>

namespace quenby {

// One system notification to post about an approval an agent waits on.
struct ApprovalAlert
{
    QString agentID;
    QString agentName;
    QString approvalID;
    QString title;

    // The notification's identifier, by which it is taken back later.
    [[nodiscard]] QString identifier() const;

    friend bool operator==(const ApprovalAlert &, const ApprovalAlert &) = default;
};

} // namespace quenby
