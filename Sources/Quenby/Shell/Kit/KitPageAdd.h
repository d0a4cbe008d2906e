#pragma once

#include "Shell/Kit/KitButton.h"

namespace quenby {

// The main add button of a page head: a glowing, medium kit button with a plus, titled by
// the page, at its own width ("page-add").
namespace KitPageAdd {

[[nodiscard]] KitButton::Props props(const QString &title, std::function<void()> action);
[[nodiscard]] KitButton *make(const QString &title, std::function<void()> action, QWidget *parent = nullptr);

} // namespace KitPageAdd
} // namespace quenby
