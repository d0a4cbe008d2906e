#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// The one failure of the credential requests to the local agent daemon: the daemon's
// refusal with its code untouched, the exchange's code, or this side's own "bad_request",
// "agentd_invalid_answer" and "unsupported". It never carries a credential's value.
class AgentdCredentialFailure final : public Failure
{
public:
    explicit AgentdCredentialFailure(QString code)
        : m_code(std::move(code))
    { }

    [[nodiscard]] QString code() const override { return m_code; }
    // The shared sentence of the code, or the daemon's general sentence for a code the shared
    // table does not list (AgentdError::sentence).
    [[nodiscard]] QString errorDescription() const;
    [[nodiscard]] QString userText() const override { return errorDescription(); }

    friend bool operator==(const AgentdCredentialFailure &a, const AgentdCredentialFailure &b)
    {
        return a.m_code == b.m_code;
    }

private:
    QString m_code;
};

} // namespace quenby
