#pragma once

#include "Support/Failure.h"

#include <QString>

#include <optional>

namespace quenby {

// The single error value of every platform call: a snake_case code kept exactly as given
// (known or not) and an optional further sentence from the platform. Code that reacts to
// one compares `code()`; code that shows one shows `userText()`.
class CloudFailure final : public Failure
{
public:
    CloudFailure(QString code, std::optional<QString> detail);

    [[nodiscard]] QString code() const override { return m_code; }
    [[nodiscard]] const std::optional<QString> &detail() const { return m_detail; }

    // The sentence for the code, then the detail on a new line when there is a non-empty one.
    [[nodiscard]] QString userText() const override;
    // The sentence for the code alone.
    [[nodiscard]] QString sentence() const;

private:
    QString m_code;
    std::optional<QString> m_detail;
};

} // namespace quenby
