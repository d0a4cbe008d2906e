#include "Shell/Kit/KitSectionAdd.h"

namespace quenby {

KitButton::Props KitSectionAdd::props(const QString &title, std::function<void()> action)
{
    return { .title = title,
        .glyph = KitGlyph::plus,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = std::move(action) };
}

KitButton *KitSectionAdd::make(const QString &title, std::function<void()> action, QWidget *parent)
{
    auto *button = new KitButton(props(title, std::move(action)), parent);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace quenby
