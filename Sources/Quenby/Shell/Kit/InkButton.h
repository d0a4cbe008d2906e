#pragma once

#include "Shell/Kit/KitButton.h"

#include <QString>

#include <functional>

namespace quenby {

// A solid dark button of the workspace (the signed-out page's sign-in, the add panel's
// confirm): the kit's ink button, small or medium, the title alone. Hover, press and focus
// looks are the kit button's.
class InkButton final : public KitButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        bool small = false;
        std::function<void()> action;
    };

    explicit InkButton(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The kit button these props make.
    [[nodiscard]] static KitButton::Props kitProps(const Props &props);

private:
    Props m_props;
};

} // namespace quenby
