#pragma once

class QAbstractButton;
class QWidget;

namespace quenby {

// What a kit piece is to assistive technology where Qt's default for a plain widget (an
// unnamed client area) would be wrong. (Marks that only decorate use KitDecoration.) Each call marks the widget before
// anything asks for its accessible interface; the interface reads the widget's state whenever it is asked.
namespace KitAccessibility {

// A piece of text: the widget's accessible name, read as static text (a badge, a count, a
// state word, a place).
void text(QWidget &widget);

// A button that holds an on/off value (a check or a switch): checkable, checked and
// selected while on; its press action clicks it, which a disabled button ignores. Named by
// its accessible name, or by its text when that is empty.
void toggleButton(QAbstractButton &button);

// A widget that works as a button though it is not one (a pill, a row): named by its
// accessible name; its press action calls the widget's invokable method `press`.
void button(QWidget &widget, const char *press);

} // namespace KitAccessibility
} // namespace quenby
