#pragma once

#include "Support/Failure.h"

#include <QString>

#include <cstddef>

namespace quenby {

// Why the working folder ~/Larkwell cannot be used: something else has the name, another
// user owns the folder, or the folder cannot be made, opened or written.
class LarkwellFolderError final : public Failure
{
public:
    enum class Kind { occupied, notOwned, unavailable };

    explicit LarkwellFolderError(Kind kind);

    [[nodiscard]] Kind kind() const { return m_kind; }

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    // The sentence shown for the case.
    [[nodiscard]] static QString errorDescription(Kind kind);

    friend bool operator==(const LarkwellFolderError &a, const LarkwellFolderError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

[[nodiscard]] inline size_t qHash(const LarkwellFolderError &error, size_t seed = 0) noexcept
{
    return seed ^ static_cast<size_t>(error.kind());
}

} // namespace quenby
