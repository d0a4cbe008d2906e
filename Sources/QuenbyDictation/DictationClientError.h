#pragma once

#include "Support/Failure.h"

#include <optional>

namespace quenby {

// The one failure of the dictation library (client, live session, audio stream, transcript),
// with the sentence a person is shown. Sentences that end "Your confirmed text is preserved."
// rely on the dictation's owner keeping the text confirmed so far.
class DictationClientError final : public Failure
{
public:
    enum class Kind { rejected, endpoint, credentials, allowance, unavailable, response, timeout, overflow, limit };

    explicit DictationClientError(Kind kind);
    // The service refused with an HTTP status (or the status its "busy" code stands for).
    [[nodiscard]] static DictationClientError rejected(int status);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Only for `rejected`.
    [[nodiscard]] std::optional<int> status() const { return m_status; }

    // "rejected", "endpoint", ... as the kind is named.
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    bool operator==(const DictationClientError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status;
    }

private:
    DictationClientError(Kind kind, std::optional<int> status);

    Kind m_kind;
    std::optional<int> m_status;
};

} // namespace quenby
