#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// Every way signing in, renewing or signing out can fail, as one closed set so the
// window can show a single sentence and the log a stable code.
class AccountError final : public Failure
{
public:
    enum class Kind { Unavailable, InvalidCallback, InvalidResponse, Expired, Temporary, Keychain, Rejected };

    explicit AccountError(Kind kind);

    [[nodiscard]] Kind kind() const { return m_kind; }

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    // The one sentence shown for the case.
    [[nodiscard]] static QString sentence(Kind kind);

    friend bool operator==(const AccountError &a, const AccountError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace quenby
