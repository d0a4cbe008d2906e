#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// A run that moved work to or from a pod over ssh exited non-zero: what it printed, shaped
// for people, and how it exited.
class CloudTransferFailure final : public Failure
{
public:
    // Shapes `output` into the detail: its distinct non-blank lines, trimmed, in order of first
    // appearance, the last 20 of them; or "It exited <status> without saying why." for none.
    CloudTransferFailure(const QString &output, qint32 status);

    [[nodiscard]] const QString &detail() const { return m_detail; }
    [[nodiscard]] qint32 status() const { return m_status; }

    // "transfer_failed", for code that tells failures apart; the failure carries no code of its own.
    [[nodiscard]] QString code() const override;
    // "The transfer to the pod failed." on its own line, then the detail.
    [[nodiscard]] QString userText() const override;

private:
    QString m_detail;
    qint32 m_status;
};

} // namespace quenby
