/*
 * Builds the add button in two steps: `props` fixes the look around the caller's title and action,
 * and `make` turns that into a widget whose fixed size policy stops a layout from stretching or
 * squeezing it.
 */
#include "Shell/Kit/KitPageAdd.h"

#include "Shell/Kit/KitIdentity.h"

namespace quenby {

using namespace Qt::Literals::StringLiterals;

KitButton::Props KitPageAdd::props(const QString &title, std::function<void()> action)
{
    return { .title = title,
        .glyph = KitGlyph::plus,
        .style = KitButton::Style::glow,
        .size = KitButton::Size::md,
        .action = std::move(action) };
}

KitButton *KitPageAdd::make(const QString &title, std::function<void()> action, QWidget *parent)
{
    auto *button = new KitButton(props(title, std::move(action)), parent);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*button, u"page-add"_s);
    return button;
}

} // namespace quenby
