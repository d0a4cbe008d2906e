#pragma once

#include "Shell/Kit/KitButton.h"

#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// The workspace's call to action (the title bar's "New agent"): the kit's glowing button,
// small or medium, with an optional drawn symbol ("plus", "mic": any SymbolImage name)
// 7 points before the title, 11 points across when small and 12 otherwise. Hover, press and
// focus looks are the kit button's.
class GlowButton final : public KitButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        std::optional<QString> symbol;
        bool small = false;
        std::function<void()> action;
    };

    explicit GlowButton(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The kit button these props make.
    [[nodiscard]] static KitButton::Props kitProps(const Props &props);

private:
    Props m_props;
};

} // namespace quenby
