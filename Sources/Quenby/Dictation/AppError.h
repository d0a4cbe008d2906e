#pragma once

#include "Support/Failure.h"

#include <QString>

namespace quenby {

// The dictation owner's own failure: the system withholds the microphone from this
// application. One case, so all values are equal.
class AppError final : public Failure
{
public:
    enum class Kind { microphoneDenied };

    static AppError microphoneDenied() { return AppError(); }

    [[nodiscard]] Kind kind() const { return Kind::microphoneDenied; }
    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    friend bool operator==(const AppError &, const AppError &) { return true; }
};

} // namespace quenby
