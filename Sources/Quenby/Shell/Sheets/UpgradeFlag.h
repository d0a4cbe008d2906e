#pragma once

#include "Shell/Kit/KitButton.h"

#include <functional>

namespace quenby {

// The small offer to leave the free plan, beside or over the account footer: a small glowing
// "Upgrade" capsule ("shell-upgrade") whose click runs `open`.
class UpgradeFlag final : public KitButton
{
    Q_OBJECT

public:
    struct Props
    {
        std::function<void()> open;
    };

    explicit UpgradeFlag(Props props, QWidget *parent = nullptr);

    void setProps(Props props);

private:
    [[nodiscard]] static KitButton::Props kitProps(const Props &props);
};

} // namespace quenby
