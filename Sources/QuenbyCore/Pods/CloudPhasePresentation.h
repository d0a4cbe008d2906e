#pragma once

#include <QString>

namespace quenby {

// How a pod session's phase is shown: a short label, the symbol beside it, whether the
// session is moving between this computer and the cloud, and one sentence of explanation.
struct CloudPhasePresentation
{
    QString label;
    QString symbol;
    bool inTransit = false;
    QString hint;

    // Only the move to the cloud can still be called off, before the pod starts there.
    [[nodiscard]] bool cancellable() const;

    friend bool operator==(const CloudPhasePresentation &, const CloudPhasePresentation &) = default;
};

} // namespace quenby
