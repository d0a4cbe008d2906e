#pragma once

#include <QVariant>

#include <optional>

class QWidget;

namespace quenby {

// Values a view hands down to everything inside it, read by the pieces that need them without
// being passed through each layer in between: a form's edit buffer, a panel's close action.
// A value set on a widget holds for the widget and every widget inside it, until a widget
// further in sets its own under the same key. Keys are short names, one per kind of value.
//
// Lookups walk `parentWidget()` at the time of the call, so a piece asks when it needs the
// value (not when it is made, as it may not have its parent yet).
namespace KitEnvironment {

// Sets `value` under `key` for `widget` and everything inside it; an invalid QVariant takes
// the widget's own value away again, so its ancestors' holds once more. A valid value that is
// empty (a null pointer) hides the ancestors' value from this subtree.
void set(QWidget &widget, const char *key, const QVariant &value);

// The value under `key` of the nearest of `widget` and its ancestors that sets one; an
// invalid QVariant when none does.
[[nodiscard]] QVariant nearest(const QWidget &widget, const char *key);

// The same for one type: none when no ancestor sets the key or the nearest value is not a
// `T` (no conversions: a key holds one kind of value).
template<typename T> [[nodiscard]] std::optional<T> nearest(const QWidget &widget, const char *key)
{
    const QVariant value = nearest(widget, key);
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

} // namespace KitEnvironment
} // namespace quenby
