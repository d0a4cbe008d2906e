#pragma once

class QWidget;

namespace quenby {

// Pieces that only decorate (an icon, a mark) and are child widgets all the same. Qt lists
// every child widget to assistive technology; a decoration instead reads as an invisible
// object without a role or a name, which screen readers pass over: the control or line that
// holds it says what it means.
namespace KitDecoration {

// Marks `widget` as decoration. Call it in the constructor, before anything asks for the
// widget's accessible interface.
void hide(QWidget &widget);
[[nodiscard]] bool isHidden(const QWidget &widget);

} // namespace KitDecoration
} // namespace quenby
