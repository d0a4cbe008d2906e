#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

namespace quenby {

// The source of secret random bytes (sign-in state and verifiers), injected so tests can
// make it fail.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // `count` bytes from a cryptographically secure generator, or none when it failed.
    [[nodiscard]] virtual std::optional<QByteArray> bytes(qsizetype count) = 0;

    // The kernel's generator, through getrandom(2).
    [[nodiscard]] static std::shared_ptr<RandomSource> system();
};

} // namespace quenby
