#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// Why a token could not be handed out. `SignedOut` means the grant is gone and the person
// must sign in again; `Unreachable` leaves them signed in so a later call tries again. The
// detail describes the underlying failure for the log only: the user text never shows it.
class AccountRenewalFailure final : public Failure
{
public:
    enum class Kind { Unreachable, SignedOut };

    [[nodiscard]] static AccountRenewalFailure unreachable(QString detail);
    [[nodiscard]] static AccountRenewalFailure signedOut();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Empty for `SignedOut`.
    [[nodiscard]] const QString &detail() const { return m_detail; }

    // "unreachable" or "signed_out"; callers compare kind().
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;
    [[nodiscard]] static QString sentence(Kind kind);

    friend bool operator==(const AccountRenewalFailure &a, const AccountRenewalFailure &b)
    {
        return a.m_kind == b.m_kind && a.m_detail == b.m_detail;
    }

private:
    AccountRenewalFailure(Kind kind, QString detail);

    Kind m_kind;
    QString m_detail;
};

} // namespace quenby
