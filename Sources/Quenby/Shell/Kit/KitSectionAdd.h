#pragma once

#include "Shell/Kit/KitButton.h"

namespace quenby {

// The add button inside a form section: a small outlined kit button with a plus, titled by
// the form, at its own width.
namespace KitSectionAdd {

[[nodiscard]] KitButton::Props props(const QString &title, std::function<void()> action);
[[nodiscard]] KitButton *make(const QString &title, std::function<void()> action, QWidget *parent = nullptr);

} // namespace KitSectionAdd
} // namespace quenby
