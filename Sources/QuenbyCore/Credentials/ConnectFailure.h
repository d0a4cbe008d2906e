#pragma once

#include "Credentials/ConnectRuntime.h"
#include "Support/Failure.h"

#include <QString>

namespace quenby {

// Why a runtime's own sign-in on this computer ended without a result. Equal failures have
// the same case; the runtime only names the tool in the sentence.
class ConnectFailure final : public Failure
{
public:
    enum Case { couldNotStart, timedOut, cancelled, noResult, exitedAtOnce };

    ConnectFailure(Case value, ConnectRuntime runtime)
        : m_case(value)
        , m_runtime(runtime)
    { }

    [[nodiscard]] Case value() const { return m_case; }
    [[nodiscard]] ConnectRuntime runtime() const { return m_runtime; }

    // The sentence shown to the person for a runtime.
    [[nodiscard]] QString words(ConnectRuntime runtime) const;

    // "could_not_start", "timed_out", "cancelled", "no_result" or "exited_at_once".
    [[nodiscard]] QString code() const override;
    // The words for the failure's own runtime.
    [[nodiscard]] QString userText() const override;

    friend bool operator==(const ConnectFailure &a, const ConnectFailure &b) { return a.m_case == b.m_case; }

private:
    Case m_case;
    ConnectRuntime m_runtime;
};

[[nodiscard]] size_t qHash(const ConnectFailure &failure, size_t seed = 0);

} // namespace quenby
